// The 3D view's scene content on the null device: terrain nodes built from
// synthetic meshes in every order of the hand-over pairs, their materials and
// haze, nothing built without a terrain manager, no node left behind, and the
// one course box node coloured, sized and placed by a procedure.
#include "Map3DFixture.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/Drawer2D.h"
#include "map3d/Map3DLabelSkin.h"
#include "map3d/ProcedureBoxes.h"
#include "navigation/NullProcedure.h"
#include "util/mathUtils.h"

#include <IMeshSceneNode.h>
#include <IVideoDriver.h>
#include <SMesh.h>
#include <SMeshBuffer.h>

#include <functional>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Map3DScene {

namespace {

using irr::video::SColor;
using irr::video::SMaterial;

int countNodes(irr::scene::ISceneNode* n) {
    int count = 1;
    for (irr::scene::ISceneNode* child : n->getChildren()) count += countNodes(child);
    return count;
}

// A one-triangle mesh whose buffer material starts far from the terrain material.
struct SyntheticMesh {
    SyntheticMesh() {
        auto* buffer = new irr::scene::SMeshBuffer();
        buffer->Vertices.push_back(irr::video::S3DVertex(0, 0, 0, 0, 1, 0, SColor(0xffffffff), 0, 0));
        buffer->Vertices.push_back(irr::video::S3DVertex(100, 0, 0, 0, 1, 0, SColor(0xffffffff), 1, 0));
        buffer->Vertices.push_back(irr::video::S3DVertex(0, 0, 100, 0, 1, 0, SColor(0xffffffff), 0, 1));
        buffer->Indices.push_back(0);
        buffer->Indices.push_back(1);
        buffer->Indices.push_back(2);
        SMaterial& m = buffer->Material;
        m.Wireframe = true;
        m.Lighting = true;
        m.FogEnable = false;
        m.EmissiveColor = SColor(0xff123456);
        m.BackfaceCulling = false;
        m.FrontfaceCulling = true;
        m.ZBuffer = irr::video::ECFN_GREATER;
        m.GouraudShading = false;
        m.UseMipMaps = false;
        m.TextureLayer[irr::video::MATERIAL_MAX_TEXTURES - 1].BilinearFilter = false;
        m.MaterialTypeParam = 0.25f;
        mesh.addMeshBuffer(buffer);
        buffer->drop();
        mesh.recalculateBoundingBox();
    }
    irr::scene::SMesh mesh;
};

void expectTerrainMaterial(const SMaterial& m, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(m.MaterialType, FakeMap3DHost::typeOf("Terrain"));
    for (irr::u32 l = 0; l < kMaterialTextureLayers; ++l)
        EXPECT_TRUE(m.TextureLayer[l].BilinearFilter && m.TextureLayer[l].TrilinearFilter) << "layer " << l;
    EXPECT_EQ(m.AmbientColor, SColor(0xffffffff));
    EXPECT_EQ(m.DiffuseColor, SColor(0xffffffff));
    EXPECT_EQ(m.EmissiveColor, SColor(0));
    EXPECT_EQ(m.SpecularColor, SColor(0xffffffff));
    EXPECT_EQ(m.Shininess, 0.0f);
    EXPECT_EQ(m.Thickness, 1.0f);
    EXPECT_EQ(m.AntiAliasing, irr::video::EAAM_SIMPLE);
    EXPECT_EQ(m.ColorMask, irr::video::ECP_ALL);
    EXPECT_EQ(m.ColorMaterial, irr::video::ECM_NONE);
    EXPECT_FALSE(m.Wireframe || m.PointCloud || m.Lighting || m.FrontfaceCulling || m.NormalizeNormals);
    EXPECT_TRUE(m.GouraudShading && m.BackfaceCulling && m.UseMipMaps);
    EXPECT_EQ(m.MaterialTypeParam, 0.25f) << "fields outside the terrain material keep their values";
}

struct Fog {
    SColor color;
    irr::video::E_FOG_TYPE type;
    irr::f32 start, end, density;
    bool pixel, range;
};
Fog fogOf(irr::video::IVideoDriver* driver) {
    Fog f;
    driver->getFog(f.color, f.type, f.start, f.end, f.density, f.pixel, f.range);
    return f;
}

TEST_F(Map3DTest, TerrainNodesGetTheTerrainMaterialAndTheNearOneItsHaze) {
    SyntheticMesh near, wide; // outlive the panel's nodes
    std::unique_ptr<Map3D> panel = create("terrain = 1\n");
    panel->buildTerrainNode(&near.mesh, ChartPosition{11.4, 47.3}, 2300.0, 10000.0);
    panel->buildWideTerrainNode(&wide.mesh, ChartPosition{11.0, 47.0});
    ASSERT_NE(panel->terrainNode, nullptr);
    ASSERT_NE(panel->wideTerrainNode, nullptr);
    EXPECT_EQ(panel->terrainNode->getMesh(), &near.mesh);
    EXPECT_DOUBLE_EQ(panel->maxTerrainElevation, 2300.0);
    EXPECT_DOUBLE_EQ(panel->terrainMeshPosition.longitude, 11.4);
    EXPECT_DOUBLE_EQ(panel->wideTerrainMeshPosition.latitude, 47.0);

    const Fog fog = fogOf(device->getVideoDriver());
    EXPECT_EQ(fog.color, SColor(0xffa46263));
    EXPECT_EQ(fog.type, irr::video::EFT_FOG_LINEAR);
    EXPECT_FLOAT_EQ(fog.start, 8000.0f);
    EXPECT_FLOAT_EQ(fog.end, 9900.0f);
    EXPECT_FLOAT_EQ(fog.density, 0.01f);
    EXPECT_FALSE(fog.pixel || fog.range);

    for (const SMaterial* m : {&panel->terrainNode->getMaterial(0), &near.mesh.getMeshBuffer(0)->getMaterial()}) {
        expectTerrainMaterial(*m, "near");
        EXPECT_EQ(m->ZBuffer, irr::video::ECFN_LESSEQUAL);
        EXPECT_TRUE(getDepthWrite(*m));
        EXPECT_TRUE(m->FogEnable);
    }
    // Behind everything: tested against the near terrain's depth (it is drawn
    // on the far plane), unwritten, unhazed.
    for (const SMaterial* m : {&panel->wideTerrainNode->getMaterial(0), &wide.mesh.getMeshBuffer(0)->getMaterial()}) {
        expectTerrainMaterial(*m, "wide");
        EXPECT_EQ(m->ZBuffer, irr::video::ECFN_LESSEQUAL);
        EXPECT_FALSE(getDepthWrite(*m));
        EXPECT_FALSE(m->FogEnable);
    }
    panel->setTerrainNodeMaterial(nullptr, &near.mesh); // no node: nothing, no crash
}

TEST_F(Map3DTest, TerrainNodesFollowEveryOrderOfTheHandOverPairs) {
    irr::scene::ISceneManager* scene = device->getSceneManager();
    const int before = countNodes(scene->getRootSceneNode());
    SyntheticMesh mesh;
    struct Step {
        const char* name;
        std::function<void(Map3D&)> run;
        bool nearExists, wideExists;
    };
    const std::vector<Step> steps = {
        {"delete without node", [](Map3D& p) { p.OnTerrainNodesDelete(); p.OnWideTerrainNodesDelete(); }, false,
         false},
        {"near built", [&](Map3D& p) { p.buildTerrainNode(&mesh.mesh, {}, 0, 10000); }, true, false},
        {"near built again without a delete", [&](Map3D& p) { p.buildTerrainNode(&mesh.mesh, {}, 0, 10000); }, true,
         false},
        {"wide built", [&](Map3D& p) { p.buildWideTerrainNode(&mesh.mesh, {}); }, true, true},
        {"near deleted twice", [](Map3D& p) { p.OnTerrainNodesDelete(); p.OnTerrainNodesDelete(); }, false, true},
        {"null mesh", [](Map3D& p) { p.buildTerrainNode(nullptr, {}, 0, 10000); }, false, true},
        {"wide replaced by a null mesh", [](Map3D& p) { p.buildWideTerrainNode(nullptr, {}); }, false, false},
        {"both back", [&](Map3D& p) {
             p.buildWideTerrainNode(&mesh.mesh, {});
             p.buildTerrainNode(&mesh.mesh, {}, 0, 10000);
         }, true, true},
    };
    {
        std::unique_ptr<Map3D> panel = create("terrain = 1\n");
        const int withPanel = countNodes(scene->getRootSceneNode());
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.run(*panel);
            EXPECT_EQ(panel->terrainNode != nullptr, s.nearExists);
            EXPECT_EQ(panel->wideTerrainNode != nullptr, s.wideExists);
            EXPECT_EQ(countNodes(scene->getRootSceneNode()), withPanel + int(s.nearExists) + int(s.wideExists));
        }
    }
    EXPECT_EQ(countNodes(scene->getRootSceneNode()), before) << "the destructor removes the terrain nodes";
}

