#include "gui/draw/TextBatch.h"

#include "gui/draw/FlexibleFont.h"

#include <cmath>

using namespace irr;

void TextBatch::clear() { looks.clear(); }

TextBatch::Texts& TextBatch::textsFor(const Look& look, u32 vertices) {
    for (Texts& t : looks)
        if (t.look == look && t.buffer.getVertexCount() + vertices <= FlexibleFont::kMaxVertices) return t;
    looks.emplace_back();
    looks.back().look = look;
    return looks.back();
}

void appendPlacedGlyphs(scene::CMeshBuffer<video::S3DVertex>& into, const scene::CMeshBuffer<video::S3DVertex>& glyphs,
                        core::dimension2d<u32> size, const core::rect<s32>& block, bool centerX, bool centerY,
                        core::vector2d<f32> scale) {
    const u32 n = glyphs.getVertexCount();
    const f32 x = centerX
                      ? f32(block.UpperLeftCorner.X) + f32(block.getWidth()) / 2.0f - f32(size.Width) / 2.0f * scale.X
                      : f32(block.UpperLeftCorner.X);
    const f32 y = centerY
                      ? f32(block.UpperLeftCorner.Y) + f32(block.getHeight()) / 2.0f - f32(size.Height) / 2.0f * scale.Y
                      : f32(block.UpperLeftCorner.Y);
    const u32 first = into.getVertexCount();
    if (first == 0) into.Material = glyphs.Material;
    for (u32 i = 0; i < n; ++i) {
        video::S3DVertex v = glyphs.Vertices[i];
        v.Pos.X = x + v.Pos.X * scale.X;
        v.Pos.Y = y + v.Pos.Y * scale.Y;
        into.Vertices.push_back(v);
    }
    for (u32 i = 0; i < glyphs.getIndexCount(); ++i) into.Indices.push_back(u16(first + glyphs.Indices[i]));
    into.setDirty(scene::EBT_VERTEX_AND_INDEX);
}

void TextBatch::add(const MeshBuffer& glyphs, core::dimension2d<u32> size, const core::rect<s32>& block, bool centerX,
                    bool centerY, const Look& look) {
    const u32 n = glyphs.getVertexCount();
    if (n == 0 || n > FlexibleFont::kMaxVertices) return;
    appendPlacedGlyphs(textsFor(look, n).buffer, glyphs, size, block, centerX, centerY, look.scale);
}

void TextBatch::add(FlexibleFont& font, const wchar_t* text, const core::rect<s32>& block, video::SColor color,
                    bool centerX, bool centerY) {
    glyphs.Vertices.set_used(0);
    glyphs.Indices.set_used(0);
    font.fillMeshBuffer(glyphs, text, font.getDefaultTabSize(), centerX, color, font.getDefaultItalicGradient(),
                        nullptr, font.getDefaultMaterialType(), true, false);
    const core::dimension2d<u32> size = font.getDimensionWithTabs(text, font.getDefaultTabSize(),
                                                                  core::vector2d<f32>(1.0f, 1.0f));
    add(glyphs, size, block, centerX, centerY,
        {font.getDefaultScale(), font.getDefaultFatness(), font.getDefaultBorderSize()});
}

void TextBatch::draw(FlexibleFont& font, core::vector2d<f32> offset, const core::rect<s32>& target, int anisotropy) {
    const core::vector2d<f32> one(1.0f, 1.0f);
    for (Texts& t : looks) {
        if (anisotropy >= 0)
            for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; ++i)
                t.buffer.Material.TextureLayer[i].AnisotropicFilter = static_cast<u8>(anisotropy);
        // The soft edge follows the glyphs' real scale, which the vertices carry.
        const f32 s = std::sqrt((t.look.scale.X * t.look.scale.X + t.look.scale.Y * t.look.scale.Y) / 2.0f);
        font.drawFontMeshBuffer(t.buffer, target, font.getDefaultSmoothingFactor() / s, t.look.fatness,
                                t.look.borderSize, font.getDefaultBorderColor(), &font.getDefaultShadow(), offset, one,
                                0.0f, core::vector2d<f32>(0.0f, 0.0f));
    }
}
