// Reads fonts from BMFont text descriptors ("fnt") with one page image holding
// the distance-field glyphs in its alpha channel. The page image must lie in the
// descriptor's own folder.
#pragma once

#include "gui/draw/IFontLoader.h"

class BMFontLoader : public IFontLoader {
public:
    explicit BMFontLoader(FlexibleFontManager* manager);

    bool isALoadableFileExtension(const irr::core::stringc& fileName) const override;
    // A new font, or null (with a message on standard error) when the page image
    // is missing, unloadable or outside the folder, or the font has no usable
    // space character.
    FlexibleFont* loadFont(irr::io::IReadFile* file) override;
};

// Texture coordinates of every glyph from its pixel rectangle and the page
// image's original size; inset moves the left and top edges in by one texel.
// Without a page image of non-zero size the coordinates stay as they are.
void convertFontCoords2TexCoords(IFontLoader::Font& font, bool inset);
