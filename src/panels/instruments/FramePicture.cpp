/*
 * Keeps one frame as a picture in a render target texture and copies it to the screen. Each draw
 * compares frame, size and tint with what the picture holds; build redraws it on a difference, and
 * the copy then runs with filtering off. Where no picture can be used, the frame is drawn
 * directly. The viewport and the drawer's colour and material type are put back after use, since
 * other drawing shares them.
 */
#include "panels/instruments/FramePicture.h"

#include "gui/draw/FrameTarget.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"
#include "panels/SharedRenderTargets.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/GaugeLayers.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <string>

using namespace irr;

namespace {
const video::SColor kWhite(255, 255, 255, 255);
// The 2D drawer's own filtering, which the copies step out of.
constexpr int kDrawerAnisotropy = 16;
int pictureCounter = 0;  // keeps the pictures' texture names apart
}  // namespace

FramePicture::FramePicture(PanelEnvironment& environment) : environment(environment) {}

FramePicture::~FramePicture() { release(); }

bool FramePicture::mirrorsTargets() const {
    return environment.renderTargets() && environment.renderTargets()->shallMirrorRTTsVertically();
}

void FramePicture::release() {
    // Clearing the pointer afterwards makes a second release harmless and tells build to create a
    // new texture.
    if (target) environment.getIrrlichtDevice()->getVideoDriver()->removeTexture(target);
    target = nullptr;
}

void FramePicture::draw(ButtonTexture* frame, const core::rect<s32>& rect, video::SColor colour) {
    if (!frame) return;
    const core::dimension2d<s32> wanted(rect.getWidth(), rect.getHeight());
    if (!GaugeLayers::areShortcutsEnabled() || !frame->getTexture() || wanted.Width <= 0 || wanted.Height <= 0) {
        frame->drawButton(rect, nullptr, &colour, false);
        return;
    }
    // The position is not compared, so a frame that only moves is copied again without a rebuild.
    const bool current = target && drawnFrame == frame && size == wanted && tint == colour;
    if (!current && !build(frame, wanted, colour)) {
        frame->drawButton(rect, nullptr, &colour, false);
        return;
    }
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    Drawer2D* drawer = environment.getDrawer();
    const core::rect<s32> saved = driver->getViewPort();
    setViewportToScreen(driver);
    const video::SColor before = drawer->getColor(0);
    drawer->setFiltering(false, false, 0);
    // The tint is already in the picture; a coloured copy would apply it twice.
    drawer->setColor(kWhite);
    copyPictureParts(drawer, mesh, target, parts, size, rect.UpperLeftCorner, mirrorsTargets());
    drawer->setFiltering(true, true, kDrawerAnisotropy);
    drawer->setColor(before);
    driver->setViewPort(saved);
}

bool FramePicture::build(ButtonTexture* frame, core::dimension2d<s32> wanted, video::SColor colour) {
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    Drawer2D* drawer = environment.getDrawer();
    const core::dimension2d<u32> texels(static_cast<u32>(wanted.Width), static_cast<u32>(wanted.Height));
    // A texture of the right size is kept when only the frame or the tint changes, and is just
    // drawn over.
    if (target && target->getSize() != texels) release();
    if (!target) {
        // The driver finds textures by name, so each picture needs its own.
        const std::string name = "framePicture" + std::to_string(++pictureCounter);
        target = driver->addRenderTargetTexture(texels, name.c_str(), video::ECF_A8R8G8B8);
        // draw then falls back to the direct way, and because target is still null the next draw
        // tries again.
        if (!target) return false;
    }
    drawnFrame = frame;
    size = wanted;
    tint = colour;
    // The frame's filtered texels themselves, colour and coverage, unblended:
    // copying them later blends exactly what the direct drawing would.
    const core::rect<s32> saved = driver->getViewPort();
    // Clearing to transparent removes the previous picture and leaves texels the frame does not
    // cover without coverage.
    driver->setRenderTarget(target, true, true, video::SColor(0, 0, 0, 0));
    driver->setViewPort(core::rect<s32>(0, 0, wanted.Width, wanted.Height));
    const video::E_MATERIAL_TYPE type = drawer->getMaterialType();
    drawer->setMaterialType(video::EMT_SOLID);
    frame->drawButton(core::rect<s32>(0, 0, wanted.Width, wanted.Height), nullptr, &colour, false);
    drawer->setMaterialType(type);
    returnToFrameTarget(driver, saved);
    ++builds;
    // Found anew after every build, because the parts depend on the picture's contents and size;
    // draw passes them to the copy.
    parts = findPictureParts(target, size, mirrorsTargets());
    return true;
}