TEST_F(Map3DTest, WithoutATerrainManagerTheExchangesBuildNothingAndLeaveTheFog) {
    ASSERT_EQ(context->panelEnvironment().terrainManager(), nullptr);
    for (const char* keys : {"terrain = 1\n", "terrain = 0\n"}) {
        SCOPED_TRACE(keys);
        std::unique_ptr<Map3D> panel = create(keys);
        device->getVideoDriver()->setFog(SColor(0xff010203), irr::video::EFT_FOG_EXP, 1, 2, 0.5f, false, false);
        panel->OnTerrainMeshExchanged();
        panel->OnWideTerrainMeshExchanged();
        EXPECT_EQ(panel->terrainNode, nullptr);
        EXPECT_EQ(panel->wideTerrainNode, nullptr);
        EXPECT_EQ(fogOf(device->getVideoDriver()).color, SColor(0xff010203));
        // The stand-in frame draws the empty scene without fault.
        panel->render(irr::core::rect<irr::s32>(0, 0, 320, 240));
    }
}

class CourseOnly : public NullProcedure {
public:
    CourseOnly() : NullProcedure(nullptr) {}
    Type getType() override { return DIRECT; }
};

CourseElement pointAt(const ChartPosition& own, double north, bool marked) {
    CourseElement c;
    c.position = Vector3df642ChartPosition(own, irr::core::vector3d<double>(0.0, 0.0, north));
    c.altitude = 1000.0;
    c.flag = marked;
    return c;
}

