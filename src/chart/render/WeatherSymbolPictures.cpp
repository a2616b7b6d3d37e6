#include "chart/render/WeatherSymbolPictures.h"

#include "gui/draw/TextPictures.h"
#include "gui/draw/TextureAtlas.h"
#include "gui/draw/VisibleTexels.h"

#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace weathersymbolpictures {

int pictureCount = 0;

u32 toByte(double v) { return u32(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)); }

} // namespace weathersymbolpictures

WeatherSymbolPictures::WeatherSymbolPictures(video::IVideoDriver* driver)
    : driver(driver), pixels(std::size_t(kWidth) * kHeight, 0u),
      name("weather symbol pictures " + std::to_string(++weathersymbolpictures::pictureCount)) {}

WeatherSymbolPictures::~WeatherSymbolPictures() = default;

void WeatherSymbolPictures::clear() {
    kept.clear();
    std::fill(pixels.begin(), pixels.end(), 0u);
    shelves = TextPictures::Shelves();
    changed = true;
}

const WeatherSymbolPictures::Picture* WeatherSymbolPictures::picture(const TextureAtlas& atlas, const Layers& layers,
                                                                     core::dimension2d<s32> size,
                                                                     const std::vector<Overlay>& overlays,
                                                                     const OverlayPixels& overlayPixels) {
    const Key key{size.Width, size.Height, layers, overlays, overlays.empty() ? 0u : overlayPixels.generation};
    const auto found = kept.find(key);
    if (found != kept.end()) return &found->second;
    const video::IImage* image = atlas.image();
    if (!driver || !image || size.Width <= 0 || size.Height <= 0) return nullptr;
    if (!overlays.empty() && !overlayPixels.pixels) return nullptr;
    const core::dimension2d<u32> from = image->getDimension();
    // Where each layer's cell starts in the packed picture.
    std::vector<core::vector2d<u32>> origins;
    for (const Layer& l : layers) {
        if (l.cell < 0 || std::size_t(l.cell) >= atlas.size()) return nullptr;
        const TextureAtlas::Cell& c = atlas.cell(std::size_t(l.cell));
        if (!c.present || s32(c.size.Width) != size.Width || s32(c.size.Height) != size.Height) return nullptr;
        origins.emplace_back(u32(std::lround(c.uv.UpperLeftCorner.X * f32(from.Width))),
                             u32(std::lround(c.uv.UpperLeftCorner.Y * f32(from.Height))));
    }
    // The picture spans the callout's box and every figure.
    core::rect<s32> span(0, 0, size.Width, size.Height);
    for (const Overlay& o : overlays) {
        if (o.dest.getWidth() <= 0 || o.dest.getHeight() <= 0) return nullptr;
        span.addInternalPoint(o.dest.UpperLeftCorner);
        span.addInternalPoint(o.dest.LowerRightCorner);
    }
    const u32 w = u32(span.getWidth()), h = u32(span.getHeight());
    core::vector2d<u32> at;
    // A gutter of a texel keeps a neighbour out of any edge sample.
    if (!TextPictures::place(shelves, kWidth, kHeight, w + 1, h + 1, at)) return nullptr;

    // Layer over layer as the engine blends each quad over what is below
    // (premultiplied here), then straight alpha as the texture holds it.
    std::vector<bool> visible(std::size_t(w) * h, false);
    for (u32 py = 0; py < h; ++py)
        for (u32 px = 0; px < w; ++px) {
            const s32 x = s32(px) + span.UpperLeftCorner.X, y = s32(py) + span.UpperLeftCorner.Y;
            double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
            auto over = [&](video::SColor c, bool tinted) {
                const double ca = c.getAlpha() / 255.0;
                if (ca <= 0.0) return;
                const double cr = c.getRed() / 255.0;
                const double cg = tinted ? 0.0 : c.getGreen() / 255.0;
                const double cb = tinted ? 0.0 : c.getBlue() / 255.0;
                r = cr * ca + r * (1.0 - ca);
                g = cg * ca + g * (1.0 - ca);
                b = cb * ca + b * (1.0 - ca);
                a = ca + a * (1.0 - ca);
            };
            if (x >= 0 && y >= 0 && x < size.Width && y < size.Height)
                for (std::size_t i = 0; i < layers.size(); ++i)
                    over(image->getPixel(origins[i].X + u32(x), origins[i].Y + u32(y)), layers[i].tinted);
            for (const Overlay& o : overlays)
                if (o.dest.isPointInside(core::vector2d<s32>(x, y)))
                    over(video::SColor((*overlayPixels.pixels)[std::size_t(o.at.Y + u32(y - o.dest.UpperLeftCorner.Y)) *
                                                                   overlayPixels.width +
                                                               o.at.X + u32(x - o.dest.UpperLeftCorner.X)]),
                         false);
            using weathersymbolpictures::toByte;
            const u32 alpha = toByte(a);
            video::SColor straight(0);
            if (alpha > 0) {
                straight = video::SColor(alpha, toByte(r / a), toByte(g / a), toByte(b / a));
                visible[std::size_t(py) * w + px] = true;
            }
            pixels[std::size_t(at.Y + py) * kWidth + at.X + px] = straight.color;
        }
    changed = true;

    Picture made;
    made.layers = layers;
    made.overlays = overlays;
    const f32 tw = f32(kWidth), th = f32(kHeight);
    auto uvOf = [&](const core::rect<s32>& r) {
        return core::rect<f32>(f32(at.X + u32(r.UpperLeftCorner.X)) / tw, f32(at.Y + u32(r.UpperLeftCorner.Y)) / th,
                               f32(at.X + u32(r.LowerRightCorner.X)) / tw, f32(at.Y + u32(r.LowerRightCorner.Y)) / th);
    };
    made.uv = uvOf(core::rect<s32>(0, 0, s32(w), s32(h)));
    // The visible texels' bounds. Drawn texel for pixel, a pixel shows its
    // own texel alone, so nothing is left out of the picture. Cutting it
    // finer (runs in bands of rows) shades more: the rasterizer shades whole
    // blocks of 4 x 4 pixels, each of a quad's two triangles its own.
    const core::rect<s32> shown = VisibleTexels::boundsOf(visible, s32(w), s32(h));
    if (shown.getArea() > 0) made.pieces.push_back({shown + span.UpperLeftCorner, uvOf(shown)});
    return &kept.emplace(key, std::move(made)).first->second;
}

const WeatherSymbolPictures::Picture* WeatherSymbolPictures::pictureAt(const core::rect<f32>& uv) const {
    constexpr f32 kSlack = 1e-5f;
    for (const auto& entry : kept) {
        const core::rect<f32>& p = entry.second.uv;
        if (uv.UpperLeftCorner.X >= p.UpperLeftCorner.X - kSlack && uv.UpperLeftCorner.Y >= p.UpperLeftCorner.Y - kSlack &&
            uv.LowerRightCorner.X <= p.LowerRightCorner.X + kSlack &&
            uv.LowerRightCorner.Y <= p.LowerRightCorner.Y + kSlack && uv.getWidth() > 0.0f && uv.getHeight() > 0.0f)
            return &entry.second;
    }
    return nullptr;
}

video::ITexture* WeatherSymbolPictures::texture() {
    if (!driver || !changed) return packed;
    changed = false;
    packed = TextPictures::send(driver, packed, name, pixels, kWidth, kHeight);
    return packed;
}
