#include "map3d/FlightDisplayCanvas.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextDrawRecorder.h"
#include "gui/draw/TextPictures.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"
#include "util/angles.h"

#include <IGUIEnvironment.h>
#include <IImage.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace irr;

namespace {

Drawer2D* drawerOf(PanelEnvironment* environment) { return environment ? environment->getDrawer() : nullptr; }

// One sample per pixel for the drawer's quads while it lives (when `single`),
// the drawer's own setting back afterwards.
class SingleSampled : public ScopedDrawerSwitch<&Drawer2D::isMultisampling, &Drawer2D::setMultisampling> {
public:
    explicit SingleSampled(Drawer2D* drawer, bool single = true) : ScopedDrawerSwitch(single ? drawer : nullptr, false) {}
};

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

video::IVideoDriver* driverOf(PanelEnvironment* environment) {
    IrrlichtDevice* device = environment ? environment->getIrrlichtDevice() : nullptr;
    return device ? device->getVideoDriver() : nullptr;
}

// The texels a draw's filtering may reach past the visible ones: one for the
// bilinear filter of the image itself, and room for the smaller mipmaps of a
// texture drawn shrunk by `shrink` (texels per pixel).
f32 filterReach(double shrink) { return f32(2.0 + 4.0 * std::max(1.0, shrink)); }

// The texels per pixel of a texture over a quad of the size (at least 0).
double shrinkOf(video::ITexture* texture, double pixelsX, double pixelsY) {
    if (!texture || pixelsX <= 0.0 || pixelsY <= 0.0) return 1.0;
    const core::dimension2d<u32> size = texture->getOriginalSize();
    return std::max(size.Width / pixelsX, size.Height / pixelsY);
}

// One colour times another, as the fixed pipeline's modulation gives it in 8 bits.
u32 modulate(u32 a, u32 b) { return (a * b + 127) / 255; }

} // namespace

FlightDisplayCanvas::FlightDisplayCanvas(PanelEnvironment* environment) : environment(environment) {}

FlightDisplayCanvas::~FlightDisplayCanvas() = default;

const FlightDisplayTexels& FlightDisplayCanvas::texelsOf(video::ITexture* texture) {
    static const FlightDisplayTexels unknown;
    if (!texture) return unknown;
    KnownTexels& known = knownTexels[texture];
    // The name too: a texture removed and another made at the same address.
    const io::path& name = texture->getName().getPath();
    if (known.name != name || known.name.empty()) {
        known.name = name;
        known.texels = FlightDisplayTexels();
        video::IVideoDriver* driver = driverOf(environment);
        if (video::IImage* image = driver && !name.empty() ? driver->createImageFromFile(name) : nullptr) {
            known.texels = FlightDisplayTexels(*image);
            image->drop();
        }
    }
    return known.texels;
}

void FlightDisplayCanvas::beginOverlay() {
    IrrlichtDevice* device = environment ? environment->getIrrlichtDevice() : nullptr;
    if (video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr) {
        const core::dimension2d<u32> screen = driver->getScreenSize();
        driver->setViewPort(core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)));
    }
    if (Drawer2D* d = drawerOf(environment)) {
        d->setAutoResetTransformEnabled(false);
        // Runs of one material go as one draw. Anisotropic filtering off:
        // every quad of the overlay lies flat on the screen, where it differs
        // from trilinear filtering only on a texture shrunk more one way than
        // the other (a thin line's rounded ends), and it costs the software
        // rasterizer several times a plain draw.
        keptAnisotropy = d->getAnisotropy();
        d->setAnisotropy(0);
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
    mirroredU = mirroredU != mirrorU;
    mirroredV = mirroredV != mirrorV;
    if (Drawer2D* d = drawerOf(environment)) d->setMirroring(mirrorU, mirrorV);
}

void FlightDisplayCanvas::setMaterialType(video::E_MATERIAL_TYPE type) {
    if (Drawer2D* d = drawerOf(environment)) d->setMaterialType(type);
}

