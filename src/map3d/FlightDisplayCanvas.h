// What the 3D view's flight display overlay draws through: the drawer's
// quads and lines, skin pane boxes, and texts in the engine skin's font and in
// the panels' flexible font, behind one small virtual seam, so that tests can
// record every draw (texture, place, size, turn, colour, text) on the null
// driver, where no pixel is drawn and no font measures a text.
// The default canvas hands every call to the panel environment's services;
// without a drawer, skin font or flexible font those calls draw nothing and
// texts measure 0 x 0. It fills no pixel it need not: quads and lines only
// over their textures' visible texels, panes' flat middles untextured, and a
// magnified pane's straight sides as colour ramps (see FlightDisplayTexels),
// a shrunk pane whose pictures are kept (the value boxes) copied from them;
// panes, stretched quads and text pictures, which lie on whole pixels, and
// quads and lines whose edges run through transparent texels, with one
// sample per pixel, and no anisotropic filtering; the
// picture stays the drawer's and panes' own but for rounding and filtering.
#pragma once

#include "map3d/FlightDisplayTexels.h"

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <SColor.h>
#include <SMaterial.h>
#include <path.h>
#include <dimension2d.h>
#include <rect.h>
#include <vector2d.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ButtonTexture;
class FlexibleFont;
class PanelEnvironment;
class TextPictures;
namespace irr { namespace video { class ITexture; } }

class FlightDisplayCanvas {
public:
    explicit FlightDisplayCanvas(PanelEnvironment* environment);
    virtual ~FlightDisplayCanvas();

    // The whole screen as viewport, and the drawer's 2D transformations kept
    // between draws (on) or reset after each (off, the default).
    virtual void beginOverlay();
    virtual void endOverlay();

    virtual void setColor(irr::video::SColor color);
    // Clamped (true) or repeated texture coordinates on both axes.
    virtual void setClamping(bool clamp);
    // Toggles the mirroring of later quads; the same call again undoes it.
    virtual void setMirroring(bool mirrorU, bool mirrorV);
    virtual void setMaterialType(irr::video::E_MATERIAL_TYPE type);
    // The texture over a quad of `size`, whose pivot (fractions of the quad)
    // lies at `position`; rotation in degrees, counter-clockwise on the screen.
    virtual void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position,
                      irr::core::dimension2d<int> size, float rotation, irr::core::vector2d<float> pivot);
    // The texture stretched into dest, cut at clip when given.
    virtual void drawStretched(irr::video::ITexture* texture, const irr::core::rect<int>& dest,
                               const irr::core::rect<int>* clip);
    virtual void drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                          int thickness, float softness);
    // How far a line of the thickness drawn with the texture (centred on its
    // path) shows on either side of the path: as far as the texture's visible
    // rows reach from its middle row, half the thickness where its texels
    // are not known; one pixel more for the filtering.
    virtual int lineReach(irr::video::ITexture* texture, int thickness);
    // A skin pane over box in the tint, cut at clip when given; nothing without a pane.
    virtual void drawBox(ButtonTexture* pane, const irr::core::rect<int>& box, const irr::core::rect<int>* clip,
                         irr::video::SColor tint);

    // Texts in the engine skin's font.
    virtual irr::core::dimension2d<int> skinTextSize(const std::wstring& text);
    virtual void drawSkinText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor color,
                              bool hcenter, bool vcenter, const irr::core::rect<int>* clip);

    // Texts in the flexible font at its default scale, which the overlay sets
    // per element; the scale reads (1, 1) without a font.
    virtual irr::core::vector2d<float> fontScale();
    virtual void setFontScale(irr::core::vector2d<float> scale);
    virtual irr::core::dimension2d<int> fontTextSize(const std::wstring& text);
    virtual void drawFontText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor color,
                              bool hcenter, bool vcenter, const irr::core::rect<int>* clip);
    // The largest scale at which the text fits the box; 1 without a font.
    virtual float optimalFontScale(const std::wstring& text, irr::core::dimension2d<int> box);

protected:
    // Sends the drawer's gathered quads before a draw that passes the drawer.
    void flushQuads();
    // The quad as the drawer draws it, over the part that shows visible texels.
    void drawVisible(irr::video::ITexture* texture, irr::core::vector2d<irr::f32> position,
                     irr::core::dimension2d<irr::f32> size, irr::f32 rotation, irr::core::vector2d<irr::f32> pivot);
    // The quad as the drawer draws it, over the part uv (texture coordinates) only.
    void drawQuadPart(irr::video::ITexture* texture, irr::core::vector2d<irr::f32> position,
                      irr::core::dimension2d<irr::f32> size, irr::f32 rotation, irr::core::vector2d<irr::f32> pivot,
                      const irr::core::rect<irr::f32>& uv);
    // The share of a quad's visible part below which it goes in pieces.
    static constexpr irr::f32 kPiecesShare = 0.6f;
    // The texture's texels, read once from its file (nothing known without one).
    const FlightDisplayTexels& texelsOf(irr::video::ITexture* texture);
    // The pane copied from its picture, where it has one kept; false
    // (nothing drawn) else.
    bool drawPanePicture(ButtonTexture* pane, const irr::core::rect<int>& box, const irr::core::rect<int>* clip,
                         irr::video::SColor tint);
    // The pane as the drawer's pane draw lays it, in pieces cut where the
    // pane's flat middle begins: the pieces that hold the border textured,
    // the flat middle untextured, and when `magnifiedOnly` (no texel of the
    // pane shrunk) and its sides are straight, the sides as untextured colour
    // ramps too. False (nothing drawn) when the pane has no flat middle.
    bool drawPaneWithFlatMiddle(ButtonTexture* pane, const irr::core::rect<int>& box, const irr::core::rect<int>* clip,
                                irr::video::SColor tint, bool magnifiedOnly);

    // The text as a picture of the font's shader made on the CPU, drawn as a
    // plain quad texel for pixel; false (nothing drawn) where no picture can
    // be made, so the font draws it.
    bool drawTextPicture(FlexibleFont& font, const std::wstring& text, const irr::core::rect<int>& box,
                         irr::video::SColor color, bool hcenter, bool vcenter, const irr::core::rect<int>* clip);

    // Untextured quads of a pane, gathered with the colours at their corners
    // (top left, top right, bottom left, bottom right), then drawn cut at the
    // clip, in one draw.
    void addFlatQuad(const irr::core::rect<irr::f32>& at, irr::video::SColor colour);
    void addFlatQuad(const irr::core::rect<irr::f32>& at, irr::video::SColor topLeft, irr::video::SColor topRight,
                     irr::video::SColor bottomLeft, irr::video::SColor bottomRight);
    void drawFlatQuads(const irr::core::rect<int>* clip);

    PanelEnvironment* environment;
    irr::scene::CMeshBuffer<irr::video::S3DVertex> flatQuad;
    struct FlatQuad {
        irr::core::rect<irr::f32> at;
        irr::video::SColor colours[4];
    };
    std::vector<FlatQuad> flatQuads;
    std::unique_ptr<TextPictures> textPictures;
    // The drawer's own anisotropy, kept from beginOverlay to endOverlay, else -1.
    int keptAnisotropy = -1;
    // The quads' mirroring as setMirroring left it.
    bool mirroredU = false, mirroredV = false;
    struct KnownTexels {
        irr::io::path name;
        FlightDisplayTexels texels;
    };
    std::map<const irr::video::ITexture*, KnownTexels> knownTexels;
};
