// The interface of a signed-distance-field font reader and the font records it
// fills: glyph rectangles and metrics in font units (pixels of the page image),
// kerning pairs and the page texture.
#pragma once

#include <IReferenceCounted.h>
#include <irrMap.h>
#include <irrString.h>
#include <irrTypes.h>

namespace irr {
class IrrlichtDevice;
namespace io { class IFileSystem; class IReadFile; }
namespace video { class ITexture; }
}

class FlexibleFont;
class FlexibleFontManager;

class IFontLoader : public virtual irr::IReferenceCounted {
public:
    struct FontCharacter {
        irr::u32 x = 0;  // glyph rectangle in the page image, pixels
        irr::u32 y = 0;
        irr::u32 width = 0;  // also the quad size in font units
        irr::u32 height = 0;
        irr::f32 texLeft = 0.0f;  // the rectangle in normalised texture coordinates
        irr::f32 texTop = 0.0f;
        irr::f32 texRight = 0.0f;
        irr::f32 texBottom = 0.0f;
        irr::s32 xoffset = 0;  // pen x to the quad's left edge
        irr::s32 yoffset = 0;  // line top to the quad's top edge
        irr::u32 xadvance = 0;
    };

    struct Font {
        Font() = default;
        // The engine's map has no deep copy.
        Font(const Font&) = delete;
        Font& operator=(const Font&) = delete;

        irr::u32 lineHeight = 0;  // height of the first line of a text
        irr::u32 base = 0;        // pen advance of every line break
        irr::u32 size = 0;        // nominal size, informational
        irr::core::map<irr::u32, FontCharacter> characters;
        // Key: previous character followed by the current one.
        irr::core::map<irr::core::stringw, irr::s32> kerning;
        irr::video::ITexture* texture = nullptr;  // owned by the driver's texture cache
    };

    ~IFontLoader() override = default;
    // Whether this loader reads the named file (the whole name is passed).
    virtual bool isALoadableFileExtension(const irr::core::stringc& fileName) const = 0;
    // A new font with reference count 1, or null when the file is no usable font.
    virtual FlexibleFont* loadFont(irr::io::IReadFile* file) = 0;

    irr::io::IFileSystem* fileSystem = nullptr;  // opens the files this loader accepts
    FlexibleFontManager* manager = nullptr;      // new fonts are built for it
    irr::IrrlichtDevice* device = nullptr;
};