void FlightDisplayCanvas::draw(video::ITexture* texture, core::vector2d<int> position, core::dimension2d<int> size,
                               float rotation, core::vector2d<float> pivot) {
    drawVisible(texture, core::vector2d<f32>(f32(position.X), f32(position.Y)),
                core::dimension2d<f32>(f32(size.Width), f32(size.Height)), rotation, pivot);
}

void FlightDisplayCanvas::drawVisible(video::ITexture* texture, core::vector2d<f32> position,
                                      core::dimension2d<f32> size, f32 rotation, core::vector2d<f32> pivot) {
    if (!drawerOf(environment)) return;
    // Only the part of the quad over visible texels: the same mapping of
    // texels to pixels, less of the quad to fill. A thin shape spread over a
    // large texture (the bank scale's arc) goes in pieces that follow it.
    const FlightDisplayTexels& texels = texelsOf(texture);
    if (texels.size.Width > 0 && texels.visible.getArea() == 0) return; // nothing to see
    const f32 reach = filterReach(shrinkOf(texture, size.Width, size.Height));
    const core::rect<f32> uv = texels.visibleCoordinates(reach);
    // Where the visible texels and the filter's reach round them stay inside
    // the texture, every outer edge of the quad (or of its pieces) runs
    // through transparent texels, and a pixel there shows nothing however
    // many samples it has: one sample per pixel then.
    const bool edgesTransparent = texels.size.Width > 0 && uv.UpperLeftCorner.X > 0.0f &&
                                  uv.UpperLeftCorner.Y > 0.0f && uv.LowerRightCorner.X < 1.0f &&
                                  uv.LowerRightCorner.Y < 1.0f;
    const SingleSampled sampling(drawerOf(environment), edgesTransparent);
    const std::vector<core::rect<s32>>& pieces = texels.visiblePieces(s32(std::ceil(reach)));
    long long piecesArea = 0;
    for (const core::rect<s32>& piece : pieces) piecesArea += piece.getArea();
    const f32 wholeArea = uv.getArea() * f32(texels.size.Width) * f32(texels.size.Height);
    // Pieces pay only where they leave out much of the whole: each is a quad to set up.
    if (pieces.size() > 1 && f32(piecesArea) < kPiecesShare * wholeArea) {
        const f32 tw = f32(texels.size.Width), th = f32(texels.size.Height);
        for (const core::rect<s32>& piece : pieces)
            drawQuadPart(texture, position, size, rotation, pivot,
                         core::rect<f32>(f32(piece.UpperLeftCorner.X) / tw, f32(piece.UpperLeftCorner.Y) / th,
                                         f32(piece.LowerRightCorner.X) / tw, f32(piece.LowerRightCorner.Y) / th));
    } else {
        drawQuadPart(texture, position, size, rotation, pivot, uv);
    }
}

void FlightDisplayCanvas::drawQuadPart(video::ITexture* texture, core::vector2d<f32> position,
                                       core::dimension2d<f32> size, f32 rotation, core::vector2d<f32> pivot,
                                       const core::rect<f32>& uv) {
    Drawer2D* d = drawerOf(environment);
    if (!d) return;
    // The part is found in the texture and taken to the quad through the mirroring.
    const core::rect<f32> q(mirroredU ? 1.0f - uv.LowerRightCorner.X : uv.UpperLeftCorner.X,
                            mirroredV ? 1.0f - uv.LowerRightCorner.Y : uv.UpperLeftCorner.Y,
                            mirroredU ? 1.0f - uv.UpperLeftCorner.X : uv.LowerRightCorner.X,
                            mirroredV ? 1.0f - uv.UpperLeftCorner.Y : uv.LowerRightCorner.Y);
    const f32 qw = q.getWidth(), qh = q.getHeight();
    if (qw <= 0.0f || qh <= 0.0f) return;
    auto coordinate = [&](f32 x, f32 y) {
        return core::vector2d<f32>(mirroredU ? 1.0f - x : x, mirroredV ? 1.0f - y : y);
    };
    const core::vector2d<f32> tc[4] = {coordinate(q.UpperLeftCorner.X, q.UpperLeftCorner.Y),
                                       coordinate(q.LowerRightCorner.X, q.UpperLeftCorner.Y),
                                       coordinate(q.UpperLeftCorner.X, q.LowerRightCorner.Y),
                                       coordinate(q.LowerRightCorner.X, q.LowerRightCorner.Y)};
    d->draw(texture, position, core::dimension2d<f32>(size.Width * qw, size.Height * qh), rotation,
            core::vector2d<f32>((pivot.X - q.UpperLeftCorner.X) / qw, (pivot.Y - q.UpperLeftCorner.Y) / qh), tc);
}

