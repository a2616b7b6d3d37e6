// Texts of one font gathered into one mesh per look (scale, fatness, border)
// and drawn in a draw per look instead of a draw per text: on a software
// rasterizer each draw has a fixed cost far above a short text's pixels. The
// texts are placed as the font's own placing draw places them; they are cut
// only at the target of the whole batch, so they must lie inside their
// blocks and never overlap one another.
#pragma once

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <rect.h>
#include <vector2d.h>

#include <vector>

class FlexibleFont;

// Appends a text's glyphs filled in font units (as FlexibleFont::fillMeshBuffer
// gives them, of `size` font units) to `into`, placed in block (pixels) at
// `scale` as the font's placing draw would: centred in height and width when
// asked, else from the block's top or left edge.
void appendPlacedGlyphs(irr::scene::CMeshBuffer<irr::video::S3DVertex>& into,
                        const irr::scene::CMeshBuffer<irr::video::S3DVertex>& glyphs,
                        irr::core::dimension2d<irr::u32> size, const irr::core::rect<irr::s32>& block, bool centerX,
                        bool centerY, irr::core::vector2d<irr::f32> scale);

class TextBatch {
public:
    using MeshBuffer = irr::scene::CMeshBuffer<irr::video::S3DVertex>;
    // How a text's glyphs are drawn: the font's scale and its shader's fatness and border size.
    struct Look {
        irr::core::vector2d<irr::f32> scale;
        irr::f32 fatness = 0.5f, borderSize = 0.0f;
        bool operator==(const Look& o) const {
            return scale == o.scale && fatness == o.fatness && borderSize == o.borderSize;
        }
    };

    void clear();
    bool empty() const { return looks.empty(); }
    // A text filled in font units, placed as appendPlacedGlyphs places it.
    void add(const MeshBuffer& glyphs, irr::core::dimension2d<irr::u32> size, const irr::core::rect<irr::s32>& block,
             bool centerX, bool centerY, const Look& look);
    // The text in the font's current defaults (scale, fatness, border), as the font's draw would show it.
    void add(FlexibleFont& font, const wchar_t* text, const irr::core::rect<irr::s32>& block, irr::video::SColor color,
             bool centerX, bool centerY);
    // Draws every look's texts within target (screen pixels, cut at the
    // viewport), moved by offset. anisotropy >= 0 replaces the glyphs' own
    // anisotropic filtering.
    void draw(FlexibleFont& font, irr::core::vector2d<irr::f32> offset, const irr::core::rect<irr::s32>& target,
              int anisotropy = -1);

private:
    struct Texts {
        Look look;
        MeshBuffer buffer;
    };
    Texts& textsFor(const Look& look, irr::u32 vertices);

    std::vector<Texts> looks;
    MeshBuffer glyphs;
};
