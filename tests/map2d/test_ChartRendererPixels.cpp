// Marks and airports drawn by the 2D map on a real OpenGL device (run under
// Xvfb), from a chart store holding them as the pilot's own elements, both
// directly and through the map's render texture tiles: pixels are probed at
// the projected positions.
#include "chart/render/AirportFixtures.h"

#include "chart/elements/MarkElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "map2d/MapPixelTest.h"
#include "chart/render/PlanTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using irr::video::SColor;

class ChartRendererPixelTest : public MapPixelTest {
protected:
    void SetUp() override {
        MapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setValue(ISensorData::HEADING, 0.0);
        std::filesystem::create_directories(home.path("charts"));
        ChartStoreSetup setup;
        setup.home = home.path("charts");
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
    }
    void TearDown() override {
        map.reset();
        store.reset();
        MapPixelTest::TearDown();
    }

    void createMap(bool rtt, double latitudeSpan, const IniFile::Section& extra = {}) {
        MapPixelTest::createMap(store.get(), rtt, latitudeSpan, extra);
    }
    void draw(const std::string& name) { drawUntilComplete(name); }
    irr::core::vector2d<int> at(const ChartPosition& p) const {
        return map->calcScreenCoordinates(p.longitude, p.latitude, false);
    }
    int near(irr::core::vector2d<int> c, int reach, const std::function<bool(SColor)>& pred) const {
        return countPixels(std::max(0, c.X - reach), std::max(0, c.Y - reach), std::min<int>(kWidth, c.X + reach + 1),
                           std::min<int>(kHeight, c.Y + reach + 1), pred);
    }
    static std::function<bool(SColor)> like(SColor wanted, int tolerance = 40) {
        return [wanted, tolerance](SColor c) { return colorNear(c, wanted, tolerance); };
    }
    // Metres east of 11 E at 47 N as longitude degrees.
    static double east(double metres) { return 11.0 + metres / (111194.94 * std::cos(47.0 * M_PI / 180.0)); }

