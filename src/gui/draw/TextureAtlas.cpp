#include "gui/draw/TextureAtlas.h"

#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>

using namespace irr;

namespace {

u32 roundUp(u32 value, u32 step) { return (value + step - 1) / step * step; }

// The bounds of the pixels with any alpha, as fractions of the picture.
core::rect<f32> opaqueBounds(video::IImage* image) {
    const core::dimension2d<u32> size = image->getDimension();
    u32 left = size.Width, top = size.Height, right = 0, bottom = 0;
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
            if (image->getPixel(x, y).getAlpha() > 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (right == 0) return core::rect<f32>(0.0f, 0.0f, 0.0f, 0.0f);
    const f32 w = static_cast<f32>(size.Width), h = static_cast<f32>(size.Height);
    return core::rect<f32>(static_cast<f32>(left) / w, static_cast<f32>(top) / h, static_cast<f32>(right) / w,
                           static_cast<f32>(bottom) / h);
}

u32 powerOfTwo(u32 value) {
    u32 p = 1;
    while (p < value) p <<= 1;
    return p;
}

} // namespace

video::IImage* TextureAtlas::pack(video::IVideoDriver* driver, const std::vector<std::string>& files,
                                  std::vector<Cell>& cells) {
    cells.assign(files.size(), Cell());
    if (!driver) return nullptr;
    std::vector<video::IImage*> images(files.size(), nullptr);
    std::vector<core::vector2d<u32>> origins(files.size());
    // Shelves of cells, left to right, top to bottom.
    u32 x = 0, y = 0, shelf = 0, width = 0, height = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        images[i] = driver->createImageFromFile(files[i].c_str());
        if (!images[i]) continue;
        const core::dimension2d<u32> size = images[i]->getDimension();
        if (size.Width == 0 || size.Height == 0) {
            images[i]->drop();
            images[i] = nullptr;
            continue;
        }
        if (x > 0 && x + size.Width > kRowWidth) {
            y += roundUp(shelf + kGutter, kAlign);
            x = 0;
            shelf = 0;
        }
        origins[i].set(x, y);
        cells[i].size = size;
        cells[i].opaque = opaqueBounds(images[i]);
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

TextureAtlas::TextureAtlas(video::IVideoDriver* driver, const std::vector<std::string>& files, const io::path& name) {
    video::IImage* packed = pack(driver, files, cells);
    if (!packed) return;
    atlas = driver->findTexture(name);
    if (!atlas) atlas = driver->addTexture(name, packed);
    packed->drop();
    if (!atlas)
        for (Cell& c : cells) c.present = false;
}

int TextureAtlas::cellAt(const core::rect<f32>& uv) const {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].present && cells[i].uv == uv) return static_cast<int>(i);
    return -1;
}
