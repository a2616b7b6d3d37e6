// Signed-distance-field text. A text is laid out once in font units (pixels of
// the page image) into a mesh buffer, one quad per glyph, and placed, scaled,
// rotated and clipped at draw time through the font's own 2D camera; fatness,
// border, shadow and slant are per-font settings. Also usable as an engine font.
//
// Layout: the pen starts at (0, 0), y being the top of the line; a glyph's quad
// sits at pen + (xoffset, yoffset) and the pen then moves by xadvance; kerning of
// (previous character, character) is added before each glyph; a line feed moves
// down by `base`, a carriage return only back to x = 0; a tab goes to the next
// multiple of (space advance x tab size); a missing character is a space.
#pragma once

#include "gui/draw/FlexibleFontManager.h"
#include "gui/draw/IFontLoader.h"
#include "gui/draw/Transformation2DHelpers.h"

#include <CMeshBuffer.h>
#include <IGUIFont.h>
#include <S3DVertex.h>
#include <matrix4.h>

namespace irr {
class IrrlichtDevice;
namespace scene { class IMeshBuffer; }
}

// Receives the glyphs of a text walk.
class ICharacterCallback {
public:
    // x, y: top-left corner of the glyph's quad in font units.
    virtual void OnCharacter(const IFontLoader::FontCharacter& glyph, irr::s32 index, irr::s32 x, irr::s32 y) = 0;
    // penX: the pen at the end of the line.
    virtual void OnLineFinished(irr::s32 penX) { (void)penX; }
    virtual ~ICharacterCallback() = default;
};

// Appends one quad per glyph; with centring, shifts each finished line to the
// middle of the widest one.
class FillMeshBufferCharacterCallback : public ICharacterCallback {
public:
    FillMeshBufferCharacterCallback(irr::scene::CMeshBuffer<irr::video::S3DVertex>* meshBuffer,
                                    irr::core::CMatrix4<irr::f32>* transform, irr::video::SColor color,
                                    irr::f32 italicGradient, irr::s32 maxLineWidth, irr::u32 lineStartVertex);
    void OnCharacter(const IFontLoader::FontCharacter& glyph, irr::s32 index, irr::s32 x, irr::s32 y) override;
    void OnLineFinished(irr::s32 penX) override;

private:
    irr::scene::CMeshBuffer<irr::video::S3DVertex>* meshBuffer;
    irr::core::CMatrix4<irr::f32>* transform;
    irr::video::SColor color;
    irr::f32 italicGradient;
    irr::s32 maxLineWidth;  // 0 without centring
    irr::u32 lineStartVertex;
};

// Width (largest pen x right after a glyph's advance) and line count of a text.
class DimensionFinderCallback : public ICharacterCallback {
public:
    void OnCharacter(const IFontLoader::FontCharacter& glyph, irr::s32 index, irr::s32 x, irr::s32 y) override;
    void OnLineFinished(irr::s32 penX) override;

    irr::s32 width = 0;
    irr::u32 lines = 0;  // OnLineFinished calls: line feeds + 1
};

// The character index before the first glyph whose left edge lies right of a position.
class CharPosFinderCallback : public ICharacterCallback {
public:
    explicit CharPosFinderCallback(irr::s32 position) : position(position) {}
    void OnCharacter(const IFontLoader::FontCharacter& glyph, irr::s32 index, irr::s32 x, irr::s32 y) override;

    irr::s32 position;
    irr::s32 result = -1;
};

// Size of a buffer's bounding box, truncated to whole units.
irr::core::dimension2d<irr::u32> get2DDimensionFromMeshBuffer(const irr::scene::IMeshBuffer& buffer);

class FlexibleFont : public irr::gui::IGUIFont {
public:
    // Largest vertex count of one mesh buffer (16-bit indices).
    static constexpr irr::u32 kMaxVertices = 65536;

    explicit FlexibleFont(FlexibleFontManager* manager);
    FlexibleFont(const FlexibleFont&) = delete;
    FlexibleFont& operator=(const FlexibleFont&) = delete;

    // The manager that made this font and owns its shader materials.
    FlexibleFontManager* getManager() const { return manager; }

