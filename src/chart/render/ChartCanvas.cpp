#include "chart/render/ChartCanvas.h"

#include "chart/render/ChartLook.h"
#include "gui/draw/FlexibleFont.h"

Drawer2D* ChartCanvas::drawer() const { return look ? look->drawer : nullptr; }

int ChartCanvas::anisotropy() const {
    Drawer2D* d = drawer();
    return d ? d->getAnisotropy() : 0;
}

void ChartCanvas::setAnisotropy(int anisotropic) {
    if (Drawer2D* d = drawer()) d->setAnisotropy(anisotropic);
}

void ChartCanvas::setColor(irr::video::SColor color) {
    if (Drawer2D* d = drawer()) d->setColor(color);
}

void ChartCanvas::setTextureWrap(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v) {
    if (Drawer2D* d = drawer()) d->setTextureWrap(u, v);
}

void ChartCanvas::draw(irr::video::ITexture* texture, irr::core::vector2d<int> position,
                       irr::core::dimension2d<int> size, float rotation, irr::core::vector2d<float> pivot) {
    if (Drawer2D* d = drawer()) d->draw(texture, position, size, rotation, pivot);
}

void ChartCanvas::drawStretched(irr::video::ITexture* texture, const irr::core::rect<int>& dest,
                                const irr::core::rect<int>* clip) {
    if (Drawer2D* d = drawer()) d->draw(texture, dest, clip);
}

void ChartCanvas::drawText(FlexibleFont* font, const std::wstring& text, const irr::core::rect<int>& rect,
                           irr::video::SColor color, bool hcenter, bool vcenter, const irr::core::rect<int>* clip) {
    if (font) font->draw(text.c_str(), rect, color, hcenter, vcenter, clip);
}

void ChartCanvas::drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                           int width, float pivot) {
    if (Drawer2D* d = drawer()) d->drawLine(texture, from, to, width, pivot);
}

void ChartCanvas::drawPolygon(const Drawer2D::PointList& points, irr::video::SColor color, float width, float uScale,
                              irr::video::ITexture* texture, bool closed, float offset, bool continuous) {
    if (Drawer2D* d = drawer()) d->drawPolygon(points, color, width, uScale, texture, closed, offset, continuous);
}
