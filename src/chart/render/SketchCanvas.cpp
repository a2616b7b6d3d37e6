#include "chart/render/SketchCanvas.h"

#include "core/Context.h"
#include "gui/draw/Drawer2D.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

namespace {

irr::gui::IGUIFont* skinFont(Context* context) {
    if (!context || !context->getIrrlichtDevice()) return nullptr;
    irr::gui::IGUISkin* skin = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin();
    return skin ? skin->getFont() : nullptr;
}

} // namespace

void SketchCanvas::setMirroring(bool mirrorU, bool mirrorV) {
    if (context && context->getDrawer()) context->getDrawer()->setMirroring(mirrorU, mirrorV);
}

irr::core::dimension2d<int> SketchCanvas::textSize(const std::wstring& text) {
    irr::gui::IGUIFont* font = skinFont(context);
    if (!font) return {0, 0};
    irr::core::dimension2d<irr::u32> size = font->getDimension(text.c_str());
    return {int(size.Width), int(size.Height)};
}

void SketchCanvas::fillRectangle(irr::video::SColor color, const irr::core::rect<int>& box,
                                 const irr::core::rect<int>& clip) {
    if (context && context->getIrrlichtDevice()) context->getIrrlichtDevice()->getVideoDriver()->draw2DRectangle(color, box, &clip);
}

void SketchCanvas::drawText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor color,
                            const irr::core::rect<int>& clip) {
    if (irr::gui::IGUIFont* font = skinFont(context)) font->draw(text.c_str(), box, color, true, true, &clip);
}
