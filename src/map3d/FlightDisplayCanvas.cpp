#include "map3d/FlightDisplayCanvas.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

namespace {

Drawer2D* drawerOf(PanelEnvironment* environment) { return environment ? environment->getDrawer() : nullptr; }

FlexibleFont* fontOf(PanelEnvironment* environment) { return environment ? environment->panelFont() : nullptr; }

gui::IGUIFont* skinFontOf(PanelEnvironment* environment) {
    IrrlichtDevice* device = environment ? environment->getIrrlichtDevice() : nullptr;
    gui::IGUIEnvironment* gui = device ? device->getGUIEnvironment() : nullptr;
    gui::IGUISkin* skin = gui ? gui->getSkin() : nullptr;
    return skin ? skin->getFont() : nullptr;
}

// Whether texels x texels of texture reach the screen over at least as many pixels in each axis.
bool magnified(video::ITexture* texture, double texelsX, double texelsY, double pixelsX, double pixelsY) {
    if (!texture) return true;
    const core::dimension2d<u32> size = texture->getOriginalSize();
    return pixelsX >= texelsX * size.Width && pixelsY >= texelsY * size.Height;
}

} // namespace

void FlightDisplayCanvas::filterFor(bool magnifiedOnly) {
    // Anisotropic filtering acts only where a texture is shrunk, and there it
    // costs the software rasterizer most of the overlay's frame: a texture
    // drawn at least at its own size looks the same without it.
    if (keptAnisotropy < 0) return;
    if (Drawer2D* d = drawerOf(environment)) d->setAnisotropy(magnifiedOnly ? 0 : keptAnisotropy);
}

void FlightDisplayCanvas::beginOverlay() {
    IrrlichtDevice* device = environment ? environment->getIrrlichtDevice() : nullptr;
    if (video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr) {
        const core::dimension2d<u32> screen = driver->getScreenSize();
        driver->setViewPort(core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)));
    }
    if (Drawer2D* d = drawerOf(environment)) {
        d->setAutoResetTransformEnabled(false);
        // Runs of one material go as one draw (see filterFor for the other cut).
        keptAnisotropy = d->getAnisotropy();
        d->beginQuadBatch();
    }
}

void FlightDisplayCanvas::flushQuads() {
    if (Drawer2D* d = drawerOf(environment)) d->flushQuadBatch();
}

void FlightDisplayCanvas::endOverlay() {
    if (Drawer2D* d = drawerOf(environment)) {
        d->endQuadBatch();
        d->setAnisotropy(keptAnisotropy);
        keptAnisotropy = -1;
        d->setAutoResetTransformEnabled(true);
        d->reset2DTransforms();
    }
}

void FlightDisplayCanvas::setColor(video::SColor color) {
    if (Drawer2D* d = drawerOf(environment)) d->setColor(color);
}

void FlightDisplayCanvas::setClamping(bool clamp) {
    const video::E_TEXTURE_CLAMP mode = clamp ? video::ETC_CLAMP_TO_EDGE : video::ETC_REPEAT;
    if (Drawer2D* d = drawerOf(environment)) d->setTextureWrap(mode, mode);
}

void FlightDisplayCanvas::setMirroring(bool mirrorU, bool mirrorV) {
    if (Drawer2D* d = drawerOf(environment)) d->setMirroring(mirrorU, mirrorV);
}

void FlightDisplayCanvas::setMaterialType(video::E_MATERIAL_TYPE type) {
    if (Drawer2D* d = drawerOf(environment)) d->setMaterialType(type);
}

void FlightDisplayCanvas::draw(video::ITexture* texture, core::vector2d<int> position, core::dimension2d<int> size,
                               float rotation, core::vector2d<float> pivot) {
    filterFor(magnified(texture, 1.0, 1.0, size.Width, size.Height));
    if (Drawer2D* d = drawerOf(environment)) d->draw(texture, position, size, rotation, pivot);
}

void FlightDisplayCanvas::drawStretched(video::ITexture* texture, const core::rect<int>& dest,
                                        const core::rect<int>* clip) {
    filterFor(magnified(texture, 1.0, 1.0, dest.getWidth(), dest.getHeight()));
    if (Drawer2D* d = drawerOf(environment)) d->draw(texture, dest, clip);
}

void FlightDisplayCanvas::drawLine(video::ITexture* texture, core::vector2d<int> from, core::vector2d<int> to,
                                   int thickness, float softness) {
    filterFor(false);
    if (Drawer2D* d = drawerOf(environment)) d->drawLine(texture, from, to, thickness, softness);
}

void FlightDisplayCanvas::drawBox(ButtonTexture* pane, const core::rect<int>& box, const core::rect<int>* clip,
                                  video::SColor tint) {
    if (!pane) return;
    // The corners' texels over the border, and the middle's over the rest.
    const double corner = pane->getCornerFactor(), border = pane->getBorder(box);
    filterFor(magnified(pane->getTexture(), corner, corner, border, border) &&
              magnified(pane->getTexture(), 1.0 - 2.0 * corner, 1.0 - 2.0 * corner, box.getWidth() - 2.0 * border,
                        box.getHeight() - 2.0 * border));
    pane->drawButton(box, clip, &tint, false);
}

core::dimension2d<int> FlightDisplayCanvas::skinTextSize(const std::wstring& text) {
    gui::IGUIFont* font = skinFontOf(environment);
    if (!font) return {0, 0};
    const core::dimension2d<u32> size = font->getDimension(text.c_str());
    return {int(size.Width), int(size.Height)};
}

void FlightDisplayCanvas::drawSkinText(const std::wstring& text, const core::rect<int>& box, video::SColor color,
                                       bool hcenter, bool vcenter, const core::rect<int>* clip) {
    flushQuads();
    if (gui::IGUIFont* font = skinFontOf(environment)) font->draw(text.c_str(), box, color, hcenter, vcenter, clip);
}

core::vector2d<float> FlightDisplayCanvas::fontScale() {
    FlexibleFont* font = fontOf(environment);
    return font ? font->getDefaultScale() : core::vector2d<float>(1.0f, 1.0f);
}

void FlightDisplayCanvas::setFontScale(core::vector2d<float> scale) {
    if (FlexibleFont* font = fontOf(environment)) font->setDefaultScale(scale);
}

core::dimension2d<int> FlightDisplayCanvas::fontTextSize(const std::wstring& text) {
    FlexibleFont* font = fontOf(environment);
    if (!font) return {0, 0};
    const core::dimension2d<u32> size = font->getDimension(text.c_str());
    return {int(size.Width), int(size.Height)};
}

void FlightDisplayCanvas::drawFontText(const std::wstring& text, const core::rect<int>& box, video::SColor color,
                                       bool hcenter, bool vcenter, const core::rect<int>* clip) {
    flushQuads();
    if (FlexibleFont* font = fontOf(environment)) font->draw(text.c_str(), box, color, hcenter, vcenter, clip);
}

float FlightDisplayCanvas::optimalFontScale(const std::wstring& text, core::dimension2d<int> box) {
    FlexibleFont* font = fontOf(environment);
    if (!font || box.Width <= 0 || box.Height <= 0) return 1.0f;
    return font->calculateOptimalScale(text.c_str(), core::dimension2d<u32>(u32(box.Width), u32(box.Height)));
}
