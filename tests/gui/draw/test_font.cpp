#include "gui/draw/font.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace {

// Every character 10 pixels wide except the hyphen.
class FixedWidthFont : public gui::IGUIFont {
public:
    explicit FixedWidthFont(u32 hyphen = 7) : hyphenWidth(hyphen) {}
    void draw(const core::stringw&, const core::rect<s32>&, video::SColor, bool, bool,
              const core::rect<s32>*) override {}
    core::dimension2d<u32> getDimension(const wchar_t* text) const override {
        u32 w = 0;
        for (const wchar_t* c = text; *c; ++c) w += *c == L'-' ? hyphenWidth : 10;
        return core::dimension2d<u32>(w, 20);
    }
    s32 getCharacterFromPos(const wchar_t*, s32) const override { return -1; }
    void setKerningWidth(s32) override {}
    void setKerningHeight(s32) override {}
    s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
    s32 getKerningHeight() const override { return 0; }
    void setInvisibleCharacters(const wchar_t*) override {}

private:
    u32 hyphenWidth;
};

}  // namespace

TEST(WordWrap, BreaksAtBlanksAndInsideLongWords) {
    FixedWidthFont font;
    const struct {
        const wchar_t* text;
        u32 width;
        bool hyphenate;
        const wchar_t* wrapped;
    } cases[] = {
        {L"hello", 50, true, L"hello"},                       // fits
        {L"hello world", 50, true, L"hello\nworld"},          // the overflowing blank ends the line
        {L"ab cd efgh", 50, true, L"ab cd\nefgh"},            // break at the last blank, blank dropped
        {L"abc  defg", 50, true, L"abc \ndefg"},              // two blanks: break at the second
        {L"ab\tcdefgh", 60, true, L"ab\ncdefgh"},             // a tab is a blank
        {L"abcdefghij", 50, true, L"abcd-\nefgh-\nij"},       // hyphenated word pieces
        {L"abcdefghij", 50, false, L"abcd\nefgh\nij"},        // cut without hyphens
        {L"abc", 15, true, L"abc"},                           // two characters already too wide
        {L"abc", 5, true, L"abc"},                            // one character already too wide
        {L"ab\ncd", 50, true, L"ab\ncd"},                     // line feeds stay
        {L"abcdef\nab", 50, true, L"abcd-\nef\nab"},          // and restart the measuring
        {L"one two three four", 90, true, L"one two\nthree\nfour"},
        {L"", 50, true, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeWordWrappedText(c.text, c.width, &font, c.hyphenate, false), c.wrapped)
            << "text \"" << std::string(c.text, c.text + std::wstring(c.text).size()) << "\" width " << c.width;
    }
}

TEST(WordWrap, TrailingLineFeeds) {
    FixedWidthFont font;
    EXPECT_EQ(makeWordWrappedText(L"ab\n\n\n", 50, &font, true, false), L"ab\n\n\n");
    EXPECT_EQ(makeWordWrappedText(L"ab\n\n\n", 50, &font, true, true), L"ab");
    EXPECT_EQ(makeWordWrappedText(L"\n\n", 50, &font, true, true), L"");
    EXPECT_EQ(makeWordWrappedText(L"a\nb\n", 50, &font, true, true), L"a\nb");
}

TEST(WordWrap, UnderlineDashes) {
    FixedWidthFont font;  // hyphen 7 pixels
    EXPECT_EQ(calculateUnderlineDashes(&font, L"abcdefghij"), std::wstring(14, L'-'));  // 100 / 7
    EXPECT_EQ(calculateUnderlineDashes(&font, L""), L"");
    FixedWidthFont wide(11);
    EXPECT_EQ(calculateUnderlineDashes(&wide, L"a"), L"");  // narrower than one hyphen
    FixedWidthFont zero(0);  // a hyphen without width counts as one pixel
    EXPECT_EQ(calculateUnderlineDashes(&zero, L"abcdefghij"), std::wstring(100, L'-'));
}

// A skin may have no font: nothing is measured, the text keeps its own lines.
TEST(WordWrap, WithoutAFont) {
    EXPECT_EQ(makeWordWrappedText(L"a long line of words\nsecond\n\n", 5, nullptr, true, false),
              L"a long line of words\nsecond\n\n");
    EXPECT_EQ(makeWordWrappedText(L"a long line of words\nsecond\n\n", 5, nullptr, true, true),
              L"a long line of words\nsecond");
    EXPECT_EQ(calculateUnderlineDashes(nullptr, L"abcdefghij"), L"");
}

class WordWrapDeviceTest : public NullDeviceTest {};

TEST_F(WordWrapDeviceTest, GUIElementTextWrapsToItsWidthLessMargins) {
    FixedWidthFont font;
    gui::IGUIElement* text = device->getGUIEnvironment()->addStaticText(std::wstring(17, L'a').c_str(),
                                                                        core::rect<s32>(10, 10, 210, 30));
    breakGUIElementText(text, &font, 0.1f, true, false);  // 200 wide: 160 pixels, 16 characters
    EXPECT_EQ(std::wstring(text->getText()), std::wstring(15, L'a') + L"-\naa");

    text->setText(L"abc def\n\n");
    breakGUIElementText(text, &font, 0.4f, false, true);  // 40 pixels
    EXPECT_EQ(std::wstring(text->getText()), L"abc\ndef");
}

TEST_F(WordWrapDeviceTest, WrapsWithTheFixtureFont) {
    FontManagerHolder fonts(device);
    FlexibleFont* font = fonts.manager->getFont(fontFixturePath("test.fnt").c_str());
    ASSERT_NE(font, nullptr);
    // "AB" is 47 wide, "AB A" 82.
    EXPECT_EQ(makeWordWrappedText(L"AB AB AB", 60, font, true, false), L"AB\nAB\nAB");
    font->setDefaultScale(core::vector2d<f32>(0.5f, 0.5f));  // widths at the default scale
    EXPECT_EQ(makeWordWrappedText(L"AB AB AB", 60, font, true, false), L"AB AB\nAB");
}
