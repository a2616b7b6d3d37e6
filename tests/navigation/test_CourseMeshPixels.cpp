// The active course mesh drawn on a real OpenGL device (run under Xvfb),
// before the 3D view exists: the gate model media/rect.b3d, a course north
// whose second part is flagged (an auxiliary path part), the flight plan's
// mesh built by one worker cycle and handed over, and a camera behind and
// above the aircraft looking along the course. Probes on the gates' top bars
// find magenta on the plain part and light blue on the flagged part.
#include "CourseMeshTestSupport.h"
#include "PlanTestSupport.h"

#include "navigation/CourseMesh.h"
#include "support/EngineFixtures.h"

#include <ICameraSceneNode.h>
#include <IMeshCache.h>
#include <ISceneManager.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace meshtest;

class CourseMeshPixelTest : public GLDeviceTest, public plantest::PlanSetup {
protected:
    CourseMeshPixelTest() { frameWidth = 480, frameHeight = 360; }
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gate = device->getSceneManager()->getMesh((std::string(QUARVEN_SOURCE_DIR) + "/media/rect.b3d").c_str());
        ASSERT_NE(gate, nullptr) << "media/rect.b3d did not load";
        plan.reset();
        host.mesh = gate->getMesh(0);
        plan = std::make_unique<ProcedureManager>(&host);
        plan->getCourseMesh()->stop();
        camera = device->getSceneManager()->addCameraSceneNode(nullptr);
        camera->setAspectRatio(float(frameWidth) / float(frameHeight));
        camera->setNearValue(1.0f);
        camera->setFarValue(20000.0f);
        camera->setPosition({0.0f, 1150.0f, -400.0f});
        camera->setTarget({0.0f, 1000.0f, 2000.0f});
        camera->updateAbsolutePosition();
    }
    void TearDown() override {
        plan.reset();
        GLDeviceTest::TearDown();
    }
    irr::core::vector2d<int> project(const irr::core::vector3df& p) const {
        irr::core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
        float v[4] = {p.X, p.Y, p.Z, 1.0f};
        m.multiplyWith1x4Matrix(v);
        return {int((v[0] / v[3] + 1.0f) * 0.5f * frameWidth), int((1.0f - v[1] / v[3]) * 0.5f * frameHeight)};
    }
    // Whether a pixel of the colour lies within two pixels of the point.
    bool colourNear(const irr::core::vector2d<int>& at, irr::video::SColor colour) const {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = at.X + dx, y = at.Y + dy;
                if (x < 0 || y < 0 || x >= int(frameWidth) || y >= int(frameHeight)) continue;
                if (colorNear(pixel(x, y), colour, 30)) return true;
            }
        return false;
    }

    irr::scene::IAnimatedMesh* gate = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
};

TEST_F(CourseMeshPixelTest, MagentaGatesAheadAndLightBlueOnTheFlaggedPart) {
    const ChartPosition aircraft = offset(0, 0);
    useOwnShip(aircraft.longitude, aircraft.latitude, 1000.0, 100.0, 0.0);
    // 200 m wide and high gates: twice the checked tolerances.
    auto* leg = new plantest::FixedCourse(
        {point(0, -2000, 1000, 0), point(0, 1000, 1000, 0), point(0, 6000, 1000, 0, true)});
    leg->checkCourse = leg->checkAltitude = true;
    leg->positionTolerance = leg->altitudeTolerance = 100.0;
    plan->addProcedure(leg);
    ASSERT_TRUE(plan->calculateCourseList(true, false));
    plan->getCourseMesh()->cycle();
    plan->Update(true);
    irr::scene::SMesh* mesh = plan->getActiveMesh();
    ASSERT_GT(mesh->getMeshBuffer(0)->getVertexCount(), 0u);

    renderFrame([&] {
        camera->render();
        irr::video::SMaterial material;
        material.Lighting = false;
        material.BackfaceCulling = false;
        driver->setTransform(irr::video::ETS_WORLD, irr::core::matrix4());
        driver->setMaterial(material);
        for (irr::u32 b = 0; b < mesh->getMeshBufferCount(); ++b) driver->drawMeshBuffer(mesh->getMeshBuffer(b));
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/course-mesh.png");

    const irr::video::SColor magenta(255, 255, 80, 255), lightBlue(255, 70, 209, 255);
    // The middle of a gate's top bar, 200 m wide and 16 m thick, 92 m above the course.
    auto topBar = [](float north) { return irr::core::vector3df(0.0f, 1000.0f + 92.0f, north); };
    // The plain part's gate ahead: 800 m steps from its start 2000 m behind.
    EXPECT_TRUE(colourNear(project(topBar(400.0f)), magenta));
    for (float north : {1000.0f, 1800.0f, 2600.0f}) // the flagged part, from its start at 1000 m
        EXPECT_TRUE(colourNear(project(topBar(north)), lightBlue)) << north;
    // Nothing of either colour left of the course: the gates stand on it.
    EXPECT_EQ(countPixels(0, 0, int(frameWidth) / 5, int(frameHeight), [&](irr::video::SColor c) {
                  return colorNear(c, magenta, 30) || colorNear(c, lightBlue, 30);
              }),
              0);
}

} // namespace
