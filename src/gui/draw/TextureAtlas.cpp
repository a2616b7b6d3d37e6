#include "gui/draw/TextureAtlas.h"

#include "gui/draw/VisibleTexels.h"

#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

u32 roundUp(u32 value, u32 step) { return (value + step - 1) / step * step; }

// The picture averaged down to size: each new pixel the mean of the source
// area it covers (the colours weighted by their alpha, so that transparent
// pixels darken no edge), as a mipmap level holds it for halved sizes.
video::IImage* shrunk(video::IVideoDriver* driver, video::IImage* image, core::dimension2d<u32> size) {
    const core::dimension2d<u32> from = image->getDimension();
    video::IImage* out = driver->createImage(video::ECF_A8R8G8B8, size);
    if (!out) return nullptr;
    const double sx = double(from.Width) / double(size.Width), sy = double(from.Height) / double(size.Height);
    for (u32 y = 0; y < size.Height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (u32 x = 0; x < size.Width; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double a = 0.0, r = 0.0, g = 0.0, b = 0.0;
            for (u32 v = u32(y0); v < from.Height && double(v) < y1; ++v) {
                const double wy = std::min(y1, double(v + 1)) - std::max(y0, double(v));
                for (u32 u = u32(x0); u < from.Width && double(u) < x1; ++u) {
                    const double w = wy * (std::min(x1, double(u + 1)) - std::max(x0, double(u)));
                    const video::SColor c = image->getPixel(u, v);
                    const double wa = w * c.getAlpha();
                    a += wa;
                    r += wa * c.getRed();
                    g += wa * c.getGreen();
                    b += wa * c.getBlue();
                }
            }
            const double alpha = a / (sx * sy);
            auto channel = [a](double sum) { return a > 0.0 ? u32(std::lround(sum / a)) : 0u; };
            out->setPixel(x, y, video::SColor(u32(std::lround(alpha)), channel(r), channel(g), channel(b)));
        }
    }
    return out;
}

u32 powerOfTwo(u32 value) {
    u32 p = 1;
    while (p < value) p <<= 1;
    return p;
}

} // namespace

video::IImage* TextureAtlas::pack(video::IVideoDriver* driver, const std::vector<std::string>& files,
                                  std::vector<Cell>& cells, const std::vector<core::dimension2d<u32>>& sizes) {
    cells.assign(files.size(), Cell());
    if (!driver) return nullptr;
    std::vector<video::IImage*> images(files.size(), nullptr);
    std::vector<core::vector2d<u32>> origins(files.size());
    // Shelves of cells, left to right, top to bottom.
    u32 x = 0, y = 0, shelf = 0, width = 0, height = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        images[i] = driver->createImageFromFile(files[i].c_str());
        if (!images[i]) continue;
        core::dimension2d<u32> size = images[i]->getDimension();
        if (size.Width == 0 || size.Height == 0) {
            images[i]->drop();
            images[i] = nullptr;
            continue;
        }
        if (i < sizes.size() && sizes[i].Width > 0 && sizes[i].Height > 0 && sizes[i].Width <= size.Width &&
            sizes[i].Height <= size.Height && sizes[i] != size) {
            video::IImage* smaller = shrunk(driver, images[i], sizes[i]);
            images[i]->drop();
            images[i] = smaller;
            if (!images[i]) continue;
            size = sizes[i];
        }
        if (x > 0 && x + size.Width > kRowWidth) {
            y += roundUp(shelf + kGutter, kAlign);
            x = 0;
            shelf = 0;
        }
        origins[i].set(x, y);
        cells[i].size = size;
        cells[i].opaque = VisibleTexels(*images[i]).fractions();
        shelf = std::max(shelf, size.Height);
        width = std::max(width, x + size.Width + kGutter);
        height = std::max(height, y + size.Height + kGutter);
        x += roundUp(size.Width + kGutter, kAlign);
    }
    video::IImage* packed = nullptr;
    // A power of two on both sides: a driver without other sizes would
    // otherwise scale the atlas and blur every picture.
    const core::dimension2d<u32> atlasSize(powerOfTwo(width), powerOfTwo(height));
    if (width > 0) packed = driver->createImage(video::ECF_A8R8G8B8, atlasSize);
    if (packed) packed->fill(video::SColor(0, 0, 0, 0));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!images[i]) continue;
        if (packed) {
            images[i]->copyTo(packed,
                              core::position2d<s32>(static_cast<s32>(origins[i].X), static_cast<s32>(origins[i].Y)));
            const f32 w = static_cast<f32>(atlasSize.Width), h = static_cast<f32>(atlasSize.Height);
            cells[i].uv = core::rect<f32>(static_cast<f32>(origins[i].X) / w, static_cast<f32>(origins[i].Y) / h,
                                          static_cast<f32>(origins[i].X + cells[i].size.Width) / w,
                                          static_cast<f32>(origins[i].Y + cells[i].size.Height) / h);
            cells[i].present = true;
        }
        images[i]->drop();
    }
    return packed;
}

TextureAtlas::TextureAtlas(video::IVideoDriver* driver, const std::vector<std::string>& files, const io::path& name,
                           const std::vector<core::dimension2d<u32>>& sizes, bool keepImage) {
    video::IImage* packed = pack(driver, files, cells, sizes);
    if (!packed) return;
    atlas = driver->findTexture(name);
    if (!atlas) {
        // Without mipmaps, whatever the driver makes for others: the pictures
        // are drawn near their own size, where a mipmapped, trilinear lookup
        // reads two levels for the look of one, and a software rasterizer
        // pays for both on every pixel; their generation costs the load too.
        const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        atlas = driver->addTexture(name, packed);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    }
    if (atlas && keepImage)
        kept = packed;
    else
        packed->drop();
    if (!atlas)
        for (Cell& c : cells) c.present = false;
}

TextureAtlas::~TextureAtlas() {
    if (kept) kept->drop();
}

int TextureAtlas::cellAt(const core::rect<f32>& uv) const {
    // Cells never overlap: at most one holds the whole part. The tolerance is
    // far below a texel and covers the rounding of coordinates cut from a cell's.
    constexpr f32 kSlack = 1e-5f;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const core::rect<f32>& c = cells[i].uv;
        if (cells[i].present && uv.UpperLeftCorner.X >= c.UpperLeftCorner.X - kSlack &&
            uv.UpperLeftCorner.Y >= c.UpperLeftCorner.Y - kSlack &&
            uv.LowerRightCorner.X <= c.LowerRightCorner.X + kSlack &&
            uv.LowerRightCorner.Y <= c.LowerRightCorner.Y + kSlack && uv.getWidth() > 0.0f && uv.getHeight() > 0.0f)
            return static_cast<int>(i);
    }
    return -1;
}
