// Small pictures packed at load time into one texture, so that a renderer
// drawing many of them reaches the engine as one batch of quads (the same
// texture and material) instead of one draw per picture: on a software
// rasterizer every draw has a fixed cost far above a small quad's pixels.
//
// Each picture keeps its own pixels. Cells start on multiples of kAlign and
// are kept kGutter transparent pixels apart, so the mipmap levels a shrunken
// picture reads (each averages aligned 2 x 2 blocks of the level above) hold
// that picture alone, and bilinear filtering at a cell's edge reads
// transparency, as a lone picture's edge does.
#pragma once

#include <dimension2d.h>
#include <path.h>
#include <rect.h>

#include <string>
#include <vector>

namespace irr {
namespace video {
class IImage;
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace irr

class TextureAtlas {
public:
    static constexpr irr::u32 kAlign = 32;
    static constexpr irr::u32 kGutter = 32;
    // Widest row of cells; a picture wider than this gets a row of its own.
    static constexpr irr::u32 kRowWidth = 1024;

    struct Cell {
        bool present = false;                  // false: the file did not load; nothing to draw
        irr::core::rect<irr::f32> uv;          // texture coordinates of the picture (top-left, bottom-right)
        irr::core::dimension2d<irr::u32> size; // the picture's pixels
        // The part of the picture (fractions of its size) that holds every
        // pixel not wholly transparent: a draw may leave out the rest.
        irr::core::rect<irr::f32> opaque{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Loads every file (full paths) and packs those that load. name: the
    // texture's name in the driver, whose cache keeps it as it keeps every
    // loaded texture (an atlas may outlive the device, so it never removes
    // it); an atlas of the same name and files shares the texture. A null
    // driver gives an atlas of absent cells.
    TextureAtlas(irr::video::IVideoDriver* driver, const std::vector<std::string>& files, const irr::io::path& name);
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Null when no picture loaded.
    irr::video::ITexture* texture() const { return atlas; }
    const Cell& cell(std::size_t i) const { return cells[i]; }
    std::size_t size() const { return cells.size(); }
    // The index of the present cell whose coordinates these are; -1 for none.
    int cellAt(const irr::core::rect<irr::f32>& uv) const;

    // The packed picture (the caller drops it; null when no file loaded) and
    // each file's cell, in the files' order.
    static irr::video::IImage* pack(irr::video::IVideoDriver* driver, const std::vector<std::string>& files,
                                    std::vector<Cell>& cells);

private:
    irr::video::ITexture* atlas = nullptr;
    std::vector<Cell> cells;
};
