// A weather callout's symbols (sun or moon, fog, rain, snow, lightning, the
// cloud cover) composed once on the CPU into one picture, blended layer over
// layer as the engine blends their quads, and drawn as the rectangle of it
// that holds its visible texels. On the software rasterizer a callout's
// symbols were several overlapping quads, most of each transparent, and every
// pixel of each was shaded: now a pixel is shaded once, and only where the
// picture shows. The pictures are made of cells shrunk to the callout's size
// (drawn texel for pixel with nearest filtering), kept by their layers and
// size, and packed into one texture that starts afresh when it is full.
// Main thread only.
#pragma once

#include "gui/draw/TextPictures.h"

#include <rect.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class TextureAtlas;
namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class WeatherSymbolPictures {
public:
    // The packed pictures' texture size.
    static constexpr irr::u32 kWidth = 512, kHeight = 512;
    // A symbol of the atlas, bottom layer first; tinted: red (only the red channel kept).
    struct Layer {
        int cell;
        bool tinted;
        bool operator<(const Layer& o) const { return cell != o.cell ? cell < o.cell : tinted < o.tinted; }
        bool operator==(const Layer& o) const { return cell == o.cell && tinted == o.tinted; }
    };
    using Layers = std::vector<Layer>;
    // A rectangle of a picture: where it lies from the callout's top-left corner, and its texture coordinates.
    struct Piece {
        irr::core::rect<irr::s32> dest;
        irr::core::rect<irr::f32> uv;
    };
    struct Picture {
        Layers layers;
        irr::core::rect<irr::f32> uv;  // the whole picture
        std::vector<Piece> pieces;
    };

    explicit WeatherSymbolPictures(irr::video::IVideoDriver* driver);
    ~WeatherSymbolPictures();
    WeatherSymbolPictures(const WeatherSymbolPictures&) = delete;
    WeatherSymbolPictures& operator=(const WeatherSymbolPictures&) = delete;

    // The layers of the atlas's cells composed at size (every layer's cell
    // that size, the atlas's image kept); null when it cannot be made (no
    // driver or image, a cell of another size, or no room left: clear() first).
    const Picture* picture(const TextureAtlas& atlas, const Layers& layers, irr::core::dimension2d<irr::s32> size);
    // Forgets every picture: for a frame whose pictures do not all fit.
    void clear();
    // The texture of the pictures, brought up to date with those made since
    // the last call: call it after making a frame's pictures, before drawing.
    irr::video::ITexture* texture();
    // The texture as last brought up to date.
    irr::video::ITexture* sent() const { return packed; }
    // The picture that holds these coordinates of texture() (a piece's or its own); null for none.
    const Picture* pictureAt(const irr::core::rect<irr::f32>& uv) const;
    std::size_t size() const { return kept.size(); }

private:
    using Key = std::pair<std::pair<irr::s32, irr::s32>, Layers>;

    irr::video::IVideoDriver* driver;
    std::map<Key, Picture> kept;
    std::vector<irr::u32> pixels;  // A8R8G8B8, kWidth x kHeight
    TextPictures::Shelves shelves;
    bool changed = false;
    irr::video::ITexture* packed = nullptr;
    std::string name;
};
