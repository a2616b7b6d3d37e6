// The cache of measured text sizes against measuring afresh: after every kind
// of change to the font (scale, tab size, line metrics, glyph and kerning
// tables, another font), on a hit and on a miss; its bound; the reference it
// holds on its font.
#include "gui/draw/TextExtentCache.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace irr;

namespace {

const std::wstring kTexts[] = {L"", L"A", L"AV", L"VA B", L"A\nB", L"A\n\nBV", L"\tA", L"A\tB", L"A\xe9" L"B"};

class TextExtentCacheTest : public FixtureFontTest {
protected:
    // Every text twice (a miss, then a hit) gives what the font measures now.
    void expectFresh(TextExtentCache& cache, FlexibleFont* f, const std::string& after) {
        for (int round = 0; round < 2; ++round)
            for (const std::wstring& text : kTexts) {
                const core::dimension2d<u32> expected = f->getDimension(text.c_str());
                EXPECT_EQ(cache.getDimension(f, text), expected)
                    << after << ", round " << round << ", text of " << text.size() << " characters";
            }
    }
};

TEST_F(TextExtentCacheTest, NeverStaleAfterTheFontChanges) {
    IFontLoader::FontCharacter wide;
    wide.xadvance = 70;
    wide.width = 60;
    const struct {
        const char* change;
        std::function<void(FlexibleFont*)> apply;
    } changes[] = {
        {"scale 2 x 3", [](FlexibleFont* f) { f->setDefaultScale(core::vector2d<f32>(2.0f, 3.0f)); }},
        {"scale 0.37", [](FlexibleFont* f) { f->setDefaultScale(core::vector2d<f32>(0.37f, 0.37f)); }},
        {"tab size 1", [](FlexibleFont* f) { f->setDefaultTabSize(1); }},
        {"tab size 7", [](FlexibleFont* f) { f->setDefaultTabSize(7); }},
        {"line height and base", [](FlexibleFont* f) {
             f->getFontDefintion().lineHeight = 80;
             f->getFontDefintion().base = 61;
         }},
        {"a glyph for the missing character",
         [&](FlexibleFont* f) { f->getFontDefintion().characters.set(0xe9, wide); }},
        {"a new kerning pair", [](FlexibleFont* f) { f->getFontDefintion().kerning.set(core::stringw(L"AB"), -9); }},
        {"no kerning", [](FlexibleFont* f) { f->getFontDefintion().kerning.clear(); }},
        {"border and fatness, which do not change the size", [](FlexibleFont* f) {
             f->setDefaultBorderSize(0.3f);
             f->setDefaultFatness(0.2f);
         }},
    };
    TextExtentCache cache;
    expectFresh(cache, font, "loaded");
    for (const auto& c : changes) {
        c.apply(font);
        expectFresh(cache, font, c.change);
    }
}

TEST_F(TextExtentCacheTest, AnotherFontIsMeasuredAnew) {
    // Same glyph and kerning counts as the fixture font, other advances.
    FlexibleFont* other = new FlexibleFont(fonts->manager);
    IFontLoader::Font& def = other->getFontDefintion();
    const IFontLoader::Font& fixture = static_cast<const FlexibleFont*>(font)->getFontDefintion();
    def.lineHeight = 30;
    def.base = 25;
    for (auto it = fixture.characters.getConstIterator(); !it.atEnd(); it++) {
        IFontLoader::FontCharacter g = it->getValue();
        g.xadvance += 5;
        def.characters.set(it->getKey(), g);
    }
    for (auto it = fixture.kerning.getConstIterator(); !it.atEnd(); it++) def.kerning.set(it->getKey(), 1);

    TextExtentCache cache;
    expectFresh(cache, font, "fixture font");
    expectFresh(cache, other, "other font");
    expectFresh(cache, font, "fixture font again");
    other->drop();
    EXPECT_EQ(cache.getDimension(nullptr, L"A"), core::dimension2d<u32>(0, 0));
}

TEST_F(TextExtentCacheTest, HoldsItsFontWhileItKeepsItsSizes) {
    // A font freed and another made at its address must not pass for it.
    const s32 before = font->getReferenceCount();
    {
        TextExtentCache cache;
        cache.getDimension(font, L"A");
        EXPECT_EQ(font->getReferenceCount(), before + 1);
        cache.getDimension(font, L"B");
        EXPECT_EQ(font->getReferenceCount(), before + 1) << "one reference, not one a text";
        FlexibleFont* other = new FlexibleFont(fonts->manager);
        cache.getDimension(other, L"A");
        EXPECT_EQ(font->getReferenceCount(), before) << "released for the next font";
        EXPECT_EQ(other->getReferenceCount(), 2);
        other->drop();
        cache.getDimension(font, L"A");
    }
    EXPECT_EQ(font->getReferenceCount(), before);
}

TEST_F(TextExtentCacheTest, StartsOverWhenFull) {
    TextExtentCache cache(3);
    for (const std::wstring& text : kTexts) {
        EXPECT_EQ(cache.getDimension(font, text), font->getDimension(text.c_str()));
        EXPECT_LE(cache.size(), 3u);
    }
    EXPECT_GE(cache.size(), 1u);
}

// Found texts are matched by their bytes: every byte of every character
// counts (a match only on equal hashes would hide a wrong answer until two
// texts collide), and so do length and embedded zeros.
TEST(TextExtentCacheSameText, EqualExactlyWhenEveryCharacterIs) {
    const auto kHighByteA = static_cast<wchar_t>(L'A' + (wchar_t(1) << (8 * (sizeof(wchar_t) - 1))));
    const struct {
        std::wstring a, b;
        bool same;
    } cases[] = {
        {L"", L"", true},
        {L"KMIC TWR:\n120.700", L"KMIC TWR:\n120.700", true},
        {L"KMIC TWR:\n120.700", L"KMIC TWR:\n120.705", false},
        {L"Code: 7000", L"Code: 700", false},
        {L"Code: 700", L"Code: 7000", false},
        {std::wstring(L"A\0B", 3), std::wstring(L"A\0C", 3), false},
        {std::wstring(L"A\0B", 3), L"A", false},
        {L"\x0141", L"\x0041", false}, // only the second byte differs
        {L"x" + std::wstring(1, kHighByteA), L"xA", false}, // only the highest byte differs
        {L"AB", L"BA", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextExtentCache::SameText()(c.a, c.b), c.same) << c.a.size() << " / " << c.b.size();
        EXPECT_EQ(TextExtentCache::SameText()(c.b, c.a), c.same);
    }
}

}  // namespace
