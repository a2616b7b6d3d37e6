// The map's labels of a layout drawn in a few draws instead of two per label:
// every box in one mesh (tinted quads of the label box texture) and every text
// in one mesh per text size and outline, all in panel pixels, moved as a whole
// by the pan since the layout. Labels never overlap, so drawing all boxes
// before all texts gives the picture that label-by-label drawing gives.
#pragma once

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <SColor.h>
#include <rect.h>
#include <vector2d.h>

#include <vector>

class Drawer2D;
class FlexibleFont;
namespace irr::video { class ITexture; }

// How a label's text is drawn at `scale` with an outline of `outline`
// distance units: the text colour fills the glyph up to its edge, soft edge
// included, and the outline lies around it. Fatness and border size for the
// font's shader.
struct LabelOutline {
    irr::f32 fatness, borderSize;
};
LabelOutline labelOutline(const FlexibleFont& font, irr::core::vector2d<irr::f32> scale, irr::f32 outline);

class LabelBatch {
public:
    void clear();
    // A box over rect (panel pixels) in the colour.
    void addBox(const irr::core::rect<irr::s32>& rect, irr::video::SColor colour);
    // A text filled in font units (as FlexibleFont::fillMeshBuffer gives it, of
    // `size` font units), placed in block (panel pixels) at `scale` as the font's
    // placing draw would: centred in height, in width only when asked.
    void addText(const irr::scene::CMeshBuffer<irr::video::S3DVertex>& glyphs, irr::core::dimension2d<irr::u32> size,
                 const irr::core::rect<irr::s32>& block, bool centerX, irr::core::vector2d<irr::f32> scale,
                 irr::f32 outline);
    // Draws the boxes (through the drawer, in the driver's current viewport,
    // which is the panel) and then the texts (within target, screen pixels),
    // all moved by `offset` pixels.
    void draw(Drawer2D& drawer, FlexibleFont* font, irr::video::ITexture* boxTexture,
              irr::core::vector2d<irr::s32> offset, const irr::core::rect<irr::s32>& target);
    bool empty() const { return boxes.getVertexCount() == 0 && texts.empty(); }

private:
    struct Texts {
        irr::core::vector2d<irr::f32> scale;
        irr::f32 outline = 0;
        irr::scene::CMeshBuffer<irr::video::S3DVertex> buffer;
    };
    Texts& textsFor(irr::core::vector2d<irr::f32> scale, irr::f32 outline, irr::u32 vertices);

    irr::scene::CMeshBuffer<irr::video::S3DVertex> boxes;
    std::vector<Texts> texts;
};