void FlightDisplayCanvas::drawStretched(video::ITexture* texture, const core::rect<int>& dest,
                                        const core::rect<int>* clip) {
    Drawer2D* d = drawerOf(environment);
    if (!d) return;
    if (mirroredU || mirroredV) {
        d->draw(texture, dest, clip);
        return;
    }
    // The part over visible texels, cut at the clip by moving its corners
    // (so it joins the batch), with the clamping of a cut at the viewport.
    // One sample per pixel: the quad's edges lie on dest's and the clip's
    // whole pixels, or inside the transparent texels round the visible ones.
    const FlightDisplayTexels& texels = texelsOf(texture);
    if (texels.size.Width > 0 && texels.visible.getArea() == 0) return;
    const SingleSampled sampling(d);
    const f32 w = f32(dest.getWidth()), h = f32(dest.getHeight());
    const core::rect<f32> uv = texels.visibleCoordinates(filterReach(shrinkOf(texture, w, h)));
    const core::rect<f32> part(f32(dest.UpperLeftCorner.X) + w * uv.UpperLeftCorner.X,
                               f32(dest.UpperLeftCorner.Y) + h * uv.UpperLeftCorner.Y,
                               f32(dest.UpperLeftCorner.X) + w * uv.LowerRightCorner.X,
                               f32(dest.UpperLeftCorner.Y) + h * uv.LowerRightCorner.Y);
    if (!clip) {
        d->drawPart(texture, uv, part, nullptr);
        return;
    }
    const video::SMaterialLayer& layer = d->getQuadMaterial().TextureLayer[0];
    const video::E_TEXTURE_CLAMP wrapU = video::E_TEXTURE_CLAMP(layer.TextureWrapU),
                                 wrapV = video::E_TEXTURE_CLAMP(layer.TextureWrapV);
    d->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    d->drawPart(texture, uv, part, clip);
    d->setTextureWrap(wrapU, wrapV);
}

void FlightDisplayCanvas::drawLine(video::ITexture* texture, core::vector2d<int> from, core::vector2d<int> to,
                                   int thickness, float softness) {
    // The band the drawer's line is, turned as the drawer turns it, over
    // the line texture's visible rows only.
    if (from == to) return;
    const core::vector2d<f32> start(f32(from.X), f32(from.Y)), d = core::vector2d<f32>(f32(to.X), f32(to.Y)) - start;
    const f32 length = std::sqrt(d.X * d.X + d.Y * d.Y);
    const f32 a = f32(std::acos(double(std::clamp(d.X / length, -1.0f, 1.0f))) * kDegreesPerRadian);
    drawVisible(texture, start, core::dimension2d<f32>(length, f32(thickness)), d.Y >= 0.0f ? 360.0f - a : a,
                core::vector2d<f32>(0.0f, softness));
}

