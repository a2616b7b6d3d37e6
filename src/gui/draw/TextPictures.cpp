#include "gui/draw/TextPictures.h"

#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextBatch.h"

#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace irr;

namespace textpictures {

// As GLSL's smoothstep.
float smoothStep(float e0, float e1, float x) {
    if (e1 == e0) return x < e0 ? 0.0f : 1.0f;
    const float t = std::min(1.0f, std::max(0.0f, (x - e0) / (e1 - e0)));
    return t * t * (3.0f - 2.0f * t);
}

float unit(u32 byte) { return float(byte) / 255.0f; }

u8 toByte(float v) { return u8(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f)); }

// What the engine's bilinear filtering with clamped edges reads of a level at (u, v).
float sample(const TextPictures::Level& level, float u, float v) {
    const u32 w = level.width, h = level.height;
    const float x = u * float(w) - 0.5f, y = v * float(h) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float ax = x - fx, ay = y - fy;
    auto at = [&](float px, float py) {
        const u32 cx = u32(std::min(float(w - 1), std::max(0.0f, px)));
        const u32 cy = u32(std::min(float(h - 1), std::max(0.0f, py)));
        return unit(level.distance[cy * w + cx]);
    };
    const float top = at(fx, fy) * (1.0f - ax) + at(fx + 1.0f, fy) * ax;
    const float bottom = at(fx, fy + 1.0f) * (1.0f - ax) + at(fx + 1.0f, fy + 1.0f) * ax;
    return top * (1.0f - ay) + bottom * ay;
}

// What trilinear filtering reads at (u, v) where a pixel spans `lod` (log2 of texels a pixel): the two
// nearest levels blended, the page alone where a pixel spans at most a texel.
float sample(const std::vector<TextPictures::Level>& levels, float lod, float u, float v) {
    if (lod <= 0.0f || levels.size() < 2) return sample(levels.front(), u, v);
    const std::size_t last = levels.size() - 1;
    const std::size_t l = std::min(last, std::size_t(std::floor(lod)));
    if (l == last) return sample(levels[last], u, v);
    const float t = lod - std::floor(lod);
    return sample(levels[l], u, v) * (1.0f - t) + sample(levels[l + 1], u, v) * t;
}

// The next level of a mipmap chain: each texel the rounded mean of the 2 x 2 above it.
TextPictures::Level halved(const TextPictures::Level& above) {
    TextPictures::Level level;
    level.width = std::max(1u, above.width / 2);
    level.height = std::max(1u, above.height / 2);
    level.distance.resize(std::size_t(level.width) * level.height);
    for (u32 y = 0; y < level.height; ++y)
        for (u32 x = 0; x < level.width; ++x) {
            const u32 x0 = std::min(above.width - 1, 2 * x), x1 = std::min(above.width - 1, 2 * x + 1);
            const u32 y0 = std::min(above.height - 1, 2 * y), y1 = std::min(above.height - 1, 2 * y + 1);
            const u32 sum = above.distance[y0 * above.width + x0] + above.distance[y0 * above.width + x1] +
                            above.distance[y1 * above.width + x0] + above.distance[y1 * above.width + x1];
            level.distance[std::size_t(y) * level.width + x] = u8((sum + 2) / 4);
        }
    return level;
}

// The first and one past the last pixel whose centre lies in [from, to), as the rasterizer fills.
void covered(float from, float to, int& first, int& end) {
    first = int(std::ceil(from - 0.5f));
    end = int(std::ceil(to - 0.5f));
}

int pictureCount = 0;

} // namespace textpictures

TextPictures::TextPictures(video::IVideoDriver* driver)
    : driver(driver), pixels(kWidth * kHeight, 0u),
      name("text pictures " + std::to_string(++textpictures::pictureCount)) {}

// The texture is the driver's until removed: a panel rebuilt for a screen
// change makes a new cache, and each old one would leave its texture behind.
TextPictures::~TextPictures() {
    if (driver && packed) driver->removeTexture(packed);
}

void TextPictures::clear() {
    kept.clear();
    std::fill(pixels.begin(), pixels.end(), 0u);
    shelves = Shelves();
    changed = true;
    wantsFresh = false;
}

bool TextPictures::place(Shelves& shelves, u32 width, u32 height, u32 w, u32 h, core::vector2d<u32>& at) {
    if (w > width || h > height) return false;
    if (shelves.x + w > width) {
        shelves.y += shelves.height;
        shelves.x = 0;
        shelves.height = 0;
    }
    if (shelves.y + h > height) return false;
    at = core::vector2d<u32>(shelves.x, shelves.y);
    shelves.x += w;
    shelves.height = std::max(shelves.height, h);
    return true;
}

