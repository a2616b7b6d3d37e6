// The warm-up draws of the frames after the first: what later frames may draw
// for the first time, each drawn once at the step of the frame that draws it
// for real, so in the same driver state (material, texture, blending, vertex
// format, lights), but with every vertex off the panel's viewport or behind
// the camera, where the clipping leaves no pixel of it.
#include "map3d/Map3D.h"

#include "gui/draw/Drawer2D.h"
#include "map3d/Map3DLabelSkin.h"

#include <CMeshBuffer.h>
#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>
#include <IVideoDriver.h>

using namespace irr;

namespace map3dWarmUp {

// Pixels left of or above the viewport's edge where the 2D parts are drawn:
// farther than any part reaches across the edge.
constexpr s32 kOffside = 64;

// Draws the node at a place for the frame and puts it back.
void drawAt(Map3DView& view, scene::ISceneNode* node, const core::vector3df& at) {
    const core::vector3df kept = node->getPosition();
    node->setPosition(at);
    // A hidden node's animation leaves its placement alone: placed here.
    node->updateAbsolutePosition();
    view.renderNode(node);
    node->setPosition(kept);
    node->updateAbsolutePosition();
}

} // namespace map3dWarmUp

core::vector3df Map3D::behindCamera() const {
    const core::vector3df eye = camera->getAbsolutePosition();
    core::vector3df ahead = camera->getTarget() - eye;
    if (ahead.getLength() == 0.0f) ahead = core::vector3df(0.0f, 0.0f, 1.0f);
    ahead.normalize();
    return eye - ahead * camera->getFarValue();
}

void Map3D::warmUpLabelStick() {
    ++warmUpPartsDrawn;
    if (!labelSkin) return;
    using map3dWarmUp::kOffside;
    // In viewport coordinates, left of the viewport; the colours are the
    // vertices' and change no drawing state.
    labelSkin->drawStick(core::vector2d<s32>(-kOffside, 0), core::vector2d<s32>(-kOffside, kOffside), 2,
                         view.labelColor);
}

void Map3D::warmUpLabelBox() {
    ++warmUpPartsDrawn;
    if (!labelSkin) return;
    using map3dWarmUp::kOffside;
    // As the view draws it: in screen coordinates, cut at the panel's
    // viewport, and lying left of it.
    const core::rect<s32> panel = driver->getViewPort();
    const core::dimension2d<u32> target = driver->getCurrentRenderTargetSize();
    driver->setViewPort(core::rect<s32>(0, 0, s32(target.Width), s32(target.Height)));
    const core::vector2d<s32> corner = panel.UpperLeftCorner;
    labelSkin->drawBox(core::rect<s32>(corner.X - 2 * kOffside, corner.Y, corner.X - kOffside, corner.Y + kOffside / 2),
                       panel, view.labelColor);
    driver->setViewPort(panel);
}

void Map3D::warmUpCourse() {
    ++warmUpPartsDrawn;
    camera->updateAbsolutePosition();
    const core::vector3df away = behindCamera();
    // The boxes of a plan without a course mesh.
    map3dWarmUp::drawAt(view, rectNode, away);
    // A course mesh's state: its vertex format and material on one triangle.
    scene::SMeshBuffer triangle;
    for (const core::vector3df& p : {core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)})
        triangle.Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 1, 0), video::SColor(0xffffffff), {0, 0}));
    for (u16 i : {0, 1, 2}) triangle.Indices.push_back(i);
    setCourseMeshMaterial(triangle.Material);
    core::matrix4 world;
    world.setTranslation(away);
    driver->setTransform(video::ETS_WORLD, world);
    driver->setMaterial(triangle.Material);
    driver->drawMeshBuffer(&triangle);
}

void Map3D::warmUpTrafficAndModel() {
    ++warmUpPartsDrawn;
    using map3dWarmUp::kOffside;
    camera->updateAbsolutePosition();
    const core::vector3df away = behindCamera();
    // A traffic target: its model, then its symbol left of the viewport.
    map3dWarmUp::drawAt(view, trafficNode, away);
    drawer->setColor(video::SColor(kTrafficColor));
    drawer->draw(trafficTexture, core::vector2d<s32>(-kOffside, -kOffside), core::dimension2d<s32>(16, 16), 0.0f,
                 core::vector2df(0.5f, 0.5f));
    drawer->setColor(video::SColor(0xffffffff));
    // The own-ship model, which only the chase view draws.
    if (viewMode != 0) map3dWarmUp::drawAt(view, planeNode, away);
}
