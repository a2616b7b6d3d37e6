// Small pictures packed at load time into one texture, so that a renderer
// drawing many of them reaches the engine as one batch of quads (the same
// texture and material) instead of one draw per picture: on a software
// rasterizer every draw has a fixed cost far above a small quad's pixels.
//
// Each picture keeps its own pixels. Cells start on multiples of kAlign and
// are kept kGutter transparent pixels apart, so bilinear filtering at a
// cell's edge reads transparency, as a lone picture's edge does, and mipmap
// levels made of the packed picture by hand (each averages aligned 2 x 2
// blocks of the level above) would hold each picture alone. The texture
// itself has no mipmaps: see the constructor.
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
        irr::core::dimension2d<irr::u32> size; // the cell's pixels: the picture's, or the size it was shrunk to
        // The part of the picture (fractions of its size) that holds every
        // pixel not wholly transparent: a draw may leave out the rest.
        irr::core::rect<irr::f32> opaque{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Loads every file (full paths) and packs those that load. name: the
    // texture's name in the driver, whose cache keeps it as it keeps every
    // loaded texture (an atlas may outlive the device, so it never removes
    // it); an atlas of the same name and files shares the texture. The
    // texture has no mipmaps, whatever the driver's creation flag says (which
    // is left as it was). A null driver gives an atlas of absent cells.
    // sizes: where given and smaller than the picture, the size its cell
    // holds it at, each pixel the mean of the area it covers (for pictures
    // drawn at that size texel for pixel; the name must tell the sizes apart).
    // keepImage: the packed picture stays readable (image()), for pictures
    // composed of the cells on the CPU.
    TextureAtlas(irr::video::IVideoDriver* driver, const std::vector<std::string>& files, const irr::io::path& name,
                 const std::vector<irr::core::dimension2d<irr::u32>>& sizes = {}, bool keepImage = false);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Null when no picture loaded.
    irr::video::ITexture* texture() const { return atlas; }
    // The packed picture the texture holds; null unless kept (or without a texture).
    const irr::video::IImage* image() const { return kept; }
    const Cell& cell(std::size_t i) const { return cells[i]; }
    std::size_t size() const { return cells.size(); }
    // The index of the present cell that holds these coordinates (its own or a
    // part of them, as a trimmed quad takes); -1 for none.
    int cellAt(const irr::core::rect<irr::f32>& uv) const;

    // The packed picture (the caller drops it; null when no file loaded) and
    // each file's cell, in the files' order, with sizes as the constructor takes them.
    static irr::video::IImage* pack(irr::video::IVideoDriver* driver, const std::vector<std::string>& files,
                                    std::vector<Cell>& cells,
                                    const std::vector<irr::core::dimension2d<irr::u32>>& sizes = {});

private:
    irr::video::ITexture* atlas = nullptr;
    irr::video::IImage* kept = nullptr;
    std::vector<Cell> cells;
};
