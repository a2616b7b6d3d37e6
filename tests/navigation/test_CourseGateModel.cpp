// The course mesh's gate model media/rect.b3d, read back by the engine's own
// loader on the null driver: it is the tool's output, one buffer of unit size
// centred on its origin, open in the middle (the pilot flies through), and the
// course mesh takes it as a template that fills the 40 km a mesh covers.
#include "support/CommandOutput.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include "navigation/CourseMesh.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSource = QUARVEN_SOURCE_DIR;

class CourseGateModelTest : public NullDeviceTest {};

TEST_F(CourseGateModelTest, TheGateIsAUnitFrameOpenInTheMiddle) {
    irr::scene::IAnimatedMesh* animated = device->getSceneManager()->getMesh((kSource + "/media/rect.b3d").c_str());
    ASSERT_NE(animated, nullptr);
    irr::scene::IMesh* mesh = animated->getMesh(0);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    const irr::core::aabbox3df box = mesh->getBoundingBox();
    EXPECT_TRUE(box.MinEdge.equals({-0.5f, -0.5f, -0.5f}, 1e-6f));
    EXPECT_TRUE(box.MaxEdge.equals({0.5f, 0.5f, 0.5f}, 1e-6f));
    // No face crosses the opening: every triangle lies on a bar, within 0.08 of an edge.
    irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    for (irr::u32 i = 0; i < buffer->getVertexCount(); ++i) {
        const irr::core::vector3df& p = buffer->getPosition(i);
        EXPECT_TRUE(std::fabs(p.X) >= 0.42f - 1e-6f || std::fabs(p.Y) >= 0.42f - 1e-6f) << "vertex " << i;
        EXPECT_FLOAT_EQ(buffer->getNormal(i).getLength(), 1.f) << "vertex " << i;
    }

    CourseMesh course(mesh);
    EXPECT_EQ(course.getSingleVertexCount(), static_cast<int>(buffer->getVertexCount()));
    EXPECT_GE(course.getMaxSingleCopyCount(), 50) << "40 km of gates every 800 m fit into one buffer";
}

TEST(CourseGateModel, CommittedGateIsTheToolsOutput) {
    TempDir dir;
    const std::string out = commandOutput("python3 " + kSource + "/tools/make-course-gate-model.py " +
                                          dir.path("gate.b3d") + " >/dev/null 2>&1; echo $?");
    ASSERT_EQ(out.empty() ? -1 : std::stoi(out), 0);
    const std::string committed = TempDir::read(kSource + "/media/rect.b3d");
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(TempDir::read(dir.path("gate.b3d")), committed);
}

} // namespace
