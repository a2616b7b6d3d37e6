// The 3D view's frame on the null device, by what it leaves behind: the own
// ship from the readings (a reading that stops keeps its last value), the
// facts it hands to the flight display, the camera in the cockpit view and
// behind the model without an attitude, the visible area, and the maps'
// shared IFR flag.
#include "Map3DFixture.h"

#include "chart/view/SharedViewState.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Position_Data.h"
#include "util/matrix.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>

#include <cmath>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Map3DFrame {

namespace {
const irr::core::rect<irr::s32> kArea(0, 0, 1280, 720);
} // namespace

class Map3DFrameTest : public Map3DTest {
protected:
    void SetUp() override {
        Map3DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
        position.longitude = 11.35, position.latitude = 47.26, position.timeStamp = 1000;
        setValue(ISensorData::ALTITUDE, 1500.0);
        setValue(ISensorData::HEADING, 90.0);
    }
    void frame(Map3D& panel) {
        driver->beginScene(true, true);
        panel.render(kArea);
        driver->endScene();
    }
};

TEST_F(Map3DFrameTest, TheReadingsPlaceTheOwnShipAndAStoppedReadingKeepsItsValue) {
    std::unique_ptr<Map3D> panel = create("useSkyBox = 0\nlowIFR = 0\nhighIFR = 1\n");
    auto& acceleration = sensor->record<Acceleration_Data>(ISensorData::ACCELERATION);
    acceleration.x = 3.0, acceleration.y = -4.0, acceleration.z = 0.0;
    frame(*panel);
    EXPECT_DOUBLE_EQ(panel->view.position.longitude, 11.35);
    EXPECT_DOUBLE_EQ(panel->view.altitude, 1500.0);
    EXPECT_DOUBLE_EQ(panel->view.heading, 90.0);
    EXPECT_FLOAT_EQ(panel->frameFacts.lateralAcceleration, 0.6f) << "x of the normalised vector";
    EXPECT_DOUBLE_EQ(panel->frameFacts.indicatedAltitude, 1500.0);
    EXPECT_DOUBLE_EQ(panel->frameFacts.terrainReferenceHeight, 110.0) << "no terrain near: 0 m plus 110 m";
    EXPECT_NEAR(panel->view.areaNorth - panel->view.areaSouth, 50000.0 / 111194.940345393, 1e-9);
    EXPECT_TRUE(context->panelEnvironment().viewState()->map3DIFR) << "high IFR fixes are shown";
    // The camera in the cockpit at the altitude, looking along the level attitude (north).
    EXPECT_FLOAT_EQ(panel->camera->getPosition().Y, 1500.0f);
    EXPECT_NEAR(panel->camera->getTarget().Z - panel->camera->getPosition().Z, 1.0, 1e-5);

    // The readings stop: the last ones stay; no acceleration record: no lateral acceleration.
    for (ISensorData::Type t : {ISensorData::POSITION, ISensorData::ALTITUDE, ISensorData::HEADING,
                                ISensorData::ACCELERATION})
        sensor->records.erase(t);
    panel->applyOptimizedSettings(IPanel::VFR);
    frame(*panel);
    EXPECT_DOUBLE_EQ(panel->view.position.latitude, 47.26);
    EXPECT_DOUBLE_EQ(panel->view.altitude, 1500.0);
    EXPECT_DOUBLE_EQ(panel->view.heading, 90.0);
    EXPECT_FLOAT_EQ(panel->frameFacts.lateralAcceleration, 0.0f);
    EXPECT_FALSE(context->panelEnvironment().viewState()->map3DIFR) << "VFR shows no IFR fixes";
}

TEST_F(Map3DFrameTest, WithoutAnAttitudeTheCockpitViewStandsBehindTheHiddenModel) {
    std::unique_ptr<Map3D> panel = create("useSkyBox = 0\n");
    sensor->records.erase(ISensorData::ATTITUDE);
    frame(*panel);
    // Heading east: the camera west of the model at the chase distance (1 m at the start), level with it.
    const irr::core::vector3df eye = panel->camera->getPosition(), model = panel->planeNode->getPosition();
    EXPECT_NEAR(model.Y, 1500.0f, 1e-3);
    EXPECT_NEAR(eye.X - model.X, -(panel->chaseDistance + panel->chaseOffset), 1e-3);
    EXPECT_NEAR(eye.Z - model.Z, 0.0, 1e-3);
    EXPECT_EQ(panel->camera->getTarget(), model);
    EXPECT_FALSE(panel->planeNode->isVisible()) << "the model shows only in the chase view";

    // With an attitude the model takes its rotation in the chase view.
    sensor->records[ISensorData::ATTITUDE] = std::make_unique<Attitude_Data>(createRollMatrix(0.5));
    panel->viewMode = 0;
    frame(*panel);
    EXPECT_NEAR(std::fabs(panel->planeNode->getRotation().Z), 0.5 * 57.29578, 1e-2);
}

}  // namespace test_Map3DFrame
