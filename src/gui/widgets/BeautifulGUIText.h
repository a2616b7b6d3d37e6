// The toolkit's text widget: a text in the skin's distance-field font, laid out
// once into a mesh of glyph quads and redrawn from that mesh every frame. The
// text is neither wrapped nor shrunk: it is cut at the clipping rectangle.
// A text made without a colour follows the standard text colour, which the
// skin sets (setAllBeautifulTextStandardColor) whenever its button-text colour
// changes, for example on a switch between dark and light mode.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <dimension2d.h>
#include <matrix4.h>

namespace irr { namespace video { class IVideoDriver; } }
class FlexibleFont;

class BeautifulGUIText : public IAggregatableGUIElement {
public:
    using MeshBuffer = irr::scene::CMeshBuffer<irr::video::S3DVertex>;

    // text may be null (empty); transform (may be null) is copied and applied
    // to the glyph quads; scale multiplies the font's default scale.
    BeautifulGUIText(const wchar_t* text, irr::video::SColor color, irr::f32 italicGradient,
                     const irr::core::matrix4* transform, bool centerH, bool centerV, irr::gui::IGUIEnvironment* env,
                     irr::f32 recommendedSpace, irr::s32 id, irr::f32 scale, void* data, irr::gui::IGUIElement* parent,
                     const irr::core::rect<irr::s32>& rectangle);
    // In the standard text colour, following it until destroyed.
    BeautifulGUIText(const wchar_t* text, irr::f32 italicGradient, const irr::core::matrix4* transform, bool centerH,
                     bool centerV, irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::s32 id,
                     irr::f32 scale, void* data, irr::gui::IGUIElement* parent,
                     const irr::core::rect<irr::s32>& rectangle);
    ~BeautifulGUIText() override;

    void draw() override;
    // The mesh is rebuilt at the next draw, so several changes cost one rebuild.
    void setText(const wchar_t* text) override;

    // Rebuilds the mesh with the skin's current font.
    virtual void recalculateMeshBuffer();
    virtual void setColor(irr::video::SColor color);
    virtual void setItalicGradient(irr::f32 italicGradient);
    virtual void setCenter(bool centerH, bool centerV);
    // Owned by the text.
    virtual MeshBuffer* getMeshBuffer();
    // The factor on the font's default scale it is drawn at.
    irr::f32 getScale() const { return scale; }
    void setScale(irr::f32 factor) { scale = factor; }

private:
    irr::video::SColor color;
    irr::f32 italicGradient;
    irr::core::matrix4 transform;
    bool hasTransform;
    MeshBuffer meshBuffer;
    FlexibleFont* meshFont = nullptr;  // the font the mesh was built with; null: rebuild
    irr::core::dimension2d<irr::u32> textDimension;
    bool centerH;
    bool centerV;
    irr::video::IVideoDriver* driver = nullptr;
    irr::f32 scale;
};

// Recolours every text made without a colour; later texts take the skin's
// button-text colour when they are made.
void setAllBeautifulTextStandardColor(irr::video::SColor color);
