#include "gui/draw/TextExtentCache.h"

using namespace irr;

TextExtentCache::FontState TextExtentCache::stateOf(FlexibleFont* font) {
    const IFontLoader::Font& def = static_cast<const FlexibleFont*>(font)->getFontDefintion();
    return FontState{font, font->getDefaultTabSize(), def.characters.size(), def.kerning.size()};
}

void TextExtentCache::reset(const FontState& next) {
    extents.clear();
    if (next.font != state.font) {
        if (next.font) next.font->grab();
        if (state.font) state.font->drop();
    }
    state = next;
}

core::dimension2d<u32> TextExtentCache::getDimension(FlexibleFont* font, const std::wstring& text) {
    if (!font) return core::dimension2d<u32>(0, 0);
    const FontState now = stateOf(font);
    if (!(now == state)) reset(now);
    auto found = extents.find(text);
    if (found == extents.end()) {
        if (extents.size() >= capacity) extents.clear();
        found = extents.emplace(text, font->measureText(text.c_str(), now.tabSize)).first;
    }
    return font->scaleExtent(found->second, font->getDefaultScale());
}