int FlightDisplayCanvas::lineReach(video::ITexture* texture, int thickness) {
    const FlightDisplayTexels& texels = texelsOf(texture);
    const double rows = double(texels.size.Height);
    if (rows <= 0.0 || texels.visible.getArea() == 0) return thickness / 2 + 1;
    const double middle = rows / 2.0;
    const double reach = std::max(middle - texels.visible.UpperLeftCorner.Y, texels.visible.LowerRightCorner.Y - middle);
    return int(std::ceil(thickness * reach / rows)) + 1;
}

void FlightDisplayCanvas::drawBox(ButtonTexture* pane, const core::rect<int>& box, const core::rect<int>* clip,
                                  video::SColor tint) {
    if (!pane) return;
    // The corners' texels over the border, and the middle's over the rest.
    const double corner = pane->getCornerFactor(), border = pane->getBorder(box);
    const bool magnifiedOnly =
        magnified(pane->getTexture(), corner, corner, border, border) &&
        magnified(pane->getTexture(), 1.0 - 2.0 * corner, 1.0 - 2.0 * corner, box.getWidth() - 2.0 * border,
                  box.getHeight() - 2.0 * border);
    // A shrunk pane's thin border keeps the anisotropic filtering that keeps
    // it sharp. Its middle goes flat all the same: the smaller mipmaps blur
    // the border a texel or two into it, which the image does not hold.
    Drawer2D* d = drawerOf(environment);
    const bool sharpened = d && !magnifiedOnly && keptAnisotropy >= 0;
    if (sharpened) d->setAnisotropy(keptAnisotropy);
    const bool copied = !magnifiedOnly && d && drawPanePicture(pane, box, clip, tint);
    if (!copied && !drawPaneWithFlatMiddle(pane, box, clip, tint, magnifiedOnly)) {
        // One sample per pixel here too: the box, its border (whole pixels)
        // and the clip put every piece's edge on a pixel edge.
        const SingleSampled sampling(d);
        pane->drawButton(box, clip, &tint, false);
    }
    if (sharpened) d->setAnisotropy(0);
}

bool FlightDisplayCanvas::drawPanePicture(ButtonTexture* pane, const core::rect<int>& box, const core::rect<int>* clip,
                                          video::SColor tint) {
    // A shrunk pane whose pictures are kept (the value boxes) is copied from
    // its picture, made with this filtering, texel for pixel: its border's
    // pixels are each many texels of the smaller mipmaps read through the
    // anisotropic filter, where the copy reads one, and leaves its opaque
    // middle unblended. One sample per pixel: the copy lies on whole pixels.
    const SingleSampled sampling(drawerOf(environment));
    return pane->drawPicture(box, clip, &tint, false);
}

