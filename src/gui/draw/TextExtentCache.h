// Sizes of texts a font has measured before. A map pass queues the same few
// thousand labels every frame, and walking a text's glyphs again costs more
// than all the rest of queueing it. Extents are kept in font units and scaled
// on the way out, so a change of the font's scale or line metrics needs no new
// measuring; what can change an extent (another font, its tab size, its glyph
// or kerning tables growing or shrinking) empties the cache. The cache holds a
// reference to its font, so that a font made later at the same address is
// never taken for it. Glyph metrics edited in place after loading go unseen.
#pragma once

#include "gui/draw/FlexibleFont.h"

#include <dimension2d.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

class TextExtentCache {
public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    explicit TextExtentCache(std::size_t capacity = kDefaultCapacity) : capacity(capacity < 1 ? 1 : capacity) {}
    ~TextExtentCache() {
        if (state.font) state.font->drop();
    }
    TextExtentCache(const TextExtentCache&) = delete;
    TextExtentCache& operator=(const TextExtentCache&) = delete;

    // What font->getDimension(text) gives; 0 x 0 without a font. Once full,
    // the cache starts over rather than growing.
    irr::core::dimension2d<irr::u32> getDimension(FlexibleFont* font, const std::wstring& text);
    std::size_t size() const { return extents.size(); }

    // Equal texts by their bytes: the wide-character compare of the standard
    // equality walks a found text one character at a time.
    struct SameText {
        bool operator()(const std::wstring& a, const std::wstring& b) const {
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(wchar_t)) == 0;
        }
    };

private:
    struct FontState {
        FlexibleFont* font = nullptr;
        irr::s32 tabSize = 0;
        irr::u32 glyphs = 0, kerningPairs = 0;
        bool operator==(const FontState& o) const {
            return font == o.font && tabSize == o.tabSize && glyphs == o.glyphs && kerningPairs == o.kerningPairs;
        }
    };
    static FontState stateOf(FlexibleFont* font);
    // Empties the cache for a new state, taking a reference to its font.
    void reset(const FontState& next);

    std::size_t capacity;
    FontState state;
    std::unordered_map<std::wstring, FlexibleFont::TextExtent, std::hash<std::wstring>, SameText> extents;
};
