// What the 3D view's scene holds besides camera and models: the terrain and
// course mesh nodes that follow the mesh hand-overs, the chart elements of the
// visible area with their labels, and the course boxes.
#include "map3d/Map3D.h"

#include "chart/render/Map3DElementWalk.h"
#include "chart/store/IChartElementSource.h"
#include "gui/draw/EngineCompat.h"
#include "map3d/Map3DFrameMath.h"
#include "map3d/ProcedureBoxes.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "terrain/TerrainManager.h"
#include "util/mathUtils.h"

#include <IMesh.h>
#include <IMeshBuffer.h>
#include <IMeshSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <SMesh.h>

using namespace irr;

namespace {
// The haze colour that hides the near terrain's edge.
constexpr u32 kFogColor = 0xffa46263;

template <class F>
void forEachNodeAndBufferMaterial(scene::ISceneNode* node, scene::IMesh* mesh, F f) {
    for (u32 i = 0; i < node->getMaterialCount(); ++i) f(node->getMaterial(i));
    if (mesh)
        for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) f(mesh->getMeshBuffer(i)->getMaterial());
}

// The one box node, placed, coloured and drawn at once for every box.
class RectNodeSink : public ProcedureBoxes::Sink {
public:
    explicit RectNodeSink(Map3D& panel) : panel(panel) {}
    void setSize(const core::vector3df& scale) override { panel.rectNode->setScale(scale); }
    void setColor(video::SColor color) override { panel.setRectNodeColor(color); }
    void place(const core::vector3df& at, float yaw) override { panel.renderRectNode(at, yaw); }

private:
    Map3D& panel;
};
} // namespace

void Map3D::setTerrainNodeMaterial(scene::ISceneNode* node, scene::IMesh* mesh) {
    if (!node) return;
    const s32 type = terrainMaterial;
    forEachNodeAndBufferMaterial(node, mesh, [type](video::SMaterial& m) {
        m.MaterialType = video::E_MATERIAL_TYPE(type);
        for (u32 l = 0; l < kMaterialTextureLayers; ++l) {
            m.TextureLayer[l].BilinearFilter = true;
            m.TextureLayer[l].TrilinearFilter = true;
        }
        m.AmbientColor = video::SColor(0xffffffff);
        m.DiffuseColor = video::SColor(0xffffffff);
        m.EmissiveColor = video::SColor(0);
        m.SpecularColor = video::SColor(0xffffffff);
        m.Shininess = 0.0f;
        m.Thickness = 1.0f;
        m.ZBuffer = video::ECFN_LESSEQUAL;
        m.AntiAliasing = video::EAAM_SIMPLE;
        m.ColorMask = video::ECP_ALL;
        m.ColorMaterial = video::ECM_NONE;
        m.BlendOperation = video::EBO_NONE;
        m.PolygonOffsetFactor = 0;
        m.PolygonOffsetDirection = video::EPO_FRONT;
        m.Wireframe = false;
        m.PointCloud = false;
        m.GouraudShading = true;
        m.Lighting = false;
        setDepthWrite(m, true);
        m.BackfaceCulling = true;
        m.FrontfaceCulling = false;
        m.FogEnable = true;
        m.NormalizeNormals = false;
        m.UseMipMaps = true;
    });
}

void Map3D::OnTerrainNodesDelete() { dropNode(terrainNode); }
void Map3D::OnWideTerrainNodesDelete() { dropNode(wideTerrainNode); }
void Map3D::OnProcedureNodesDelete() { dropNode(procedureNode); }

void Map3D::OnTerrainMeshExchanged() {
    TerrainManager* terrain = environment.terrainManager();
    if (!sceneMade || !terrain || !view.shownCategories.terrain) return;
    buildTerrainNode(terrain->getActiveMesh(), terrain->getActiveMeshPosition(),
                     terrain->getMaxTerrainElevationInVicinity(), terrain->getActiveMeshRadius());
}

void Map3D::OnWideTerrainMeshExchanged() {
    TerrainManager* terrain = environment.terrainManager();
    if (!sceneMade || !terrain || !view.shownCategories.terrain) return;
    buildWideTerrainNode(terrain->getActiveWideMesh(), terrain->getActiveWideMeshPosition());
}

void Map3D::buildTerrainNode(scene::IMesh* mesh, const ChartPosition& meshPosition, double maxElevation,
                             double radius) {
    // A node left over from a missed delete is replaced, never leaked into the scene.
    dropNode(terrainNode);
    maxTerrainElevation = maxElevation;
    terrainMeshPosition = meshPosition;
    if (!mesh) return;
    terrainNode = addModelNode(mesh);
    driver->setFog(video::SColor(kFogColor), video::EFT_FOG_LINEAR, f32(0.8 * radius), f32(0.99 * radius), 0.01f,
                   false, false);
    setTerrainNodeMaterial(terrainNode, mesh);
}