const TextPictures::Page& TextPictures::pageOf(FlexibleFont& font) {
    video::ITexture* texture = font.getFontDefintion().texture;
    Page& page = pages[texture];
    if (page.readable || page.tried || !texture) return page;
    page.tried = true;
    // Read back once: a font's page never changes.
    if (texture->getColorFormat() != video::ECF_A8R8G8B8) return page;
    const core::dimension2d<u32> size = texture->getSize();
    const u8* data = static_cast<const u8*>(texture->lock(video::ETLM_READ_ONLY));
    if (!data) return page;
    Level top;
    top.width = size.Width;
    top.height = size.Height;
    top.distance.resize(std::size_t(size.Width) * size.Height);
    const u32 pitch = texture->getPitch();
    for (u32 y = 0; y < size.Height; ++y) {
        const u32* row = reinterpret_cast<const u32*>(data + std::size_t(y) * pitch);
        for (u32 x = 0; x < size.Width; ++x) top.distance[std::size_t(y) * size.Width + x] = u8(row[x] >> 24);
    }
    page.levels.push_back(std::move(top));
    if (texture->hasMipMaps())
        while (page.levels.back().width > 1 || page.levels.back().height > 1)
            page.levels.push_back(textpictures::halved(page.levels.back()));
    texture->unlock();
    page.readable = size.Width > 0 && size.Height > 0;
    return page;
}

bool TextPictures::picture(FlexibleFont& font, const wchar_t* text, const core::rect<s32>& block, video::SColor color,
                           bool centerX, bool centerY, Picture& out) {
    using namespace textpictures;
    if (!driver || !text || font.getDefaultItalicGradient() != 0.0f) return false;
    const FlexibleFontManager* manager = font.getManager();
    const video::E_MATERIAL_TYPE material = font.getDefaultMaterialType();
    // Without its shader the engine draws the page's alpha itself: no picture of that.
    if (!manager || material == video::EMT_TRANSPARENT_ALPHA_CHANNEL) return false;
    const bool shadowed = material == manager->getSDFFWithShadowsMaterialType();
    if (!shadowed && material != manager->getSDFFMaterialType()) return false;
    const Page& page = pageOf(font);
    if (!page.readable) return false;

    glyphs.Vertices.set_used(0);
    glyphs.Indices.set_used(0);
    placed.Vertices.set_used(0);
    placed.Indices.set_used(0);
    const s32 tabs = font.getDefaultTabSize();
    font.fillMeshBuffer(glyphs, text, tabs, centerX, color, 0.0f, nullptr, material, true, false);
    const core::vector2d<f32> scale = font.getDefaultScale();
    appendPlacedGlyphs(placed, glyphs, font.getDimensionWithTabs(text, tabs, core::vector2d<f32>(1.0f, 1.0f)), block,
                       centerX, centerY, scale);
    const u32 n = placed.getVertexCount();
    if (n < 4) {
        out.dest = core::rect<s32>();
        return true;
    }
    f32 minX = placed.Vertices[0].Pos.X, minY = placed.Vertices[0].Pos.Y;
    for (u32 i = 1; i < n; ++i) {
        minX = std::min(minX, placed.Vertices[i].Pos.X);
        minY = std::min(minY, placed.Vertices[i].Pos.Y);
    }
    // Pictures are kept by where the text starts within a pixel, to a 64th.
    const f32 ox = std::floor(minX), oy = std::floor(minY);
    const int subX = int(std::lround((minX - ox) * 64.0f)), subY = int(std::lround((minY - oy) * 64.0f));
    const FlexibleFontManager::Shadow shadow = shadowed ? font.getDefaultShadow() : FlexibleFontManager::Shadow();
    const f32 smoothingFactor = font.getDefaultSmoothingFactor();
    const Key key(text, &font, scale.X, scale.Y, font.getDefaultFatness(), font.getDefaultBorderSize(),
                  font.getDefaultBorderColor().color, color.color, shadowed, shadow.offset.X, shadow.offset.Y,
                  shadow.smoothing, shadow.color.color, smoothingFactor, subX, subY);
    const core::vector2d<s32> origin{s32(ox), s32(oy)};
    if (handedOut == 0 && wantsFresh) clear();
    auto found = kept.find(key);
    if (found == kept.end()) {
        Kept made;
        if (!make(font, shadowed, core::vector2d<f32>(ox, oy), made)) return false;
        found = kept.emplace(key, made).first;
    }
    ++handedOut;
    out.uv = found->second.uv;
    out.dest = found->second.local;
    if (out.dest.getWidth() > 0) out.dest += origin;
    return true;
}

