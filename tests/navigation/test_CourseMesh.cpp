// The course mesh between the main thread and its worker: when the worker
// builds (scripted snapshots, cycles driven directly), how a finished mesh is
// handed over through the flight plan's update, and the thread itself.
#include "CourseMeshTestSupport.h"
#include "PlanTestSupport.h"

#include <gtest/gtest.h>

#include "navigation/CourseMesh.h"

#include <chrono>
#include <thread>

namespace {

using namespace meshtest;

struct Gate {
    irr::scene::SMesh* mesh = makeGate();
    ~Gate() { mesh->drop(); }
};

// A 100 km course north, the aircraft on it at `north` metres.
CourseMesh::Snapshot snapshotAt(double north, bool newCourse = false, bool available = true) {
    CourseMesh::Snapshot s;
    s.courseListChanged = newCourse;
    if (newCourse) s.courseList = {point(0, -50000, 1000, 0), point(0, 50000, 1000, 0)};
    s.posAltProcAvail = available;
    s.pos = offset(0, north);
    s.alt = 1000.0;
    return s;
}

// Hands the snapshot over, runs one worker cycle and reports whether it built.
bool cycleBuilds(CourseMesh& mesh, CourseMesh::Snapshot snapshot) {
    if (mesh.takeSnapshot(snapshot)) mesh.showFinished();
    mesh.cycle();
    return mesh.isMeshWaiting();
}

TEST(CourseMesh, RebuildRules) {
    Gate gate;
    CourseMesh mesh(gate.mesh);
    ASSERT_TRUE(mesh.isUsable());
    // No real procedure: nothing, even with a course.
    EXPECT_FALSE(cycleBuilds(mesh, snapshotAt(0, true, false)));
    // The course that came meanwhile is built once the data are there.
    EXPECT_TRUE(cycleBuilds(mesh, snapshotAt(0)));
    // A mesh covers 40 km: no rebuild within half of it, one beyond.
    EXPECT_FALSE(cycleBuilds(mesh, snapshotAt(19000)));
    EXPECT_FALSE(cycleBuilds(mesh, snapshotAt(19900)));
    EXPECT_TRUE(cycleBuilds(mesh, snapshotAt(21000)));
    // A new course list builds at once, wherever the aircraft is.
    EXPECT_TRUE(cycleBuilds(mesh, snapshotAt(21100, true)));
    // Without a snapshot since the last cycle nothing is built.
    CourseMesh::Snapshot still = snapshotAt(21100);
    if (mesh.takeSnapshot(still)) mesh.showFinished();
    mesh.cycle();
    mesh.cycle();
    EXPECT_FALSE(mesh.isMeshWaiting());
}

TEST(CourseMesh, TheFirstSnapshotBuildsWithoutANewCourseOnlyOnceThereIsACourse) {
    Gate gate;
    CourseMesh mesh(gate.mesh);
    // Nothing built yet and data there, but no course: nothing.
    EXPECT_FALSE(cycleBuilds(mesh, snapshotAt(0)));
    CourseMesh::Snapshot single = snapshotAt(0, true);
    single.courseList.resize(1);
    EXPECT_FALSE(cycleBuilds(mesh, single)) << "one point is no course";
}

TEST(CourseMesh, AFinishedMeshIsNeverWrittenAgainBeforeItIsShown) {
    Gate gate;
    CourseMesh mesh(gate.mesh);
    ASSERT_TRUE(cycleBuilds(mesh, snapshotAt(0, true)));
    irr::scene::SMesh* finished = mesh.getLoadingMesh();
    const irr::core::vector3df first = bufferOf(finished, 0)->Vertices[0].Pos;
    // The worker wakes again before the main thread took the mesh: it builds nothing.
    mesh.cycle();
    mesh.cycle();
    EXPECT_TRUE(mesh.isMeshWaiting());
    EXPECT_EQ(mesh.getLoadingMesh(), finished);
    EXPECT_EQ(bufferOf(finished, 0)->Vertices[0].Pos, first);
    // The far snapshot hands the waiting mesh over first; the next build goes elsewhere.
    CourseMesh::Snapshot far = snapshotAt(30000);
    ASSERT_TRUE(mesh.takeSnapshot(far));
    mesh.showFinished();
    EXPECT_EQ(mesh.getActiveMesh(), finished);
    EXPECT_NEAR(mesh.getActiveMeshPosition().latitude, 50.0, 1e-9) << "the position it was built at";
    mesh.cycle();
    EXPECT_TRUE(mesh.isMeshWaiting());
    EXPECT_NE(mesh.getLoadingMesh(), mesh.getActiveMesh());
    EXPECT_EQ(bufferOf(finished, 0)->Vertices[0].Pos, first) << "the shown mesh was not touched";
}

TEST(CourseMesh, AMissingOrEmptyTemplateNeverBuilds) {
    irr::scene::SMesh empty;
    Gate huge;
    bufferOf(huge.mesh, 0)->Vertices.set_used(32001);
    for (irr::scene::IMesh* templ : {static_cast<irr::scene::IMesh*>(nullptr),
                                     static_cast<irr::scene::IMesh*>(&empty), static_cast<irr::scene::IMesh*>(huge.mesh)}) {
        CourseMesh mesh(templ);
        EXPECT_FALSE(mesh.isUsable());
        EXPECT_EQ(mesh.getMaxSingleCopyCount(), 0);
        EXPECT_FALSE(cycleBuilds(mesh, snapshotAt(0, true)));
        mesh.start(); // starts nothing
    }
}

TEST(CourseMesh, TheTemplateTakesEveryBufferOfTheLoadedMesh) {
    Gate gate;
    auto* second = new CourseMeshBuffer();
    second->Vertices.push_back(irr::video::S3DVertex(1, 1, 1, 0, 1, 0, irr::video::SColor(0), 0, 0));
    second->Indices.push_back(0);
    gate.mesh->addMeshBuffer(second);
    second->drop();
    CourseMesh mesh(gate.mesh);
    EXPECT_EQ(mesh.getSingleVertexCount(), 3);
    EXPECT_EQ(mesh.getMaxSingleCopyCount(), 32000 / 3);
}

TEST(CourseMesh, TheWorkerBuildsAndStopsPromptlyMidCycle) {
    Gate gate;
    auto mesh = std::make_unique<CourseMesh>(gate.mesh);
    mesh->start();
    CourseMesh::Snapshot s = snapshotAt(0, true);
    mesh->takeSnapshot(s);
    bool built = false;
    for (int i = 0; i < 100 && !built; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        built = mesh->isMeshWaiting();
    }
    EXPECT_TRUE(built) << "the worker builds within its cycle";
    // Now in the middle of its pause: the end does not wait it out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    mesh.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(900));
}

// ---- Through the flight plan ----

class PlanMeshTest : public ::testing::Test, public plantest::PlanSetup {
protected:
    void SetUp() override {
        plan.reset();
        // A third vertex on the gate's upper right corner shows its width and height.
        bufferOf(gate.mesh, 0)->Vertices.push_back(
            irr::video::S3DVertex(0.5f, 0.5f, 0, 0, 1, 0, irr::video::SColor(0), 0, 0));
        host.mesh = gate.mesh;
        plan = std::make_unique<ProcedureManager>(&host);
        // The test drives the worker's cycles itself.
        plan->getCourseMesh()->stop();
    }
    Gate gate;
};

TEST_F(PlanMeshTest, HandOverRotatesTheMeshesAndTellsThePanelsInOrder) {
    ASSERT_FALSE(host.meshRequests.empty());
    EXPECT_EQ(host.meshRequests.back(), "/nonexistent/media/rect.b3d");
    const ChartPosition aircraft = offset(0, 0);
    useOwnShip(aircraft.longitude, aircraft.latitude, 900.0, 100.0, 0.0);
    auto* leg = new plantest::FixedCourse({point(0, -5000, 1000, 0), point(0, 5000, 1000, 0)});
    leg->checkCourse = true;
    leg->positionTolerance = 50.0;
    plan->addProcedure(leg);
    ASSERT_TRUE(plan->calculateCourseList(true, false));
    CourseMesh* mesh = plan->getCourseMesh();
    irr::scene::SMesh* const shown = mesh->getActiveMesh();
    irr::scene::SMesh* const spare = mesh->getBufferMesh();
    irr::scene::SMesh* const written = mesh->getLoadingMesh();
    mesh->cycle();
    ASSERT_TRUE(mesh->isMeshWaiting());
    host.clear();
    plan->Update(true);
    EXPECT_EQ(host.notifications, (std::vector<std::string>{"nodes", "mesh"}));
    EXPECT_EQ(plan->getActiveMesh(), written);
    EXPECT_EQ(mesh->getBufferMesh(), shown);
    EXPECT_EQ(mesh->getLoadingMesh(), spare);
    EXPECT_DOUBLE_EQ(plan->getActiveMeshPosition().latitude, aircraft.latitude);
    EXPECT_DOUBLE_EQ(plan->getActiveMeshPosition().longitude, aircraft.longitude);
    EXPECT_FLOAT_EQ(plan->getActiveMeshAltitude(), 900.0f);
    // Checked course: twice the lateral tolerance wide; unchecked altitude: 33 m high.
    const CourseMeshBuffer* ahead = bufferOf(written, 0);
    ASSERT_GE(ahead->Vertices.size(), 3u);
    EXPECT_NEAR(ahead->Vertices[2].Pos.X - ahead->Vertices[0].Pos.X, 50.0f, 0.01f);
    EXPECT_NEAR(ahead->Vertices[2].Pos.Y - ahead->Vertices[0].Pos.Y, 16.5f, 0.01f);
    // No new mesh: no notification.
    host.clear();
    plan->Update(true);
    EXPECT_TRUE(host.notifications.empty());
}

TEST_F(PlanMeshTest, TheSnapshotTakesNoFixFallback) {
    auto* own = new plantest::TestSensor();
    own->hold(ISensorData::GPS, plantest::fixAt(10, 50, 1000, 100, 0));
    useSensors({own}, {{ISensorData::POSITION, 1}, {ISensorData::ALTITUDE, 1}, {ISensorData::GPS, 1}});
    plan->addProcedure(new plantest::FixedCourse({point(0, -5000, 1000, 0), point(0, 5000, 1000, 0)}));
    plan->Update(true);
    plan->getCourseMesh()->cycle();
    EXPECT_FALSE(plan->getCourseMesh()->isMeshWaiting()) << "a fix alone does not place the gates";
}

TEST(PlanMeshLog, AMissingGateIsLoggedOnceAndTheMeshStaysEmpty) {
    plantest::PlanSetup setup; // its host has no mesh
    ASSERT_EQ(setup.host.logLines.size(), 1u);
    EXPECT_NE(setup.host.logLines[0].find("/nonexistent/media/rect.b3d"), std::string::npos);
    EXPECT_FALSE(setup.plan->getCourseMesh()->isUsable());
    ASSERT_NE(setup.plan->getActiveMesh(), nullptr);
    EXPECT_EQ(setup.plan->getActiveMesh()->getMeshBuffer(0)->getVertexCount(), 0u);
}

} // namespace