void Map3D::buildWideTerrainNode(scene::IMesh* mesh, const ChartPosition& meshPosition) {
    dropNode(wideTerrainNode);
    wideTerrainMeshPosition = meshPosition;
    if (!mesh) return;
    wideTerrainNode = addModelNode(mesh);
    setTerrainNodeMaterial(wideTerrainNode, mesh);
    // Behind everything: drawn on the far plane after the near terrain, tested
    // against the near terrain's depth but never writing its own, and not hazed.
    forEachNodeAndBufferMaterial(wideTerrainNode, mesh, [](video::SMaterial& m) {
        m.ZBuffer = video::ECFN_LESSEQUAL;
        setDepthWrite(m, false);
        m.FogEnable = false;
        m.BackfaceCulling = true;
    });
}

void Map3D::OnProcedureMeshExchanged() {
    ProcedureManager* plan = environment.procedureManager();
    if (!sceneMade || !plan || !plan->getActiveMesh()) return;
    dropNode(procedureNode);
    procedureMeshPosition = plan->getActiveMeshPosition();
    procedureMeshAltitude = plan->getActiveMeshAltitude();
    procedureNode = addModelNode(plan->getActiveMesh());
    for (u32 i = 0; i < procedureNode->getMaterialCount(); ++i) setCourseMeshMaterial(procedureNode->getMaterial(i));
}

void Map3D::setCourseMeshMaterial(video::SMaterial& m) const {
    m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = video::SColor(0xffffffff);
    m.ColorMaterial = video::ECM_DIFFUSE_AND_AMBIENT;
    setDepthWrite(m, true);
    m.BackfaceCulling = false;
    m.setTexture(0, whiteTexture);
    m.MaterialType = video::E_MATERIAL_TYPE(solidMaterial);
    m.Lighting = false;
}

void Map3D::drawMeshNode(scene::IMeshSceneNode* node, const ChartPosition& meshPosition, float height) {
    if (!node || !node->getMesh()) return;
    // Drawn directly with the node's placement: this engine draws nothing of a
    // node with a transparent material outside the scene manager's own pass.
    node->setPosition(ChartPosition2Vector3df(view.getPosition(), meshPosition, height));
    node->updateAbsolutePosition();
    driver->setTransform(video::ETS_WORLD, node->getAbsoluteTransformation());
    scene::IMesh* mesh = node->getMesh();
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        driver->setMaterial(i < node->getMaterialCount() ? node->getMaterial(i) : mesh->getMeshBuffer(i)->getMaterial());
        driver->drawMeshBuffer(mesh->getMeshBuffer(i));
    }
}

void Map3D::renderTerrain() {
    // The near terrain first, writing its depth; then the wide terrain on the
    // far plane, so that it fills only the pixels the near terrain left and
    // none of its pixels is shaded under the near terrain.
    drawMeshNode(terrainNode, terrainMeshPosition, 0.0f);
    const core::matrix4 projection = driver->getTransform(video::ETS_PROJECTION);
    driver->setTransform(video::ETS_PROJECTION, map3d::onFarPlane(projection));
    drawMeshNode(wideTerrainNode, wideTerrainMeshPosition, 0.0f);
    driver->setTransform(video::ETS_PROJECTION, projection);
}

double Map3D::renderChartElements() {
    double referenceHeight = maxTerrainElevation + 110.0;
    if (!chart) return referenceHeight;
    Map3DElementWalk walk(chartRenderers, chart, &view);
    const ChartPosition northWest{view.areaWest, view.areaNorth}, southEast{view.areaEast, view.areaSouth};
    // The leaves are found over the area as it is; the walk compares folded corners.
    const ChartPosition foldedNorthWest{Angle0to360(view.areaWest), Latitudinize(view.areaNorth)},
        foldedSouthEast{Angle0to360(view.areaEast), Latitudinize(view.areaSouth)};
    for (int leaf : chart->getOverlappingLeafes(northWest, southEast))
        walk.renderMapElements(leaf, &referenceHeight, foldedNorthWest, foldedSouthEast);
    return referenceHeight;
}

void Map3D::renderProcedure(IProcedure* procedure) {
    if (!procedure || !rectNode) return;
    RectNodeSink sink(*this);
    ProcedureBoxes boxes(sink, view.getPosition(), view.getAltitude(), procedureBoxSpacing);
    boxes.render(procedure->courseList,
                 ProcedureBoxes::boxSize(procedure->checkCourse, procedure->positionTolerance,
                                         procedure->checkAltitude, procedure->altitudeTolerance));
}

void Map3D::setRectNodeColor(video::SColor color) {
    for (u32 i = 0; i < rectNode->getMaterialCount(); ++i) {
        video::SMaterial& m = rectNode->getMaterial(i);
        m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = color;
    }
}

void Map3D::renderRectNode(const core::vector3df& at, float yaw) {
    rectNode->setPosition(at);
    rectNode->setRotation(core::vector3df(0.0f, yaw, 0.0f));
    view.renderNode(rectNode);
}

void Map3D::renderSceneContent() {
    renderTerrain();
    if (procedureNode) {
        drawMeshNode(procedureNode, procedureMeshPosition, procedureMeshAltitude);
    }
    view.clearLabels();
    renderChartElements();
    view.drawLabels();
    ProcedureManager* plan = environment.procedureManager();
    IProcedure* current = plan ? plan->getCurrentProcedure() : nullptr;
    if (!procedureNode && current && current->getType() != IProcedure::NULL_PROCEDURE) renderProcedure(current);
}