    const irr::core::rect<irr::s32> whole{0, 0, int(kWidth), int(kHeight)};
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

const SColor kFlagRed(0xffe0103a);
const SColor kIcaoBlue(0xff0a2db4);
const SColor kHardFill(0xff5a78a0);
const SColor kRing(0xffffd000);

TEST_F(ChartRendererPixelTest, FlagAtTheProjectedPixelWithItsLabelAbove) {
    MarkElement mark;
    mark.name = "Picnic";
    mark.position = {11.05, 47.03};
    ASSERT_LT(store->saveCustomChartElement(mark, 0), 0);
    for (bool rtt : {false, true}) {
        createMap(rtt, 0.3, {{"marks", "1"}});
        draw(rtt ? "mark-rtt" : "mark-direct");
        irr::core::vector2d<int> p = at(mark.position);
        int half = map->getElementSize() * 3 / 8;
        EXPECT_GT(near(p, half, like(kFlagRed)), half) << "the flag, rtt " << rtt;
        bool above = false;
        for (const auto* label : map->getAllLabels())
            above |= label->placed && label->text == L"Picnic" && label->rect.LowerRightCorner.Y <= p.Y;
        EXPECT_TRUE(above) << "its label above it, rtt " << rtt;
    }
}

TEST_F(ChartRendererPixelTest, LightStyleSymbolTurnsWithItsRunway) {
    // One paved runway 060/240: the bar of the symbol lies along it.
    auto a = rendertest::airport({rendertest::runway(Runway::SOLID, 60, 6000)});
    ASSERT_LT(store->saveCustomChartElement(*a, 0), 0);
    context->setStyle2D(IChartElementRenderer::STYLE_LIGHT);
    for (bool rtt : {false, true}) {
        createMap(rtt, 0.3);
        draw(rtt ? "airport-light-rtt" : "airport-light-direct");
        irr::core::vector2d<int> p = at(a->position);
        double r = 0.42 * AirportRenderer::iconSize(map->panelPass());
        double along = 60.0 * M_PI / 180.0;  // clockwise from north on the screen
        irr::core::vector2d<int> onBar(p.X + int(std::lround(r * std::sin(along))), p.Y - int(std::lround(r * std::cos(along))));
        irr::core::vector2d<int> across(p.X + int(std::lround(r * std::cos(along))), p.Y + int(std::lround(r * std::sin(along))));
        EXPECT_GT(near(onBar, 1, like(kIcaoBlue)), 2) << "on the runway axis, rtt " << rtt;
        EXPECT_EQ(near(across, 1, like(kIcaoBlue)), 0) << "across it, rtt " << rtt;
    }
}

TEST_F(ChartRendererPixelTest, DarkStyleSurfaceSymbolAndSelectionRing) {
    auto a = rendertest::airport({rendertest::runway(Runway::SOLID, 90, 6000)});
    int id = store->saveCustomChartElement(*a, 0);
    ASSERT_LT(id, 0);
    for (bool rtt : {false, true}) {
        createMap(rtt, 0.3);
        map->setSelectedId(id);  // the pilot's own airport, selected on the map
        draw(rtt ? "airport-dark-rtt" : "airport-dark-direct");
        irr::core::vector2d<int> p = at(a->position);
        int icon = AirportRenderer::iconSize(map->panelPass());
        // Below the runway outline, inside the surface's ring.
        EXPECT_GT(near(p + irr::core::vector2d<int>(0, icon / 5), 1, like(kHardFill)), 2) << "rtt " << rtt;
        int ring = int(std::lround(2.5 * icon * 27.0 / 64.0));
        int gold = near(p + irr::core::vector2d<int>(0, ring), 2, like(kRing)) +
                   near(p - irr::core::vector2d<int>(ring, 0), 2, like(kRing));
        EXPECT_GT(gold, 3) << "the selection ring, rtt " << rtt;
    }
}

TEST_F(ChartRendererPixelTest, RunwayLayoutWithLightsAndTheTargetsCentreLines) {
    // A lit grass runway 700 m either side of the reference, west to east.
    auto a = rendertest::airport(
        {rendertest::runwayBetween(Runway::GRASS, {east(-700), 47.0}, {east(700), 47.0}, true)});
    int id = store->saveCustomChartElement(*a, 0);
    ASSERT_LT(id, 0);
    setPlanTarget(context->procedureManager(), id, true);
    for (bool rtt : {false, true}) {
        createMap(rtt, 0.015);
        draw(rtt ? "runways-rtt" : "runways-direct");
        ASSERT_LT(map->currentDegAreaOverScreenArea, AirportRenderer::kLayoutZoom);
        irr::core::vector2d<int> west = at(a->runways[0].threshold0), eastEnd = at(a->runways[0].threshold1);
        irr::core::vector2d<int> p((west.X + 2 * eastEnd.X) / 3, west.Y);
        EXPECT_GT(near(p, 0, like(SColor(0xff008000))), 0) << "grass green on the axis, rtt " << rtt;
        int side = map->getElementSize() / 10 + 2;
        EXPECT_GT(near(p + irr::core::vector2d<int>(0, side), 0, like(SColor(0xffffff00))), 0)
            << "the lights beside it, rtt " << rtt;
        // The text pass's ident box (not towered, no raster background) under the own ship.
        EXPECT_GT(near(at(a->position), 14, like(SColor(0xff882858), 24)), 5) << "the ident box, rtt " << rtt;
        // The extended centre line beyond the western threshold (clear of its designator), green.
        int greens = countPixels(std::max(0, west.X - 60), west.Y - 2, std::max(1, west.X - 30), west.Y + 3,
                                 [](SColor c) { return c.getGreen() > 90 && c.getRed() < 60 && c.getBlue() < 60; });
        EXPECT_GT(greens, 10) << "the final line, rtt " << rtt;
    }
    setPlanTarget(context->procedureManager(), id, false);
}

} // namespace
