// The vertical profile drawn by OpenGL under Xvfb: the terrain colour under
// the silhouette, the sky above it and where the terrain is low, the
// aircraft symbol at its altitude and the interesting point's line. Set
// QUARVEN_TEST_FRAMES to a folder to keep the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdlib>
#include <memory>
#include <string>

#include "InstrumentTestSupport.h"
#include "chart/view/SharedViewState.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/SideViewPanel.h"
#include "sensors/Position_Data.h"
#include "terrain/PointCall.h"
#include "terrain/TerrainColor.h"

namespace {

class SideViewPixelTest : public InstrumentTest<GLDeviceTest> {};

bool close(irr::video::SColor a, irr::video::SColor b, int tolerance) {
    return std::abs(int(a.getRed()) - int(b.getRed())) <= tolerance &&
           std::abs(int(a.getGreen()) - int(b.getGreen())) <= tolerance &&
           std::abs(int(a.getBlue()) - int(b.getBlue())) <= tolerance;
}

TEST_F(SideViewPixelTest, TerrainSkyAircraftAndTheInterestingPoint) {
    ProcedureManager* plan = context->procedureManager();
    ASSERT_NE(plan, nullptr);
    const unsigned n = ProcedureManager::getSideViewPoints();
    ASSERT_EQ(n, 256u); // a 320-pixel screen
    // Low ground (600 m) on the left half, a ridge of 1400 m on the right.
    auto* pc = new PointCall(plan, n, 1.0, 20000.0);
    for (unsigned i = 0; i < n; ++i) {
        pc->points[i] = ChartPosition{11.0 + 0.25 * i / n, 47.0};
        pc->heights[i] = i < n / 2 ? 600.0f : 1400.0f;
        pc->plannedAltitudes[i] = 0.0f;
        pc->courseFlags[i] = 0;
    }
    pc->minHeight = 600.0f;
    pc->maxHeight = 1400.0f;
    pc->fillStarted = pc->fillFinished = true;
    plan->OnPointCallResult(pc);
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

} // namespace