TEST_F(Map3DTest, TheCourseBoxNodeTakesTheProceduresSizeColourAndLastPlacement) {
    std::unique_ptr<Map3D> panel = create("terrain = 1\n");
    panel->view.getPosition() = ChartPosition{11.35, 47.26};
    panel->view.getAltitude() = 1000.0;
    CourseOnly procedure;
    procedure.checkCourse = true;
    procedure.positionTolerance = 15.24;
    procedure.courseList = {pointAt(panel->view.getPosition(), 0, false),
                            pointAt(panel->view.getPosition(), 1500, true)};
    panel->renderProcedure(&procedure);
    EXPECT_TRUE(panel->rectNode->getScale().equals(irr::core::vector3df(30.48f, 33.0f, 66.0f), 1e-4f));
    for (irr::u32 i = 0; i < panel->rectNode->getMaterialCount(); ++i) {
        const SMaterial& m = panel->rectNode->getMaterial(i);
        EXPECT_EQ(m.AmbientColor, SColor(ProcedureBoxes::kMarkedColor));
        EXPECT_EQ(m.DiffuseColor, m.AmbientColor);
        EXPECT_EQ(m.EmissiveColor, m.AmbientColor);
        EXPECT_EQ(m.SpecularColor, m.AmbientColor);
    }
    // Forward 0, 1000, the last point at 1500, then the backward box at 0 last.
    EXPECT_NEAR(panel->rectNode->getPosition().Z, 0.0f, 0.5f);
    EXPECT_NEAR(panel->rectNode->getPosition().Y, 1000.0f, 0.01f);
}

} // namespace

namespace {

TEST_F(Map3DTest, TheLabelSkinLeavesTheDrawersMaterialAsItFoundIt) {
    std::unique_ptr<Map3D> panel = create("terrain = 1\n");
    ASSERT_NE(panel->labelSkin, nullptr);
    Drawer2D* drawer = context->panelEnvironment().getDrawer();
    ASSERT_NE(drawer, nullptr);
    drawer->setMaterialType(irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    panel->labelSkin->drawStick({10, 10}, {10, 100}, 3, SColor(0xff00ff00));
    EXPECT_EQ(drawer->getMaterialType(), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    panel->labelSkin->drawBox({10, 10, 80, 30}, {0, 0, 320, 240}, SColor(0xff00ff00));
    EXPECT_EQ(drawer->getMaterialType(), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

} // namespace

}  // namespace test_Map3DScene
