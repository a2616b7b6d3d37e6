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

ChartCanvas::Filtering ChartCanvas::filtering() const {
    Drawer2D* d = drawer();
    if (!d) return {};
    const irr::video::SMaterialLayer& layer = d->getQuadMaterial().TextureLayer[0];
    return {layer.BilinearFilter, layer.TrilinearFilter, layer.AnisotropicFilter};
}

void ChartCanvas::setFiltering(const Filtering& f) {
    if (Drawer2D* d = drawer()) d->setFiltering(f.bilinear, f.trilinear, f.anisotropic);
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

bool ChartCanvas::beginBatch(int anisotropy) {
    Drawer2D* d = drawer();
    if (!d) return false;
    sendBatch();
    gathering = true;
    textAnisotropy = anisotropy;
    const bool was = d->isQuadBatching();
    if (!was) d->beginQuadBatch();
    return was;
}

void ChartCanvas::endBatch(bool wasBatching) {
    Drawer2D* d = drawer();
    if (!d) return;
    sendBatch();
    gathering = false;
    if (!wasBatching) d->endQuadBatch();
}

void ChartCanvas::sendBatch() {
    Drawer2D* d = drawer();
    if (d) d->flushQuadBatch();
    if (texts.empty() || !textFont || !d || !look->driver) return;
    // Cut as the font's own draw cuts: at the viewport and the clip.
    irr::core::rect<int> target = look->driver->getViewPort();
    if (textClipped) target.clipAgainst(textClip);
    if (target.getWidth() > 0 && target.getHeight() > 0)
        texts.draw(*textFont,
                   irr::core::vector2d<irr::f32>(-float(target.UpperLeftCorner.X), -float(target.UpperLeftCorner.Y)),
                   target, textAnisotropy);
    texts.clear();
}

void ChartCanvas::drawPart(irr::video::ITexture* texture, const irr::core::rect<irr::f32>& uv,
                           irr::core::vector2d<int> position, irr::core::dimension2d<int> size, float rotation,
                           irr::core::vector2d<float> pivot) {
    Drawer2D* d = drawer();
    if (!d) return;
    const irr::core::vector2d<irr::f32> tc[4] = {uv.UpperLeftCorner,
                                                 {uv.LowerRightCorner.X, uv.UpperLeftCorner.Y},
                                                 {uv.UpperLeftCorner.X, uv.LowerRightCorner.Y},
                                                 uv.LowerRightCorner};
    d->draw(texture, irr::core::vector2d<irr::f32>(float(position.X), float(position.Y)),
            irr::core::dimension2d<irr::f32>(float(size.Width), float(size.Height)), rotation, pivot, tc);
}

void ChartCanvas::drawStretchedPart(irr::video::ITexture* texture, const irr::core::rect<irr::f32>& uv,
                                    const irr::core::rect<int>& dest, const irr::core::rect<int>* clip,
                                    const irr::core::rect<irr::f32>& shown) {
    Drawer2D* d = drawer();
    if (!d) return;
    // The same part of the texture coordinates and of the screen rectangle.
    auto part = [&shown](const irr::core::rect<irr::f32>& r) {
        const irr::f32 w = r.getWidth(), h = r.getHeight();
        return irr::core::rect<irr::f32>(
            r.UpperLeftCorner.X + w * shown.UpperLeftCorner.X, r.UpperLeftCorner.Y + h * shown.UpperLeftCorner.Y,
            r.UpperLeftCorner.X + w * shown.LowerRightCorner.X, r.UpperLeftCorner.Y + h * shown.LowerRightCorner.Y);
    };
    const irr::core::rect<irr::f32> screen(float(dest.UpperLeftCorner.X), float(dest.UpperLeftCorner.Y),
                                           float(dest.LowerRightCorner.X), float(dest.LowerRightCorner.Y));
    d->drawPart(texture, part(uv), part(screen), clip);
}

void ChartCanvas::drawText(FlexibleFont* font, const std::wstring& text, const irr::core::rect<int>& rect,
                           irr::video::SColor color, bool hcenter, bool vcenter, const irr::core::rect<int>* clip) {
    if (gathering && font) {
        if (font != textFont || (clip != nullptr) != textClipped || (clip && *clip != textClip)) {
            sendBatch();
            textFont = font;
            textClipped = clip != nullptr;
            if (clip) textClip = *clip;
        }
        texts.add(*font, text.c_str(), rect, color, hcenter, vcenter);
        return;
    }
    // The font draws past the drawer: the quads gathered so far go first.
    if (Drawer2D* d = drawer()) d->flushQuadBatch();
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
