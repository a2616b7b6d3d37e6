// Map tiles through the 2D map on an OpenGL window: the map's background step
// draws the tiles of the images folder, and what the map draws over them (the
// own ship, chart elements and their labels) stays on top.
#include "core/ContextMap2DHost.h"
#include "map2d/Map2D.h"

#include "ContractFixtures.h"
#include "MapTileFixtures.h"
#include "chart/store/ExtendedChart.h"
#include "core/IProgressCallback.h"
#include "gui/draw/ConcurrentImageLoader.h"
#include "map2d/MapTileMath.h"
#include "map2d/MapTiles.h"
#include "map2d/OSMTileUpdater.h"
#include "panels/PanelManager.h"
#include "panels/instruments/InstrumentTestSupport.h"
#include "sensors/Position_Data.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace irr;

namespace {

const video::SColor kTile(255, 200, 40, 160);

struct NoProgress : IProgressCallback {
    void nextStep() override {}
};

class TilesUnderMapTest : public InstrumentTest<GLDeviceTest> {
protected:
    void SetUp() override {
        InstrumentTest<GLDeviceTest>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // An empty layout, so that the chart store (and its texture cache) exists.
        IniFile config;
        config.set("", "PanelCount", "0");
        NoProgress progress;
        context->panelManager()->loadPanelSettingsFromIni(&config, &progress, true, false);
        ASSERT_NE(context->chartStore(), nullptr);
        ASSERT_NE(context->mapTileUpdater(), nullptr);
    }
    void TearDown() override {
        map.reset();
        InstrumentTest<GLDeviceTest>::TearDown();
    }

    // Solid tiles of level z over the whole view, then a fresh index.
    void writeTiles(int z, const MapTileView& view) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(256, 256));
        image->fill(kTile);
        for (const TileKey& key : maptiles::coveringTiles(view, z)) {
            const std::string folder =
                context->getPath("Images/tiles/" + std::to_string(z) + "/" + std::to_string(key.x) + "/");
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(driver->writeImageToFile(image, (folder + std::to_string(key.y) + ".png").c_str()));
        }
        image->drop();
        OSMTileUpdater* updater = context->mapTileUpdater();
        for (int i = 0; i < 5000 && !updater->update(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waitIdle(*updater);
        ASSERT_GT(updater->getIndex()->size(), 0u);
    }

    void createMap(const char* bgType) {
        IniFile::Section section;
        for (const auto& entry : Map2D::defaultSettings()) section[entry.first] = entry.second;
        section["bgType"] = bgType;
        mapHost = map2DHostOf(context);
        map = std::make_unique<Map2D>(mapHost.get(), context->panelEnvironment(), source, section);
    }
    void setPosition(double lon, double lat) {
        auto& p = sensor->record<Position_Data>(ISensorData::POSITION);
        p.longitude = lon;
        p.latitude = lat;
        p.timeStamp = 1000;
    }
    // Frames until the tiles have loaded; the last one is read back.
    void drawSettled(const std::string& name) {
        for (int i = 0; i < 100; ++i) {
            renderFrame([&] { map->render(slot); });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            context->imageLoader()->update();
            if (i > 2 && context->chartStore()->getTextureCache().loadingCount() == 0) break;
        }
        renderFrame([&] { map->render(slot); });
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
    }
    int tilePixels(int x0, int y0, int x1, int y1) const {
        return countPixels(x0, y0, x1, y1, [](video::SColor c) { return colorNear(c, kTile, 12); });
    }

    const core::rect<s32> slot{0, 0, 320, 240};
    map2dtest::FakeSource source;
    // The map reads its tiles through the host, which outlives it.
    std::unique_ptr<Map2DHost> mapHost;
    std::unique_ptr<Map2D> map;
};

} // namespace

TEST_F(TilesUnderMapTest, TilesFillTheBackgroundAndTheMapDrawsOverThem) {
    setPosition(11.0, 47.0);
    source.addElement(1, 11.05, 47.03);
    source.addLeaf({{1, 3}});
    createMap("auto");
    renderFrame([&] { map->render(slot); });
    const MapFrame& f = map->getFrame(false);
    const MapTileView view{f.west, f.east, f.north, f.south, slot, 0};
    const int z = maptiles::chooseZoom(f.west, f.east, slot.getWidth(), ~0u);
    ASSERT_GE(z, 0);
    writeTiles(z, view);
    drawSettled("map-tiles");

    const int all = slot.getArea();
    EXPECT_GT(tilePixels(0, 0, 320, 240), all / 2) << "the tiles are the background";
    // The own ship in the middle and the element with its label are drawn over the tiles.
    EXPECT_LT(tilePixels(150, 110, 170, 130), 300) << "the own ship symbol covers tile pixels";
    const core::vector2d<int> element = map->calcScreenCoordinates(11.05, 47.03, false);
    EXPECT_LT(tilePixels(element.X - 12, element.Y - 12, element.X + 12, element.Y + 12), 24 * 24 - 40)
        << "the element's symbol or label covers tile pixels";

    createMap("none");
    drawSettled("map-no-tiles");
    EXPECT_EQ(tilePixels(0, 0, 320, 240), 0) << "\"none\" shows no tiles";
}
