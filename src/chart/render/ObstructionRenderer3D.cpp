// Obstacles in the 3D view: one shared mast node, scaled to each obstacle,
// coloured by its clearance and drawn where it stands, then hidden again.
#include "chart/render/ObstructionRenderer.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/render/ChartLook.h"
#include "chart/view/Map3DView.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <IMeshSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

namespace {
} // namespace

void ObstructionRenderer::createMastNode() {
    if (!look->driver || !look->scene || !look->mesh) return;
    driver = look->driver;
    irr::scene::IMesh* mesh = look->mesh(look->getPath("media/obstruction.b3d"));
    if (!mesh) return;
    node = look->scene->addMeshSceneNode(mesh, nullptr, -1);
    if (!node) return;
    const irr::video::E_MATERIAL_TYPE alpha = look->alphaMaterial;
    for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
        irr::video::SMaterial& material = node->getMaterial(i);
        material.MaterialType = alpha;
        material.AmbientColor = irr::video::SColor(0xff808080);
        material.DiffuseColor = irr::video::SColor(0xffffffff);
        material.EmissiveColor = irr::video::SColor(0xff000000);
        material.SpecularColor = irr::video::SColor(0xff000000);
        material.Lighting = true;
        material.BackfaceCulling = false;
        material.ColorMaterial = irr::video::ECM_NONE;
        // Clamped to the edge, so the symbol's border never wraps round onto the mast.
        for (irr::video::SMaterialLayer& layer : material.TextureLayer) {
            layer.TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
            layer.TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
        }
    }
    node->setVisible(false);
}

ObstructionRenderer::~ObstructionRenderer() {
    if (node) node->remove();
}

void ObstructionRenderer::setColor3D(irr::video::SColor colour) {
    if (!node) return;
    for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
        irr::video::SMaterial& material = node->getMaterial(i);
        material.AmbientColor = material.DiffuseColor = material.EmissiveColor = material.SpecularColor = colour;
    }
}

void ObstructionRenderer::render3D(IChartElement* element, Map3DView* map, int) {
    const auto& obstacle = *static_cast<ObstructionElement*>(element);
    const Map3DCategories& shown = map->shownCategories;
    if (!shown.terrain) return;
    const double clearance = map->getAltitude() / kMetresPerFoot - obstacle.msl;
    if (!shown.lowObstacles && clearance > kClearanceLimitFeet) return;
    const double distance = calcDistance2(map->getPosition(), obstacle.position);
    if (!(distance < map->viewRange)) return;

    // A mast without a usable height reaches from sea level to its top.
    const double height = (obstacle.agl > kModelHeightFromAGL ? obstacle.agl : obstacle.msl) * kMetresPerFoot;
    const double width = std::min(height, kModelWidthLimit);
    const double below = kMetresPerFoot * clearance;
    // Written so that a mast of no size right at the own ship (0 / 0) is not drawn either.
    if (!(width * height / (distance * distance + below * below) >= kSmallestApparentSize)) return;
    if (!node) return;

    node->setScale(irr::core::vector3df(float(width), float(height), float(width)));
    node->setVisible(true);
    irr::video::ITexture* texture = symbolOf(obstacle);
    for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) node->getMaterial(i).setTexture(0, texture);
    setColor3D(calcColor(below));

    const irr::core::vector3df base =
        ChartPosition2Vector3df(map->getPosition(), obstacle.position, float(obstacle.msl * kMetresPerFoot - height));
    if (!obstacle.group) {
        node->setPosition(base);
        drawMast3D();
    } else {
        for (float dx : {float(width / 2), float(-width / 2)}) {
            node->setPosition(base + irr::core::vector3df(dx, 0.0f, 0.0f));
            drawMast3D();
        }
    }
    node->setVisible(false);
}

void ObstructionRenderer::drawMast3D() {
    node->updateAbsolutePosition();
    driver->setTransform(irr::video::ETS_WORLD, node->getAbsoluteTransformation());
    irr::scene::IMesh* mesh = node->getMesh();
    for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        driver->setMaterial(node->getMaterial(i));
        driver->drawMeshBuffer(mesh->getMeshBuffer(i));
    }
}
