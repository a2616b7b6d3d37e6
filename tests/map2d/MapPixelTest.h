// The 2D map on a real OpenGL device (run under Xvfb) for the pixel tests:
// the aircraft at 11 E, 47 N, a map with large symbols and no background
// drawn directly or through the render texture tiles, and frames (cleared in
// the page colour, as the cockpit's) drawn over the whole frame (whatever size
// the derived fixture chose) until the tiles are complete. With
// QUARVEN_TEST_FRAMES set, the last frame is saved there as NAME.png.
#pragma once

#include "core/ContextMap2DHost.h"
#include "map2d/Map2D.h"
#include "map2d/Map2DFactory.h"
#include "panels/instruments/InstrumentTestSupport.h"
#include "sensors/Position_Data.h"

#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>

class MapPixelTest : public InstrumentTest<GLDeviceTest> {
protected:
    void SetUp() override {
        InstrumentTest<GLDeviceTest>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& p = sensor->record<Position_Data>(ISensorData::POSITION);
        p.longitude = 11.0, p.latitude = 47.0, p.timeStamp = 1000;
    }
    void TearDown() override {
        map.reset();
        InstrumentTest<GLDeviceTest>::TearDown();
    }

    void createMap(IChartElementSource* source, bool rtt, double latitudeSpan, const IniFile::Section& extra = {}) {
        IniFile::Section section;
        for (const auto& entry : Map2D::defaultSettings()) section[entry.first] = entry.second;
        section["useRTT"] = rtt ? "1" : "0";
        section["mapElementSize"] = "0.2";
        section["bgType"] = "none";
        for (const auto& entry : extra) section[entry.first] = entry.second;
        mapHost = map2DHostOf(context);
        map = std::make_unique<Map2D>(mapHost.get(), context->panelEnvironment(),
                                      source ? *source : Map2DFactory::chartSourceOf(mapHost.get()), section);
        map->setLatitudeSpan(latitudeSpan);
        // The pictures show a live own ship: its sources do not age on a loaded machine's
        // wall clock while the frames are drawn (a stale one is grey with a red marking).
        map->getOwnShipSources().clock = [] { return 0.0; };
    }
    // Frames until the tiles are complete (at most 100); the number of frames it took.
    int drawUntilComplete(const std::string& name) {
        int frames = 0;
        do {
            renderFrame([&] { map->render({0, 0, int(frameWidth), int(frameHeight)}); }, map->getPageColour());
            ++frames;
        } while (map->isRedrawingTiles() && frames < 100);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
        return frames;
    }

    // Something drawn over the page: clearly another colour than the page's.
    bool drawnOverThePage(irr::video::SColor c) const {
        const irr::video::SColor page = map->getPageColour();
        return std::abs(int(c.getRed()) - int(page.getRed())) + std::abs(int(c.getGreen()) - int(page.getGreen())) +
                   std::abs(int(c.getBlue()) - int(page.getBlue())) >
               60;
    }

    // The map reads its tiles through the host, which outlives it.
    std::unique_ptr<Map2DHost> mapHost;
    std::unique_ptr<Map2D> map;
};
