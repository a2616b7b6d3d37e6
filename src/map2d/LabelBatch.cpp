#include "map2d/LabelBatch.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextBatch.h"

#include <ITexture.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {
using MeshBuffer = scene::CMeshBuffer<video::S3DVertex>;

// Indices of the quad whose first vertex is p (the font's corner order: top
// left, bottom left, top right, bottom right).
void appendQuadIndices(MeshBuffer& buffer, u32 p) {
    const u16 q = static_cast<u16>(p);
    for (u16 i : {q, u16(q + 1), u16(q + 2), u16(q + 2), u16(q + 1), u16(q + 3)}) buffer.Indices.push_back(i);
}
} // namespace

LabelOutline labelOutline(const FlexibleFont& font, core::vector2d<f32> scale, f32 outline) {
    if (outline <= 0.0f) return {font.getDefaultFatness(), 0.0f};
    // The half width of the font shader's soft edge at this scale.
    const f32 soft = font.getDefaultSmoothingFactor() / (16.0f * std::sqrt((scale.X * scale.X + scale.Y * scale.Y) / 2.0f));
    const f32 edge = font.getDefaultFatness() - soft;
    // Never below the soft edge: the quads' empty margins would show.
    const f32 fatness = std::max(soft, edge - outline);
    return {fatness, std::max(0.0f, edge - fatness)};
}

void LabelBatch::clear() {
    boxes.Vertices.set_used(0);
    boxes.Indices.set_used(0);
    texts.clear();
}

void LabelBatch::addBox(const core::rect<s32>& r, video::SColor colour) {
    if (boxes.getVertexCount() + 4 > FlexibleFont::kMaxVertices) return;
    const u32 p = boxes.getVertexCount();
    const f32 l = f32(r.UpperLeftCorner.X), t = f32(r.UpperLeftCorner.Y), rt = f32(r.LowerRightCorner.X),
              b = f32(r.LowerRightCorner.Y);
    boxes.Vertices.push_back(video::S3DVertex(l, t, 1.0f, 0.0f, 0.0f, -1.0f, colour, 0.0f, 0.0f));
    boxes.Vertices.push_back(video::S3DVertex(l, b, 1.0f, 0.0f, 0.0f, -1.0f, colour, 0.0f, 1.0f));
    boxes.Vertices.push_back(video::S3DVertex(rt, t, 1.0f, 0.0f, 0.0f, -1.0f, colour, 1.0f, 0.0f));
    boxes.Vertices.push_back(video::S3DVertex(rt, b, 1.0f, 0.0f, 0.0f, -1.0f, colour, 1.0f, 1.0f));
    appendQuadIndices(boxes, p);
}

LabelBatch::Texts& LabelBatch::textsFor(core::vector2d<f32> scale, f32 outline, u32 vertices) {
    for (Texts& t : texts)
        if (t.scale == scale && t.outline == outline && t.buffer.getVertexCount() + vertices <= FlexibleFont::kMaxVertices)
            return t;
    texts.emplace_back();
    texts.back().scale = scale;
    texts.back().outline = outline;
    return texts.back();
}

void LabelBatch::addText(const MeshBuffer& glyphs, core::dimension2d<u32> size, const core::rect<s32>& block,
                         bool centerX, core::vector2d<f32> scale, f32 outline) {
    const u32 n = glyphs.getVertexCount();
    if (n == 0 || n > FlexibleFont::kMaxVertices) return;
    // As the font's placing draw: the text's middle on the block's middle in
    // height, and in width when centred, else from the block's left edge.
    appendPlacedGlyphs(textsFor(scale, outline, n).buffer, glyphs, size, block, centerX, true, scale);
}

void LabelBatch::draw(Drawer2D& drawer, FlexibleFont* font, video::ITexture* boxTexture, core::vector2d<s32> offset,
                      const core::rect<s32>& target) {
    const core::vector2d<f32> at(f32(offset.X), f32(offset.Y));
    if (boxes.getVertexCount() > 0 && boxTexture) {
        // The drawer's quad material, with the tint's alpha as a quad drawn alone would blend it.
        boxes.Material = drawer.getQuadMaterial();
        boxes.Material.MaterialType = video::EMT_ONETEXTURE_BLEND;
        boxes.Material.MaterialTypeParam = video::pack_textureBlendFunc(
            video::EBF_SRC_ALPHA, video::EBF_ONE_MINUS_SRC_ALPHA, video::EMFN_MODULATE_1X,
            video::EAS_TEXTURE | video::EAS_VERTEX_COLOR);
        boxes.Material.BackfaceCulling = false;
        boxes.Material.setTexture(0, boxTexture);
        boxes.setDirty(scene::EBT_VERTEX_AND_INDEX);
        drawer.draw2DMeshBuffer(&boxes, at, core::vector2d<f32>(1.0f, 1.0f), 0.0f, core::vector2d<f32>(0.0f, 0.0f));
    }
    if (!font) return;
    const core::vector2d<f32> one(1.0f, 1.0f);
    for (Texts& t : texts) {
        const LabelOutline o = labelOutline(*font, t.scale, t.outline);
        // The soft edge follows the glyphs' real scale, which the vertices carry.
        const f32 s = std::sqrt((t.scale.X * t.scale.X + t.scale.Y * t.scale.Y) / 2.0f);
        font->drawFontMeshBuffer(t.buffer, target, font->getDefaultSmoothingFactor() / s, o.fatness, o.borderSize,
                                 font->getDefaultBorderColor(), &font->getDefaultShadow(), at, one, 0.0f,
                                 core::vector2d<f32>(0.0f, 0.0f));
    }
}