    // Engine font operations; pixels at the default scale and tab size.
    void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
              bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = nullptr) override;
    // The same draw without the glyphs' anisotropic filtering: for texts that
    // stand square to the screen, where it changes nothing but a software
    // rasterizer's time.
    void drawFlat(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
                  bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = nullptr);
    irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override;
    // Index of the character before the first glyph right of pixel x, or -1.
    irr::s32 getCharacterFromPos(const wchar_t* text, irr::s32 pixel_x) const override;
    irr::gui::EGUI_FONT_TYPE getType() const override { return irr::gui::EGFT_CUSTOM; }
    void setKerningWidth(irr::s32) override {}
    void setKerningHeight(irr::s32) override {}
    irr::s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                             const wchar_t* previousLetter = nullptr) const override;
    irr::s32 getKerningHeight() const override { return 0; }
    void setInvisibleCharacters(const wchar_t*) override {}

    // Size of a text in pixels at the given scale.
    irr::core::dimension2d<irr::u32> getDimensionWithTabs(const wchar_t* text, irr::s32 tabSize,
                                                          irr::core::vector2d<irr::f32> scale) const;
    // What the size of a text depends on besides the line metrics and the
    // scale: measured once, it can be scaled to pixels as often as needed.
    struct TextExtent {
        irr::s32 width = 0;    // font units
        irr::u32 lines = 1;
    };
    TextExtent measureText(const wchar_t* text, irr::s32 tabSize) const;
    // The size getDimensionWithTabs gives for a measured text.
    irr::core::dimension2d<irr::u32> scaleExtent(TextExtent extent, irr::core::vector2d<irr::f32> scale) const;
    // Appends the text's quads (font units, optionally transformed) and sets the
    // buffer's material. A text that would pass the 16-bit vertex limit is
    // replaced by an error text.
    void fillMeshBuffer(irr::scene::CMeshBuffer<irr::video::S3DVertex>& buffer, const wchar_t* text,
                        irr::s32 tabSize, bool centerLines, irr::video::SColor color, irr::f32 italicGradient,
                        irr::core::CMatrix4<irr::f32>* transform, irr::video::E_MATERIAL_TYPE materialType,
                        bool filter, bool recalculateBoundingBox) const;
    // Draws a filled buffer into drawRect: font unit (x, y) lands at position +
    // rotation((x, y) - pivot, scaled), in pixels from drawRect's top-left corner.
    void drawFontMeshBuffer(const irr::scene::IMeshBuffer& buffer, const irr::core::rect<irr::s32>& drawRect,
                            irr::f32 smoothingFactor, irr::f32 fatness, irr::f32 borderSize,
                            irr::video::SColor borderColor, const FlexibleFontManager::Shadow* shadow,
                            irr::core::vector2d<irr::f32> position, irr::core::vector2d<irr::f32> scale,
                            irr::f32 rotation, irr::core::vector2d<irr::f32> pivot);
    // Places a filled buffer of the given size (font units) in target with the
    // font's defaults, optionally centred and clipped.
    void drawFontMeshBuffer(const irr::scene::IMeshBuffer& buffer, irr::core::dimension2d<irr::u32> textSize,
                            const irr::core::rect<irr::s32>& target, bool centerX, bool centerY,
                            const irr::core::rect<irr::s32>* clip = nullptr);
    // Largest scale at which the text fits the box; a negative tab size is the default.
    irr::f32 calculateOptimalScale(const wchar_t* text, irr::core::dimension2d<irr::u32> box,
                                   irr::s32 tabSize = -1) const;
    // Draws the text centred as large as fits; never below the default scale
    // when atLeastDefaultScale is set.
    void drawWithOptimalScale(const irr::core::stringw& text, irr::video::SColor color,
                              const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                              bool atLeastDefaultScale);

    void reset2DTransforms();
    IFontLoader::Font& getFontDefintion() { return fontDefinition; }
    const IFontLoader::Font& getFontDefintion() const { return fontDefinition; }
    // Off: the 2D transforms stay installed after a draw until reset2DTransforms.
    void setAutoResetTransformEnabled(bool on) { autoResetTransform = on; }

    void setDefaultTabSize(irr::s32 v) { defaultTabSize = v < 1 ? 1 : v; }
    irr::s32 getDefaultTabSize() const { return defaultTabSize; }
    void setDefaultItalicGradient(irr::f32 v) { defaultItalicGradient = v; }
    irr::f32 getDefaultItalicGradient() const { return defaultItalicGradient; }
    void setDefaultFatness(irr::f32 v) { defaultFatness = v; }
    irr::f32 getDefaultFatness() const { return defaultFatness; }
    void setDefaultSmoothingFactor(irr::f32 v) { defaultSmoothingFactor = v; }
    irr::f32 getDefaultSmoothingFactor() const { return defaultSmoothingFactor; }
    void setDefaultBorderSize(irr::f32 v) { defaultBorderSize = v; }
    irr::f32 getDefaultBorderSize() const { return defaultBorderSize; }
    void setDefaultBorderColor(irr::video::SColor c) { defaultBorderColor = c; }
    irr::video::SColor getDefaultBorderColor() const { return defaultBorderColor; }
    void setDefaultScale(const irr::core::vector2d<irr::f32>& s) { defaultScale = s; }
    const irr::core::vector2d<irr::f32>& getDefaultScale() const { return defaultScale; }
    void setDefaultShadow(const FlexibleFontManager::Shadow& s) { defaultShadow = s; }
    const FlexibleFontManager::Shadow& getDefaultShadow() const { return defaultShadow; }
    void setDefaultMaterialType(irr::video::E_MATERIAL_TYPE t) { defaultMaterialType = t; }
    irr::video::E_MATERIAL_TYPE getDefaultMaterialType() const { return defaultMaterialType; }

protected:
    ~FlexibleFont() override = default;

private:
    void drawText(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
                  bool hcenter, bool vcenter, const irr::core::rect<irr::s32>* clip, bool anisotropic);
    // The one walk behind filling, measuring and hit-testing.
    void walkText(const wchar_t* text, irr::s32 tabSize, ICharacterCallback& callback) const;
    const IFontLoader::FontCharacter& glyphOf(irr::u32 c) const;
    // Kerning of a pair; key is a two-character scratch string reused across calls.
    irr::s32 kerningOf(irr::core::stringw& key, wchar_t previous, wchar_t current) const;

    FlexibleFontManager* manager;
    irr::IrrlichtDevice* device;
    IFontLoader::Font fontDefinition;
    Camera2DParameterCalculator camera;
    bool autoResetTransform = true;
    irr::s32 defaultTabSize = 4;
    irr::f32 defaultItalicGradient = 0.0f;
    irr::f32 defaultFatness = 0.5f;  // distance value of the outline; larger is thinner
    irr::f32 defaultSmoothingFactor = 1.5f;
    irr::f32 defaultBorderSize = 0.0f;
    irr::video::SColor defaultBorderColor = irr::video::SColor(0xff000000);
    irr::core::vector2d<irr::f32> defaultScale = irr::core::vector2d<irr::f32>(1.0f, 1.0f);
    FlexibleFontManager::Shadow defaultShadow;
    irr::video::E_MATERIAL_TYPE defaultMaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    irr::scene::CMeshBuffer<irr::video::S3DVertex> meshBuffer;  // scratch of draw, arrays reused
};
