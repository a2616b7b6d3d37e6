// The 3D view's frame over a running terrain manager (its thread, a flat
// valley floor written as real tiles, stepped hand-overs) on the null device:
// the eye kept 2 m over the ground the manager reports when the altitude
// reading lies a little below it, in the cockpit and the chase view, and the
// terrain reference height the frame hands to the flight display, from the
// highest terrain of the mesh the manager exchanged.
#include "Map3DTerrainFixture.h"
#include "RecordingCanvas.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Map3DFrameTerrain {

namespace {

const irr::core::rect<irr::s32> kArea(0, 0, 1280, 720);

} // namespace

class Map3DFrameTerrainTest : public Map3DOverTerrain<Map3DTest> {
protected:
    void frame() {
        driver->beginScene(true, true);
        panel->render(kArea);
        driver->endScene();
    }
};

TEST_F(Map3DFrameTerrainTest, TheEyeStaysTwoMetresOverTheGroundTheManagerReports) {
    ASSERT_TRUE(groundKnown());
    ASSERT_FLOAT_EQ(terrain->getCurrentElevation(), kValleyFloor);
    const double ground = kValleyFloor;
    struct Case {
        double altitude;
        double eye;
        const char* what;
    };
    const Case cases[] = {
        {ground + 500.0, ground + 500.0, "well above the ground: the altitude"},
        {ground + 2.0, ground + 2.0, "at the clearance"},
        {ground + 1.0, ground + 2.0, "under the clearance, over the ground"},
        {ground - 5.0, ground + 2.0, "a reading below the ground"},
        {ground - 17.5, ground + 2.0, "19.5 m under the clearance: still lifted"},
        {ground - 18.0, ground - 18.0, "20 m under the clearance: a wrong reading, shown as it is"},
        {ground - 300.0, ground - 300.0, "far under the ground"},
    };
    for (int chase = 0; chase < 2; ++chase) {
        // View mode 0 is the chase view; the fake sensor has an attitude, so 1 is the cockpit.
        panel->viewMode = chase ? 0 : 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (chase ? " (chase view)" : " (cockpit view)"));
            fly(c.altitude);
            frame();
            EXPECT_DOUBLE_EQ(panel->view.altitude, c.altitude) << "the own ship keeps the reading";
            if (chase) {
                EXPECT_NEAR(panel->planeNode->getPosition().Y, c.eye, 1e-3) << "the model at the eye height";
                EXPECT_EQ(panel->camera->getTarget(), panel->planeNode->getPosition());
            } else {
                EXPECT_NEAR(panel->camera->getPosition().Y, c.eye, 1e-3);
            }
        }
    }
}

TEST_F(Map3DFrameTerrainTest, TheOverlayGetsTheHighestNearTerrainPlus110Metres) {
    frame();
    EXPECT_DOUBLE_EQ(panel->frameFacts.terrainReferenceHeight, 110.0) << "no mesh yet: the ground counts as 0 m";
    EXPECT_NEAR(panel->camera->getPosition().Y, kValleyFloor + 500.0, 1e-3);

    ASSERT_TRUE(groundKnown());
    const double highest = terrain->getMaxTerrainElevationInVicinity();
    ASSERT_NEAR(highest, kValleyFloor, 1.0) << "the flat floor, to the metre";
    frame();
    EXPECT_DOUBLE_EQ(panel->frameFacts.terrainReferenceHeight, highest + 110.0);
    EXPECT_DOUBLE_EQ(panel->frameFacts.indicatedAltitude, kValleyFloor + 500.0);
}

// The altitude tape's height above the ground: left out while the manager
// knows no ground, then below the altimeter setting in the pilot's unit, in
// tens, as wide as the altitude tape and the vertical-speed bar together.
TEST_F(Map3DFrameTerrainTest, TheHeightAboveTheGroundShowsOnceTheManagerKnowsTheGround) {
    panel->renderAltBar = true;
    auto overlay = [&] {
        auto* canvas = new RecordingCanvas();  // owned by the panel
        panel->flightDisplayCanvas.reset(canvas);
        frame();
        return canvas;
    };
    auto heights = [](const RecordingCanvas& c) {
        return c.find(RecordingCanvas::FONT_TEXT, [](const RecordingCanvas::Op& op) { return op.text.rfind(L"AGL: ", 0) == 0; });
    };
    EXPECT_TRUE(heights(*overlay()).empty()) << "no ground known yet";

    ASSERT_TRUE(groundKnown());
    struct Case {
        units::LengthUnit unit;
        const wchar_t* text;  // 500 m over the valley floor
    } cases[] = {{units::FOOT, L"AGL: 1640 ft"}, {units::METRE, L"AGL: 500 m"}};
    for (const Case& c : cases) {
        setUnit(units::ALTITUDE, c.unit);
        const RecordingCanvas& canvas = *overlay();
        const std::vector<RecordingCanvas::Op> shown = heights(canvas);
        ASSERT_EQ(shown.size(), 1u) << int(c.unit);
        EXPECT_EQ(shown[0].text, c.text);
        // Its box: the last tape pane, below the altimeter setting's.
        const std::vector<RecordingCanvas::Op> panes = canvas.withPane(panel->pfdRectTexture);
        ASSERT_GE(panes.size(), 3u);
        const irr::core::rect<int>& tape = panes[0].rect, &setting = panes[1].rect, &agl = panes[2].rect;
        EXPECT_EQ(agl.UpperLeftCorner.Y, setting.LowerRightCorner.Y);
        EXPECT_EQ(agl.UpperLeftCorner.X, tape.UpperLeftCorner.X);
        EXPECT_GT(agl.LowerRightCorner.X, tape.LowerRightCorner.X) << "on to the vertical-speed bar's right edge";
        EXPECT_EQ(shown[0].rect, agl);
    }
}

}  // namespace test_Map3DFrameTerrain