bool FlightDisplayCanvas::drawPaneWithFlatMiddle(ButtonTexture* pane, const core::rect<int>& box,
                                                 const core::rect<int>* clip, video::SColor tint, bool magnifiedOnly) {
    Drawer2D* d = drawerOf(environment);
    video::ITexture* texture = pane->getTexture();
    if (!d || !texture) return false;
    const FlightDisplayTexels& texels = texelsOf(texture);
    const f32 cf = pane->getCornerFactor();
    if (!(texels.flatFrom() < 0.5f) || !(cf > 0.0f && cf < 0.5f)) return false;
    // The pane's mapping on each axis, as the drawer's pane draw lays it:
    // texture coordinate 0, cf, 1 - cf, 1 at the box's edge, the border's
    // inner edge, the other inner edge and the other box edge.
    const f32 b = f32(pane->getBorder(box));
    auto place = [&](f32 u, f32 from, f32 to) {
        const f32 in0 = from + b, in1 = to - b;
        if (u <= cf) return from + b * (u / cf);
        if (u <= 1.0f - cf) return in0 + (in1 - in0) * ((u - cf) / (1.0f - 2.0f * cf));
        return in1 + b * ((u - (1.0f - cf)) / cf);
    };
    const f32 x0 = f32(box.UpperLeftCorner.X), x1 = f32(box.LowerRightCorner.X);
    const f32 y0 = f32(box.UpperLeftCorner.Y), y1 = f32(box.LowerRightCorner.Y);

    // The border's pieces in the tint; the pane draw takes alpha from the
    // texture alone, so the tint's alpha is left out here as well.
    // One sample per pixel for the pieces and the middle alike: the box's
    // edges lie on pixel edges, neighbouring pieces share one mapping of
    // texels to pixels where they meet, and the border's texels next to the
    // middle already hold the flat colour, so each pixel shows what its
    // samples would; the rasterizer then blends one sample instead of each.
    const SingleSampled sampling(d);
    video::SColor kept[4];
    for (u32 i = 0; i < 4; ++i) kept[i] = d->getColor(i);
    d->setColor(video::SColor(255, tint.getRed(), tint.getGreen(), tint.getBlue()));
    // The border as textured pieces, each cut only where the mapping bends
    // (cf, 1 - cf): the pieces of one stretch need no seam between them, and
    // the software rasterizer shades the partly covered blocks of pixels on
    // both sides of every seam, textured ones at several times the cost of
    // flat ones. Drawn magnified (the image alone sampled, no smaller
    // mipmap) with straight sides, only the four corner squares go
    // textured, and each side as colour ramps (below); else the border is
    // four bands round the middle, the top and bottom ones the box's whole width.
    struct Cuts {
        f32 at[4];
        int count = 0;
    };
    auto cuts = [&](f32 from, f32 to) {
        Cuts c;
        c.at[c.count++] = from;
        for (f32 bend : {cf, 1.0f - cf})
            if (bend > from && bend < to) c.at[c.count++] = bend;
        c.at[c.count++] = to;
        return c;
    };
    const bool ramps = magnifiedOnly && texels.straightSides;
    const f32 flat = ramps ? texels.cornerFlatFrom() : texels.flatFrom(), inner = 1.0f - flat;
    const core::rect<f32> bands[4] = {{0.0f, 0.0f, 1.0f, flat}, {0.0f, inner, 1.0f, 1.0f},
                                      {0.0f, flat, flat, inner}, {inner, flat, 1.0f, inner}};
    const core::rect<f32> corners[4] = {{0.0f, 0.0f, flat, flat}, {inner, 0.0f, 1.0f, flat},
                                        {0.0f, inner, flat, 1.0f}, {inner, inner, 1.0f, 1.0f}};
    for (const core::rect<f32>& piece : ramps ? corners : bands) {
        const Cuts us = cuts(piece.UpperLeftCorner.X, piece.LowerRightCorner.X);
        const Cuts vs = cuts(piece.UpperLeftCorner.Y, piece.LowerRightCorner.Y);
        for (int j = 0; j + 1 < vs.count; ++j)
            for (int i = 0; i + 1 < us.count; ++i) {
                const f32 ua = us.at[i], ub = us.at[i + 1], va = vs.at[j], vb = vs.at[j + 1];
                d->drawPart(texture, core::rect<f32>(ua, va, ub, vb),
                            core::rect<f32>(place(ua, x0, x1), place(va, y0, y1), place(ub, x0, x1), place(vb, y0, y1)),
                            clip);
            }
    }

    // The rest untextured, the flat texel in the tint.
    auto tinted = [&](video::SColor t) {
        return video::SColor(t.getAlpha(), modulate(t.getRed(), tint.getRed()), modulate(t.getGreen(), tint.getGreen()),
                             modulate(t.getBlue(), tint.getBlue()));
    };
    const video::SColor middle = tinted(texels.flat);
    auto onScreen = [&](const core::rect<f32>& uv) {
        return core::rect<f32>(place(uv.UpperLeftCorner.X, x0, x1), place(uv.UpperLeftCorner.Y, y0, y1),
                               place(uv.LowerRightCorner.X, x0, x1), place(uv.LowerRightCorner.Y, y0, y1));
    };
    flatQuads.clear();
    if (!ramps) {
        addFlatQuad(onScreen(core::rect<f32>(flat, flat, inner, inner)), middle);
        drawFlatQuads(clip);
        d->setColors(kept);
        return true;
    }
    // Each straight side as colour ramps across it, between the corners:
    // magnified, a bilinear sample between the centres of two rows of the
    // rim mixes their colours in proportion, as a colour interpolated between
    // two vertices does. The ramps run from the outer edge through each rim
    // row's centre to the first flat row's centre, where the middle begins,
    // a cross between the corner squares.
    const f32 rampX = (f32(texels.edgeInset) + 0.5f) / f32(texels.size.Width);
    const f32 rampY = (f32(texels.edgeInset) + 0.5f) / f32(texels.size.Height);
    for (int side = 0; side < 4; ++side) {
        const std::vector<video::SColor>& rim = texels.rim[side];
        const bool horizontal = side < 2;  // top and bottom: the colours change downwards
        const bool far = side == 1 || side == 3; // measured from the box's bottom or right edge
        const f32 rows = f32(horizontal ? texels.size.Height : texels.size.Width);
        // (share from the outer edge, colour)
        std::vector<std::pair<f32, video::SColor>> knots;
        knots.emplace_back(0.0f, tinted(rim.empty() ? texels.flat : rim.front()));
        for (size_t r = 0; r < rim.size(); ++r) knots.emplace_back((f32(r) + 0.5f) / rows, tinted(rim[r]));
        knots.emplace_back((f32(rim.size()) + 0.5f) / rows, middle);
        for (size_t k = 0; k + 1 < knots.size(); ++k) {
            const f32 from = knots[k].first;
            f32 to = knots[k + 1].first;
            const video::SColor outer = knots[k].second, inward = knots[k + 1].second;
            // A run of one colour goes as one quad.
            while (outer == inward && k + 2 < knots.size() && knots[k + 2].second == outer) to = knots[++k + 1].first;
            const f32 lo = far ? 1.0f - to : from, hi = far ? 1.0f - from : to;
            const video::SColor atLo = far ? inward : outer, atHi = far ? outer : inward;
            if (horizontal)
                addFlatQuad(onScreen(core::rect<f32>(flat, lo, inner, hi)), atLo, atLo, atHi, atHi);
            else
                addFlatQuad(onScreen(core::rect<f32>(lo, flat, hi, inner)), atLo, atHi, atLo, atHi);
        }
    }
    // The cross in three quads: one of its two bands whole and the other's
    // two ends beside it. The software rasterizer shades each block of
    // pixels a seam runs through once for each quad on either side, so the
    // band left whole is the one running the pane's length: the seams then
    // lie across the pane, as short as its narrow side.
    const core::rect<f32> sideToSide(rampX, flat, 1.0f - rampX, inner), topToBottom(flat, rampY, inner, 1.0f - rampY);
    if (box.getHeight() > box.getWidth()) {
        addFlatQuad(onScreen(sideToSide), middle);
        addFlatQuad(onScreen(core::rect<f32>(flat, rampY, inner, flat)), middle);
        addFlatQuad(onScreen(core::rect<f32>(flat, inner, inner, 1.0f - rampY)), middle);
    } else {
        addFlatQuad(onScreen(topToBottom), middle);
        addFlatQuad(onScreen(core::rect<f32>(rampX, flat, flat, inner)), middle);
        addFlatQuad(onScreen(core::rect<f32>(inner, flat, 1.0f - rampX, inner)), middle);
    }
    drawFlatQuads(clip);
    d->setColors(kept);
    return true;
}