bool TextPictures::make(FlexibleFont& font, bool shadowed, core::vector2d<f32> origin, Kept& made) {
    using namespace textpictures;
    const Page& page = pageOf(font);
    const u32 n = placed.getVertexCount();
    // The quads' pixels, from the text's whole-pixel origin.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (u32 q = 0; q + 3 < n; q += 4) {
        int x0, x1, y0, y1;
        covered(placed.Vertices[q].Pos.X - origin.X, placed.Vertices[q + 2].Pos.X - origin.X, x0, x1);
        covered(placed.Vertices[q].Pos.Y - origin.Y, placed.Vertices[q + 1].Pos.Y - origin.Y, y0, y1);
        if (x1 <= x0 || y1 <= y0) continue;
        left = any ? std::min(left, x0) : x0;
        top = any ? std::min(top, y0) : y0;
        right = any ? std::max(right, x1) : x1;
        bottom = any ? std::max(bottom, y1) : y1;
        any = true;
    }
    made = Kept();
    if (!any) return true;
    const int w = right - left, h = bottom - top;
    scratch.assign(std::size_t(w) * std::size_t(h) * 4, 0.0f);

    // The shader's inputs as the font's batched draw sets them: the soft edge follows the glyphs' scale.
    const core::vector2d<f32> scale = font.getDefaultScale();
    const f32 s = std::sqrt((scale.X * scale.X + scale.Y * scale.Y) / 2.0f);
    const f32 smoothing = font.getDefaultSmoothingFactor() / s / 16.0f;
    // A border of 0 reaches the shader as -1: below every distance, no border.
    const f32 borderSize = font.getDefaultBorderSize() == 0.0f ? -1.0f : font.getDefaultBorderSize();
    const f32 fatness = font.getDefaultFatness(), border = fatness + borderSize;
    const video::SColor bc = font.getDefaultBorderColor();
    const FlexibleFontManager::Shadow shadow = font.getDefaultShadow();
    const float borderRgb[3] = {unit(bc.getRed()), unit(bc.getGreen()), unit(bc.getBlue())};
    const float shadowRgba[4] = {unit(shadow.color.getRed()), unit(shadow.color.getGreen()),
                                 unit(shadow.color.getBlue()), unit(shadow.color.getAlpha())};
    for (u32 q = 0; q + 3 < n; q += 4) {
        const video::S3DVertex& a = placed.Vertices[q];      // top left
        const video::S3DVertex& b = placed.Vertices[q + 1];  // bottom left
        const video::S3DVertex& c = placed.Vertices[q + 2];  // top right
        const f32 qx0 = a.Pos.X - origin.X, qx1 = c.Pos.X - origin.X;
        const f32 qy0 = a.Pos.Y - origin.Y, qy1 = b.Pos.Y - origin.Y;
        int x0, x1, y0, y1;
        covered(qx0, qx1, x0, x1);
        covered(qy0, qy1, y0, y1);
        // The texels a pixel spans, as the rasterizer picks the mipmap levels.
        const Level& page0 = page.levels.front();
        const f32 spanU = std::fabs((c.TCoords.X - a.TCoords.X) * f32(page0.width) / (qx1 - qx0));
        const f32 spanV = std::fabs((b.TCoords.Y - a.TCoords.Y) * f32(page0.height) / (qy1 - qy0));
        const f32 lod = std::log2(std::max(spanU, spanV));
        const video::SColor vc = a.Color;
        const float rgb[3] = {unit(vc.getRed()), unit(vc.getGreen()), unit(vc.getBlue())};
        const float alphaOfColour = unit(vc.getAlpha());
        for (int y = y0; y < y1; ++y) {
            const f32 v = a.TCoords.Y + (f32(y) + 0.5f - qy0) / (qy1 - qy0) * (b.TCoords.Y - a.TCoords.Y);
            for (int x = x0; x < x1; ++x) {
                const f32 u = a.TCoords.X + (f32(x) + 0.5f - qx0) / (qx1 - qx0) * (c.TCoords.X - a.TCoords.X);
                const float d = sample(page.levels, lod, u, v);
                const float alpha = smoothStep(fatness - smoothing, fatness + smoothing, d);
                const float mixBorder = smoothStep(border - smoothing, border + smoothing, d);
                float frag[4];
                for (int k = 0; k < 3; ++k) frag[k] = borderRgb[k] + (rgb[k] - borderRgb[k]) * mixBorder;
                frag[3] = alpha * alphaOfColour;
                if (shadowed) {
                    const float sd =
                        sample(page.levels, lod, u - shadow.offset.X, v - shadow.offset.Y);
                    const float sa = smoothStep(fatness - shadow.smoothing, fatness + shadow.smoothing, sd);
                    const float shade[4] = {shadowRgba[0], shadowRgba[1], shadowRgba[2], shadowRgba[3] * sa};
                    const float t = frag[3];
                    for (int k = 0; k < 4; ++k) frag[k] = shade[k] + (frag[k] - shade[k]) * t;
                }
                for (float& f : frag) f = std::min(1.0f, std::max(0.0f, f));
                // Over the glyphs before it, as the engine blends one quad over another (premultiplied here).
                float* p = &scratch[(std::size_t(y - top) * std::size_t(w) + std::size_t(x - left)) * 4];
                for (int k = 0; k < 3; ++k) p[k] = frag[k] * frag[3] + p[k] * (1.0f - frag[3]);
                p[3] = frag[3] + p[3] * (1.0f - frag[3]);
            }
        }
    }
    // Only the pixels that show.
    int tl = w, tt = h, tr = -1, tb = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (toByte(scratch[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3]) > 0) {
                tl = std::min(tl, x);
                tt = std::min(tt, y);
                tr = std::max(tr, x);
                tb = std::max(tb, y);
            }
    if (tr < 0) return true;
    const u32 pw = u32(tr - tl + 1), ph = u32(tb - tt + 1);
    core::vector2d<u32> at;
    // A gutter of a pixel keeps a neighbour out of any edge sample.
    if (!place(shelves, kWidth, kHeight, pw + 1, ph + 1, at)) {
        // Pictures handed out this frame keep their place: the texture starts afresh next frame.
        if (handedOut > 0) {
            wantsFresh = true;
            return false;
        }
        clear();
        if (!place(shelves, kWidth, kHeight, pw + 1, ph + 1, at)) return false;
    }
    for (u32 y = 0; y < ph; ++y)
        for (u32 x = 0; x < pw; ++x) {
            const float* p = &scratch[(std::size_t(tt + int(y)) * std::size_t(w) + std::size_t(tl + int(x))) * 4];
            const u8 alpha = toByte(p[3]);
            video::SColor straight(0);
            if (alpha > 0)
                straight = video::SColor(alpha, toByte(p[0] / p[3]), toByte(p[1] / p[3]), toByte(p[2] / p[3]));
            pixels[std::size_t(at.Y + y) * kWidth + at.X + x] = straight.color;
        }
    changed = true;
    made.local = core::rect<s32>(left + tl, top + tt, left + tl + s32(pw), top + tt + s32(ph));
    made.uv = core::rect<f32>(f32(at.X) / f32(kWidth), f32(at.Y) / f32(kHeight), f32(at.X + pw) / f32(kWidth),
                              f32(at.Y + ph) / f32(kHeight));
    return true;
}

video::ITexture* TextPictures::send(video::IVideoDriver* driver, video::ITexture* texture, const std::string& name,
                                    const std::vector<u32>& pixels, u32 width, u32 height) {
    const core::dimension2d<u32> size(width, height);
    if (!texture) {
        video::IImage* image = driver->createImageFromData(video::ECF_A8R8G8B8, size,
                                                           const_cast<u32*>(pixels.data()), false, false);
        if (!image) return nullptr;
        const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        texture = driver->addTexture(name.c_str(), image);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
        image->drop();
        return texture;
    }
    if (texture->getColorFormat() == video::ECF_A8R8G8B8 && texture->getSize() == size) {
        if (u8* data = static_cast<u8*>(texture->lock(video::ETLM_WRITE_ONLY))) {
            const u32 pitch = texture->getPitch();
            for (u32 y = 0; y < height; ++y)
                std::memcpy(data + std::size_t(y) * pitch, &pixels[std::size_t(y) * width], width * 4);
            texture->unlock();
        }
    }
    return texture;
}

video::ITexture* TextPictures::texture() {
    handedOut = 0;
    if (!driver || !changed) return packed;
    changed = false;
    packed = send(driver, packed, name, pixels, kWidth, kHeight);
    return packed;
}
