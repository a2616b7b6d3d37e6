// The vertical profile drawn by OpenGL under Xvfb: the terrain colour under
// the silhouette, the sky above it and where the terrain is low, the
// aircraft symbol at its altitude and the interesting point's line; an
// airspace of a fixture chart package, found along the profile by the view's
// own fill, as a band between its limits. Set QUARVEN_TEST_FRAMES to a folder
// to keep the frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ChartFixture.h"
#include "InstrumentTestSupport.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/view/SharedViewState.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/SideViewPanel.h"
#include "sensors/Position_Data.h"
#include "terrain/PointCall.h"
#include "terrain/TerrainColor.h"

namespace {

class SideViewPixelTest : public InstrumentTest<GLDeviceTest> {
protected:
    // The plan's newest profile over 256 points (a 320-pixel screen) east from
    // (11, 47): low ground (600 m) on the left half, a ridge of 1400 m on the
    // right; its airspaces filled in already or left to the view.
    PointCall* giveRidgeProfile(bool filled) {
        ProcedureManager* plan = context->procedureManager();
        const unsigned n = ProcedureManager::getSideViewPoints();
        auto* pc = new PointCall(plan, n, 1.0, 20000.0);
        for (unsigned i = 0; i < n; ++i) {
            pc->points[i] = ChartPosition{11.0 + 0.25 * i / n, 47.0};
            pc->heights[i] = i < n / 2 ? 600.0f : 1400.0f;
            pc->plannedAltitudes[i] = 0.0f;
            pc->courseFlags[i] = 0;
        }
        pc->minHeight = 600.0f;
        pc->maxHeight = 1400.0f;
        pc->fillStarted = pc->fillFinished = filled;
        plan->OnPointCallResult(pc);
        return pc;
    }
};

bool close(irr::video::SColor a, irr::video::SColor b, int tolerance) {
    return std::abs(int(a.getRed()) - int(b.getRed())) <= tolerance &&
           std::abs(int(a.getGreen()) - int(b.getGreen())) <= tolerance &&
           std::abs(int(a.getBlue()) - int(b.getBlue())) <= tolerance;
}

TEST_F(SideViewPixelTest, TerrainSkyAircraftAndTheInterestingPoint) {
    ASSERT_NE(context->procedureManager(), nullptr);
    ASSERT_EQ(ProcedureManager::getSideViewPoints(), 256u); // a 320-pixel screen
    PointCall* pc = giveRidgeProfile(true);
    setValue(ISensorData::ALTITUDE, 1800.0);
    auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
    position.longitude = pc->points[200].longitude;
    position.latitude = pc->points[200].latitude;
    context->panelEnvironment().viewState()->interestingPoint = pc->points[64];

    SideViewPanel panel(context->panelEnvironment());
    renderFrame([&] { panel.render(irr::core::rect<irr::s32>(0, 0, 320, 240)); });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/sideview.png");
    // Scale: 600 m at the bottom, top max(1800 + 300, 1.5 x 1800, 1400 + 400) = 2700 m: 8.75 m per pixel.
    ASSERT_DOUBLE_EQ(panel.getTopAltitude(), 2700.0);

    // Under the ridge's silhouette (y 200 stands for 950 m) the terrain colour of that height.
    const irr::video::SColor ground = calcTerrainColor(2400.0f, 950.0f, 1000.0f, 1400.0f, true, false);
    EXPECT_TRUE(close(pixel(300, 200), ground, 24))
        << pixel(300, 200).color << " against " << ground.color;
    // Above the ridge's top (y 149) and over the low ground: the dark gradient, bluish.
    for (int x : {300, 40}) {
        const irr::video::SColor sky = pixel(x, x == 300 ? 130 : 200);
        EXPECT_GT(sky.getBlue(), sky.getRed()) << x;
        EXPECT_GT(sky.getBlue(), sky.getGreen()) << x;
    }
    // The aircraft on the profile (white) at 1800 m: x = 200 / 256 x 320 = 250, y = 240 - 1200 / 8.75 = 103.
    const int white = countPixels(240, 98, 261, 109, [](irr::video::SColor c) {
        return c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180;
    });
    EXPECT_GE(white, 6); // a 22 x 11 symbol, much of it outline
    EXPECT_EQ(countPixels(240, 20, 261, 60, [](irr::video::SColor c) { return c.getRed() > 180 && c.getGreen() > 180; }),
              0);
    // The interesting point's line at x = 64 / 256 x 320 = 80: pure red (of any brightness), no blue.
    const irr::video::SColor line = pixel(80, 220);
    EXPECT_EQ(line.getGreen(), 0u);
    EXPECT_EQ(line.getBlue(), 0u);
    EXPECT_GT(pixel(90, 220).getBlue(), 0u); // beside it the gradient
}

// A class C airspace from 4000 ft to 7000 ft above sea level over the first
// 40 % of the profile, in a chart package the view reads: the view fills it in
// itself (the profile comes without airspaces) and draws it as a band between
// its limits, tinted with the class's magenta; above its top, below its
// bottom and beyond its end the sky's gradient stays as it was.
TEST_F(SideViewPixelTest, AnAirspaceOfTheChartShowsAsABandBetweenItsLimits) {
    AirspaceElement c = storetest::airspace({{10.95, 46.95}, {11.1, 46.95}, {11.1, 47.05}, {10.95, 47.05}});
    c.airspaceClass = "C";
    c.name = "FIXTURE C";
    c.bottom = 4000;
    c.top = 7000;
    c.bottomReference = c.topReference = AirspaceElement::MSL;
    ASSERT_NE(openFixtureCharts(context, c), nullptr);
    ASSERT_NE(context->procedureManager(), nullptr);
    ASSERT_EQ(ProcedureManager::getSideViewPoints(), 256u);
    PointCall* pc = giveRidgeProfile(false);
    setValue(ISensorData::ALTITUDE, 1800.0);

    SideViewPanel panel(context->panelEnvironment());
    const irr::core::rect<irr::s32> target(0, 0, 320, 240);
    // The fill runs a slice per frame; one frame more draws the finished profile without the notice.
    for (int i = 0; i < 50 && !pc->isFillingFinished(); ++i) renderFrame([&] { panel.render(target); });
    ASSERT_TRUE(pc->isFillingFinished());
    renderFrame([&] { panel.render(target); });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/sideview-airspace.png");
    ASSERT_EQ(pc->filledAirspaces.size(), 1u);
    // Scale as above: 600 m at the bottom, 2700 m at the top, 8.75 m per pixel.
    ASSERT_DOUBLE_EQ(panel.getTopAltitude(), 2700.0);
    // 4000 ft (1219 m) lies at y 169, 7000 ft (2134 m) at y 65; the band ends
    // at longitude 11.1, point 103 (x 129).
    const auto tinted = [](irr::video::SColor p) { return int(p.getRed()) > int(p.getGreen()) + 30; };
    for (int x : {20, 110}) {
        for (int y = 80; y <= 155; y += 5) EXPECT_TRUE(tinted(pixel(x, y))) << "inside the band at " << x << ", " << y;
        for (int y : {30, 45, 185, 200, 215, 230})
            EXPECT_FALSE(tinted(pixel(x, y))) << "outside the band at " << x << ", " << y;
    }
    for (int y = 80; y <= 140; y += 20) EXPECT_FALSE(tinted(pixel(200, y))) << "beyond the band's end at y " << y;
}

} // namespace