void FlightDisplayCanvas::addFlatQuad(const core::rect<f32>& at, video::SColor colour) {
    addFlatQuad(at, colour, colour, colour, colour);
}

void FlightDisplayCanvas::addFlatQuad(const core::rect<f32>& at, video::SColor topLeft, video::SColor topRight,
                                      video::SColor bottomLeft, video::SColor bottomRight) {
    if (at.getWidth() <= 0.0f || at.getHeight() <= 0.0f) return;
    flatQuads.push_back({at, {topLeft, topRight, bottomLeft, bottomRight}});
}

void FlightDisplayCanvas::drawFlatQuads(const core::rect<int>* clip) {
    Drawer2D* d = drawerOf(environment);
    flatQuad.Vertices.set_used(0);
    flatQuad.Indices.set_used(0);
    for (const FlatQuad& q : flatQuads) {
        core::rect<f32> cut = q.at;
        if (clip)
            cut = core::rect<f32>(std::max(cut.UpperLeftCorner.X, f32(clip->UpperLeftCorner.X)),
                                  std::max(cut.UpperLeftCorner.Y, f32(clip->UpperLeftCorner.Y)),
                                  std::min(cut.LowerRightCorner.X, f32(clip->LowerRightCorner.X)),
                                  std::min(cut.LowerRightCorner.Y, f32(clip->LowerRightCorner.Y)));
        if (cut.getWidth() <= 0.0f || cut.getHeight() <= 0.0f) continue; // all outside the clip
        const video::SColor* c = q.colours;
        // The colours where the clip cut the quad, mixed as the rasterizer would.
        auto at = [&](f32 x, f32 y) {
            const f32 fx = (x - q.at.UpperLeftCorner.X) / q.at.getWidth();
            const f32 fy = (y - q.at.UpperLeftCorner.Y) / q.at.getHeight();
            const video::SColor top = c[1].getInterpolated(c[0], fx), bottom = c[3].getInterpolated(c[2], fx);
            return bottom.getInterpolated(top, fy);
        };
        const u16 first = u16(flatQuad.Vertices.size());
        const core::vector2d<f32> corners[4] = {cut.UpperLeftCorner,
                                                core::vector2d<f32>(cut.LowerRightCorner.X, cut.UpperLeftCorner.Y),
                                                core::vector2d<f32>(cut.UpperLeftCorner.X, cut.LowerRightCorner.Y),
                                                cut.LowerRightCorner};
        for (int i = 0; i < 4; ++i)
            flatQuad.Vertices.push_back(video::S3DVertex(corners[i].X, corners[i].Y, 1.0f, 0.0f, 0.0f, -1.0f,
                                                         cut == q.at ? c[i] : at(corners[i].X, corners[i].Y), 0.0f,
                                                         0.0f));
        for (u16 i : {0, 2, 1, 1, 2, 3}) flatQuad.Indices.push_back(u16(first + i));
    }
    flatQuads.clear();
    if (flatQuad.Indices.empty()) return;
    // Untextured quads of their colours in one draw, single-sampled as the
    // pieces round them, so that every pixel is blended once (an opaque
    // colour blends to itself).
    video::SMaterial& m = flatQuad.Material;
    m = d->getQuadMaterial();
    m.setTexture(0, nullptr);
    m.BackfaceCulling = false;
    // As the drawer blends an untextured quad of a translucent colour.
    m.MaterialType = video::EMT_ONETEXTURE_BLEND;
    m.MaterialTypeParam = video::pack_textureBlendFunc(video::EBF_SRC_ALPHA, video::EBF_ONE_MINUS_SRC_ALPHA,
                                                       video::EMFN_MODULATE_1X,
                                                       video::EAS_TEXTURE | video::EAS_VERTEX_COLOR);
    m.AntiAliasing = video::EAAM_OFF;
    flatQuad.setHardwareMappingHint(scene::EHM_NEVER);
    flatQuad.setDirty();
    d->draw2DMeshBuffer(&flatQuad);
}

