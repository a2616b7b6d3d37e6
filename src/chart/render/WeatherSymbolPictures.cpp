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

// As the figures' pictures: the texture goes with the cache.
WeatherSymbolPictures::~WeatherSymbolPictures() {
    if (driver && packed) driver->removeTexture(packed);
}

void WeatherSymbolPictures::clear() {
    kept.clear();
    std::fill(pixels.begin(), pixels.end(), 0u);
    shelves = TextPictures::Shelves();
    changed = true;
}

const WeatherSymbolPictures::Picture* WeatherSymbolPictures::picture(const TextureAtlas& atlas, const Layers& layers,
                                                                     core::dimension2d<s32> size) {
    const Key key{{size.Width, size.Height}, layers};
    const auto found = kept.find(key);
    if (found != kept.end()) return &found->second;
    const video::IImage* image = atlas.image();
    if (!driver || !image || size.Width <= 0 || size.Height <= 0) return nullptr;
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
    const u32 w = u32(size.Width), h = u32(size.Height);
    core::vector2d<u32> at;
    // A gutter of a texel keeps a neighbour out of any edge sample.
    if (!TextPictures::place(shelves, kWidth, kHeight, w + 1, h + 1, at)) return nullptr;

    // Layer over layer as the engine blends each quad over what is below
    // (premultiplied here), then straight alpha as the texture holds it.
    std::vector<bool> visible(std::size_t(w) * h, false);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
            for (std::size_t i = 0; i < layers.size(); ++i) {
                const video::SColor c = image->getPixel(origins[i].X + x, origins[i].Y + y);
                const double ca = c.getAlpha() / 255.0;
                if (ca <= 0.0) continue;
                const double cr = c.getRed() / 255.0;
                const double cg = layers[i].tinted ? 0.0 : c.getGreen() / 255.0;
                const double cb = layers[i].tinted ? 0.0 : c.getBlue() / 255.0;
                r = cr * ca + r * (1.0 - ca);
                g = cg * ca + g * (1.0 - ca);
                b = cb * ca + b * (1.0 - ca);
                a = ca + a * (1.0 - ca);
            }
            using weathersymbolpictures::toByte;
            const u32 alpha = toByte(a);
            video::SColor straight(0);
            if (alpha > 0) {
                straight = video::SColor(alpha, toByte(r / a), toByte(g / a), toByte(b / a));
                visible[std::size_t(y) * w + x] = true;
            }
            pixels[std::size_t(at.Y + y) * kWidth + at.X + x] = straight.color;
        }
    changed = true;

    Picture made;
    made.layers = layers;
    const f32 tw = f32(kWidth), th = f32(kHeight);
    auto uvOf = [&](s32 x0, s32 y0, s32 x1, s32 y1) {
        return core::rect<f32>(f32(at.X + u32(x0)) / tw, f32(at.Y + u32(y0)) / th, f32(at.X + u32(x1)) / tw,
                               f32(at.Y + u32(y1)) / th);
    };
    made.uv = uvOf(0, 0, s32(w), s32(h));
    // The visible texels' bounds. Drawn texel for pixel, a pixel shows its
    // own texel alone, so nothing is left out of the picture. Cutting it
    // finer (runs in bands of rows) shades more: the rasterizer shades whole
    // blocks of 4 x 4 pixels, each of a quad's two triangles its own.
    const irr::core::rect<s32> shown = VisibleTexels::boundsOf(visible, s32(w), s32(h));
    if (shown.getArea() > 0)
        made.pieces.push_back({shown, uvOf(shown.UpperLeftCorner.X, shown.UpperLeftCorner.Y, shown.LowerRightCorner.X,
                                           shown.LowerRightCorner.Y)});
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
