// Short texts of a distance-field font turned into pictures once, on the CPU,
// and drawn as plain alpha-blended quads texel for pixel: on a software
// rasterizer the font's shader (two distance reads and smooth steps a pixel)
// costs far more than a texture read, and callouts repeat the same few
// figures at the same few sizes every frame.
//
// A picture holds what the font's shader would draw: each glyph's quad is
// rasterized where the engine would cover pixels, its distance read from the
// font's page (read back from the driver once per page) with the engine's
// bilinear filtering, shaded by the shader's formula (fatness, border, drop
// shadow, the text's colour) and blended over the glyphs before it as the
// engine blends them. Pictures are kept by text, look, colour and where the
// text falls within a pixel, packed into one texture that is rebuilt
// whenever it is full, so a change of size or look starts it afresh.
// Main thread only.
#pragma once

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <SColor.h>
#include <rect.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class FlexibleFont;
namespace irr { namespace video { class IImage; class ITexture; class IVideoDriver; } }

class TextPictures {
public:
    // The packed pictures' texture size.
    static constexpr irr::u32 kWidth = 512, kHeight = 256;

    // A level of a page: its alpha, top row first.
    struct Level {
        irr::u32 width = 0, height = 0;
        std::vector<irr::u8> distance;
    };
    struct Picture {
        irr::core::rect<irr::f32> uv;    // in texture()
        irr::core::rect<irr::s32> dest;  // screen pixels, texel for pixel
    };

    explicit TextPictures(irr::video::IVideoDriver* driver);
    ~TextPictures();
    TextPictures(const TextPictures&) = delete;
    TextPictures& operator=(const TextPictures&) = delete;

    // The text in the font's current defaults, placed in block as the font's
    // placing draw places it (TextBatch::add). False when it cannot be made
    // (no driver pixels, a page that cannot be read, a slanted font or a
    // material that is not the font's shader): draw it as text then. A text
    // of no visible pixel gives an empty dest.
    bool picture(FlexibleFont& font, const wchar_t* text, const irr::core::rect<irr::s32>& block,
                 irr::video::SColor color, bool centerX, bool centerY, Picture& out);
    // The texture of the pictures, brought up to date with those made since
    // the last call: call it after making a frame's pictures, before drawing.
    irr::video::ITexture* texture();
    // A texture of width x height A8R8G8B8 pixels, made on first use
    // (without mipmaps: pictures drawn texel for pixel) under name, else
    // overwritten with them; null when it cannot be made.
    static irr::video::ITexture* send(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
                                      const std::string& name, const std::vector<irr::u32>& pixels, irr::u32 width,
                                      irr::u32 height);
    // Shelves of pictures, left to right, top to bottom, in a texture.
    struct Shelves {
        irr::u32 x = 0, y = 0, height = 0;
    };
    // Packs a w x h picture on the shelves of a width x height texture; false when it is full.
    static bool place(Shelves& shelves, irr::u32 width, irr::u32 height, irr::u32 w, irr::u32 h,
                      irr::core::vector2d<irr::u32>& at);
    // How many pictures are kept (tests).
    std::size_t size() const { return kept.size(); }
    // Whether pictures made since the last texture() call still wait to
    // reach the texture: draws gathered before them must be sent first.
    bool pending() const { return changed; }

private:
    // The page, and where the driver made mipmaps the levels below it, each
    // the mean of 2 x 2 texels of the level above as the driver makes them.
    struct Page {
        std::vector<Level> levels;
        bool readable = false, tried = false;
    };
    // text, font, scale x/y, fatness, border, border colour, colour, shadow material, shadow (x, y, smoothing,
    // colour), smoothing factor, sub-pixel x/y (64ths)
    using Key = std::tuple<std::wstring, const void*, float, float, float, float, irr::u32, irr::u32, bool, float,
                           float, float, irr::u32, float, int, int>;
    struct Kept {
        irr::core::rect<irr::f32> uv;
        irr::core::rect<irr::s32> local;  // pixels from the text's whole-pixel origin
    };
    const Page& pageOf(FlexibleFont& font);
    // The picture of the glyphs in `placed`, whose whole-pixel origin is origin; false when it finds no room.
    bool make(FlexibleFont& font, bool shadowed, irr::core::vector2d<irr::f32> origin, Kept& made);
    void clear();

    irr::video::IVideoDriver* driver;
    std::map<const void*, Page> pages;
    std::map<Key, Kept> kept;
    std::vector<irr::u32> pixels;  // A8R8G8B8, kWidth x kHeight
    Shelves shelves;
    bool changed = false;
    // Pictures handed out since texture() was last called: they must keep their place.
    int handedOut = 0;
    bool wantsFresh = false;
    irr::video::ITexture* packed = nullptr;
    std::string name;
    irr::scene::CMeshBuffer<irr::video::S3DVertex> glyphs, placed;
    std::vector<float> scratch;  // premultiplied RGBA of the picture being made
};