core::dimension2d<int> FlightDisplayCanvas::skinTextSize(const std::wstring& text) {
    gui::IGUIFont* font = skinFontOf(environment);
    if (!font) return {0, 0};
    const core::dimension2d<u32> size = font->getDimension(text.c_str());
    return {int(size.Width), int(size.Height)};
}

void FlightDisplayCanvas::drawSkinText(const std::wstring& text, const core::rect<int>& box, video::SColor color,
                                       bool hcenter, bool vcenter, const core::rect<int>* clip) {
    gui::IGUIFont* font = skinFontOf(environment);
    if (!font) return;
    // The skin's font is the panels' flexible font in the cockpit: its text
    // then goes as a picture in the batch, square to the screen as the
    // flexible font's texts do, instead of a shader draw of its own (with
    // anisotropic filtering) for each of the tapes' numbers.
    if (auto* flexible = dynamic_cast<FlexibleFont*>(font))
        if (drawTextPicture(*flexible, text, box, color, hcenter, vcenter, clip)) return;
    flushQuads();
    font->draw(text.c_str(), box, color, hcenter, vcenter, clip);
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
    FlexibleFont* font = fontOf(environment);
    if (!font) return;
    if (drawTextPicture(*font, text, box, color, hcenter, vcenter, clip)) return;
    flushQuads();
    // The overlay's texts stand square to the screen.
    font->drawFlat(text.c_str(), box, color, hcenter, vcenter, clip);
}

