#include "chart/render/SketchCanvas.h"

#include "chart/render/ChartLook.h"
#include "gui/draw/Drawer2D.h"

#include <IGUIFont.h>
#include <IVideoDriver.h>

namespace {

irr::gui::IGUIFont* skinFont(const ChartLook* look) { return look ? look->skinFont() : nullptr; }

} // namespace

void SketchCanvas::setMirroring(bool mirrorU, bool mirrorV) {
    if (look && look->drawer) look->drawer->setMirroring(mirrorU, mirrorV);
}

irr::core::dimension2d<int> SketchCanvas::textSize(const std::wstring& text) {
    irr::gui::IGUIFont* font = skinFont(look);
    if (!font) return {0, 0};
    irr::core::dimension2d<irr::u32> size = font->getDimension(text.c_str());
    return {int(size.Width), int(size.Height)};
}

void SketchCanvas::fillRectangle(irr::video::SColor color, const irr::core::rect<int>& box,
                                 const irr::core::rect<int>& clip) {
    if (look && look->driver) look->driver->draw2DRectangle(color, box, &clip);
}

void SketchCanvas::drawText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor color,
                            const irr::core::rect<int>& clip) {
    if (irr::gui::IGUIFont* font = skinFont(look)) font->draw(text.c_str(), box, color, true, true, &clip);
}
