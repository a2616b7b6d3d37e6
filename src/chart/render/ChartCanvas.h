// What the chart renderers draw through: the Drawer2D calls they use, behind
// one small virtual seam, so that tests can record the draws (texture, place,
// size, rotation, tint) on the null driver, where no pixel is ever drawn.
// The default canvas hands every call to the look's Drawer2D.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "gui/draw/TextBatch.h"

#include <SColor.h>
#include <SMaterial.h>
#include <dimension2d.h>
#include <vector2d.h>


#include <string>

class FlexibleFont;
struct ChartLook;
namespace irr { namespace video { class ITexture; } }

class ChartCanvas {
public:
    // look: null for a canvas that draws nothing of its own (tests).
    explicit ChartCanvas(const ChartLook* look) : look(look) {}
    virtual ~ChartCanvas() = default;

    virtual void setColor(irr::video::SColor color);
    virtual void setTextureWrap(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v);
    // The whole texture over a quad of `size`; `pivot` (fractions of the quad)
    // lies at `position`; rotation in degrees, counter-clockwise on the screen.
    virtual void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position,
                      irr::core::dimension2d<int> size, float rotation, irr::core::vector2d<float> pivot);
    // The whole texture stretched into dest, cut at clip when given.
    virtual void drawStretched(irr::video::ITexture* texture, const irr::core::rect<int>& dest,
                               const irr::core::rect<int>* clip);
    // The part uv (texture coordinates) of a texture, as draw and drawStretched
    // draw the whole: for pictures packed into one texture (TextureAtlas).
    virtual void drawPart(irr::video::ITexture* texture, const irr::core::rect<irr::f32>& uv,
                          irr::core::vector2d<int> position, irr::core::dimension2d<int> size, float rotation,
                          irr::core::vector2d<float> pivot);
    // shown: the part of the picture (fractions of dest) worth drawing, the
    // rest being wholly transparent; the pixels drawn are those of the whole.
    virtual void drawStretchedPart(irr::video::ITexture* texture, const irr::core::rect<irr::f32>& uv,
                                   const irr::core::rect<int>& dest, const irr::core::rect<int>* clip,
                                   const irr::core::rect<irr::f32>& shown = irr::core::rect<irr::f32>(0, 0, 1, 1));
    // The text in the font's default scale in the rectangle, cut at clip when given.
    virtual void drawText(FlexibleFont* font, const std::wstring& text, const irr::core::rect<int>& rect,
                          irr::video::SColor color, bool hcenter, bool vcenter, const irr::core::rect<int>* clip);
    virtual void drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                          int width, float pivot);
    virtual void drawPolygon(const Drawer2D::PointList& points, irr::video::SColor color, float width, float uScale,
                             irr::video::ITexture* texture, bool closed, float offset, bool continuous);

    // The drawer's anisotropic filtering of quads (0 off; 0 read without a drawer).
    int anisotropy() const;
    void setAnisotropy(int anisotropic);
    // The drawer's texture filtering of quads; all off is nearest, for
    // pictures drawn texel for pixel (all off read without a drawer).
    struct Filtering {
        bool bilinear = false, trilinear = false;
        int anisotropic = 0;
    };
    Filtering filtering() const;
    void setFiltering(const Filtering& f);
    // Gathers what follows into as few engine draws as the engine allows: the
    // quads into the drawer's quad batch, the texts into one mesh per look
    // (TextBatch), all drawn at endBatch, the texts over the quads. For
    // pictures whose texts overlap no quad or text drawn after them. A text
    // of another font or clip sends what was gathered first. textAnisotropy
    // >= 0 replaces the glyphs' own anisotropic filtering. Returns whether a
    // quad batch was already running, for endBatch, which leaves it running.
    bool beginBatch(int textAnisotropy = -1);
    void endBatch(bool wasBatching);

protected:
    Drawer2D* drawer() const;
    const ChartLook* look;

private:
    // The gathered quads, then the gathered texts.
    void sendBatch();

    bool gathering = false;
    int textAnisotropy = -1;
    TextBatch texts;
    FlexibleFont* textFont = nullptr;
    bool textClipped = false;
    irr::core::rect<int> textClip;
};