bool FlightDisplayCanvas::drawTextPicture(FlexibleFont& font, const std::wstring& text, const core::rect<int>& box,
                                          video::SColor color, bool hcenter, bool vcenter,
                                          const core::rect<int>* clip) {
    Drawer2D* d = drawerOf(environment);
    video::IVideoDriver* driver = driverOf(environment);
    if (!d || !driver) return false;
    if (!textPictures) textPictures = std::make_unique<TextPictures>(driver);
    TextPictures::Picture picture;
    if (!textPictures->picture(font, text.c_str(), box, color, hcenter, vcenter, picture)) return false;
    // Quads gathered before a new picture reach the engine first: the
    // texture then changes, and may even have started afresh.
    if (textPictures->pending()) flushQuads();
    video::ITexture* texture = textPictures->texture();
    if (!texture) return false;
    if (picture.dest.getWidth() <= 0) return true;
    // Texel for pixel in plain white, blended by the picture's alpha: nearest
    // texels give what bilinear filtering would at a quarter of the reads.
    const video::E_MATERIAL_TYPE type = d->getMaterialType();
    const video::SMaterialLayer layer = d->getQuadMaterial().TextureLayer[0];
    video::SColor kept[4];
    for (u32 i = 0; i < 4; ++i) kept[i] = d->getColor(i);
    d->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    d->setFiltering(false, false, 0);
    d->setColor(video::SColor(0xffffffff));
    // Whole pixels, texel for pixel, cut at whole pixels: one sample per pixel.
    const SingleSampled sampling(d);
    // The font draws within the box (its viewport), cut at the clip.
    core::rect<s32> cut = box;
    if (clip) cut.clipAgainst(*clip);
    const core::rect<s32>& at = picture.dest;
    d->drawPart(texture, picture.uv,
                core::rect<f32>(f32(at.UpperLeftCorner.X), f32(at.UpperLeftCorner.Y), f32(at.LowerRightCorner.X),
                                f32(at.LowerRightCorner.Y)),
                &cut);
    d->setColors(kept);
    d->setFiltering(layer.BilinearFilter, layer.TrilinearFilter, layer.AnisotropicFilter);
    d->setMaterialType(type);
    return true;
}

float FlightDisplayCanvas::optimalFontScale(const std::wstring& text, core::dimension2d<int> box) {
    FlexibleFont* font = fontOf(environment);
    if (!font || box.Width <= 0 || box.Height <= 0) return 1.0f;
    return font->calculateOptimalScale(text.c_str(), core::dimension2d<u32>(u32(box.Width), u32(box.Height)));
}
