// The obstacle mast model and the B3D writer that makes it, read back by the
// engine's own loader on the null driver: the committed model is the writer's
// output, loads as one textured buffer of unit size standing on its origin,
// and a mesh written from a table keeps its positions, texture coordinates,
// normals and triangle order.
#include "support/CommandOutput.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSource = QUARVEN_SOURCE_DIR;

// Runs a command and gives its exit status (-1 when it did not exit normally).
int run(const std::string& command) {
    const std::string out = commandOutput(command + " >/dev/null 2>&1; echo $?");
    return out.empty() ? -1 : std::stoi(out);
}

class B3DModelTest : public NullDeviceTest {
protected:
    irr::scene::IMesh* load(const std::string& file) {
        irr::scene::IAnimatedMesh* animated = device->getSceneManager()->getMesh(file.c_str());
        return animated ? animated->getMesh(0) : nullptr;
    }
};

void expectNear(const irr::core::vector3df& got, const irr::core::vector3df& want, const char* what) {
    EXPECT_TRUE(got.equals(want, 1e-6f)) << what << " (" << got.X << ", " << got.Y << ", " << got.Z << ")";
}

TEST_F(B3DModelTest, ObstacleMastIsOneTexturedUnitBufferStandingOnItsOrigin) {
    irr::scene::IMesh* mesh = load(kSource + "/media/obstruction.b3d");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    expectNear(mesh->getBoundingBox().MinEdge, {-0.5f, 0.f, -0.5f}, "lowest corner");
    expectNear(mesh->getBoundingBox().MaxEdge, {0.5f, 1.f, 0.5f}, "highest corner");

    irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    irr::video::ITexture* texture = buffer->getMaterial().getTexture(0);
    ASSERT_NE(texture, nullptr) << "texture layer 0 holds the obstacle symbol";
    EXPECT_NE(std::string(texture->getName().getPath().c_str()).find("low_obstruction_white_border.png"),
              std::string::npos);
    EXPECT_GE(buffer->getIndexCount(), 12u) << "two crossed squares";

    // The symbol's bottom edge (v = 1) lies on the ground, its top (v = 0) at the
    // mast's top, and every face spans the whole image across.
    float uMin = 1, uMax = 0;
    for (irr::u32 i = 0; i < buffer->getVertexCount(); ++i) {
        const irr::core::vector3df& p = buffer->getPosition(i);
        const irr::core::vector2df& uv = buffer->getTCoords(i);
        EXPECT_FLOAT_EQ(uv.Y, 1.f - p.Y) << "vertex " << i;
        EXPECT_FLOAT_EQ(buffer->getNormal(i).getLength(), 1.f) << "vertex " << i;
        uMin = std::min(uMin, uv.X);
        uMax = std::max(uMax, uv.X);
    }
    EXPECT_FLOAT_EQ(uMin, 0.f);
    EXPECT_FLOAT_EQ(uMax, 1.f);
}

TEST(B3DWriter, CommittedMastIsTheToolsOutput) {
    TempDir dir;
    ASSERT_EQ(run("python3 " + kSource + "/tools/make-obstruction-model.py " + dir.path("mast.b3d")), 0);
    const std::string committed = TempDir::read(kSource + "/media/obstruction.b3d");
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(TempDir::read(dir.path("mast.b3d")), committed);
}

TEST_F(B3DModelTest, WrittenMeshKeepsItsVerticesTrianglesAndTexture) {
    TempDir dir;
    // An uneven triangle fan, so a swapped axis, a flipped v or reordered
    // corners would show; the texture lies next to the model, as in media/.
    dir.write("skin.png", TempDir::read(kSource + "/media/white.png"));
    dir.write("mesh.json", R"({"texture": "skin.png",
        "positions": [[0, 0, 0], [2, 0, 0], [2, 3, 0], [0, 3, 4]],
        "uvs": [[0, 1], [0.25, 1], [0.25, 0.5], [0, 0]],
        "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [1, 0, 0]],
        "triangles": [[0, 2, 1], [0, 3, 2]]})");
    ASSERT_EQ(run("python3 " + kSource + "/tools/b3d_writer.py " + dir.path("mesh.json") + " " + dir.path("m.b3d")), 0);

    irr::scene::IMesh* mesh = load(dir.path("m.b3d"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
    ASSERT_EQ(buffer->getVertexCount(), 4u);
    ASSERT_EQ(buffer->getIndexCount(), 6u);

    const irr::core::vector3df positions[] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 4}};
    const irr::core::vector2df uvs[] = {{0, 1}, {0.25f, 1}, {0.25f, 0.5f}, {0, 0}};
    const irr::u16 order[] = {0, 2, 1, 0, 3, 2};
    // The loader may renumber vertices: compare the corners each index names.
    const irr::u16* indices = buffer->getIndices();
    for (int i = 0; i < 6; ++i) {
        const irr::u16 v = indices[i];
        expectNear(buffer->getPosition(v), positions[order[i]], "corner");
        EXPECT_TRUE(buffer->getTCoords(v).equals(uvs[order[i]])) << "corner " << i;
    }
    expectNear(mesh->getBoundingBox().MaxEdge, {2, 3, 4}, "highest corner");
    irr::video::ITexture* texture = buffer->getMaterial().getTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(std::string(texture->getName().getPath().c_str()).find("skin.png"), std::string::npos);
}

TEST(B3DWriter, RefusesMeshesItCannotWrite) {
    TempDir dir;
    const std::string writer = "python3 " + kSource + "/tools/b3d_writer.py ";
    struct Case {
        const char* name;
        const char* json;
    };
    for (const Case& c : {
             Case{"no triangles", R"({"texture": "t.png", "positions": [[0,0,0]], "uvs": [[0,0]], "triangles": []})"},
             Case{"index past the vertices",
                  R"({"texture": "t.png", "positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]],
                      "triangles": [[0,1,3]]})"},
             Case{"missing texture coordinate",
                  R"({"texture": "t.png", "positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0]],
                      "triangles": [[0,1,2]]})"},
             Case{"no texture", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]],
                      "triangles": [[0,1,2]]})"},
         }) {
        dir.write("bad.json", c.json);
        EXPECT_EQ(run(writer + dir.path("bad.json") + " " + dir.path("bad.b3d")), 1) << c.name;
        EXPECT_TRUE(TempDir::read(dir.path("bad.b3d")).empty()) << c.name << ": no file written";
    }
}

}  // namespace
