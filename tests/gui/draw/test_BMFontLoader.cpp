#include "gui/draw/BMFontLoader.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <vector>

using namespace irr;

namespace {

const IFontLoader::FontCharacter* glyph(const IFontLoader::Font& f, u32 code) {
    auto* node = f.characters.find(code);
    return node ? &node->getValue() : nullptr;
}

s32 kerning(const IFontLoader::Font& f, wchar_t first, wchar_t second) {
    const wchar_t key[3] = {first, second, 0};
    auto* node = f.kerning.find(core::stringw(key));
    return node ? node->getValue() : 0x7fffffff;
}

// Descriptor lines that make a loadable font: a page and a space.
const char kPageAndSpace[] =
    "page id=0 file=\"page.png\"\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10\n";

}  // namespace

class BMFontLoaderTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        fonts = new FontManagerHolder(device);
        dir.write("page.png", TempDir::read(fontFixturePath("test.png")));
        dir.write("page2.png", TempDir::read(fontFixturePath("test.png")));
    }
    void TearDown() override {
        delete fonts;
        NullDeviceTest::TearDown();
    }

    // Loads descriptor text written to a fresh file of the temporary folder.
    FlexibleFont* loadText(const std::string& text) {
        const std::string name = "f" + std::to_string(counter++) + ".fnt";
        return fonts->manager->getFont(dir.write(name, text).c_str());
    }

    FontManagerHolder* fonts = nullptr;
    TempDir dir;
    int counter = 0;
};

TEST_F(BMFontLoaderTest, LoadsTheFixtureFont) {
    FlexibleFont* font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
    ASSERT_NE(font, nullptr);
    const IFontLoader::Font& f = font->getFontDefintion();
    EXPECT_EQ(f.lineHeight, 50u);
    EXPECT_EQ(f.base, 39u);
    EXPECT_EQ(f.size, 42u);
    EXPECT_NE(f.texture, nullptr);
    EXPECT_EQ(f.characters.size(), 5u);
    const IFontLoader::FontCharacter* a = glyph(f, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 10u);
    EXPECT_EQ(a->y, 20u);
    EXPECT_EQ(a->width, 30u);
    EXPECT_EQ(a->height, 40u);
    EXPECT_EQ(a->xoffset, -2);
    EXPECT_EQ(a->yoffset, 3);
    EXPECT_EQ(a->xadvance, 25u);
    EXPECT_EQ(f.kerning.size(), 2u);
    EXPECT_EQ(kerning(f, 'A', 'V'), -3);
    EXPECT_EQ(kerning(f, 'V', 'A'), -4);
    EXPECT_EQ(font->getReferenceCount(), 1);
}

TEST_F(BMFontLoaderTest, AcceptsNamesByTheFntExtension) {
    BMFontLoader loader(fonts->manager);
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"a.fnt", true},   {"media/A.FNT", true},   {"x.Fnt", true},      {"my.font.v2.fnt", true},
        {"name.", true},   {"fnt", false},          {"font.fnt.png", false}, {"font.fn", false},
        {"fontfnt", false}, {"dir.fnt/file", false},
    };
    for (const auto& c : cases) EXPECT_EQ(loader.isALoadableFileExtension(c.name), c.accepted) << c.name;
}

TEST_F(BMFontLoaderTest, TokenizerRules) {
    // CR LF line ends, a quoted value with blanks spanning lines, numbers with
    // trailing text, signs, a repeated key and a repeated record.
    FlexibleFont* font = loadText(std::string(kPageAndSpace) +
                                  "info face=\"Two\r\nWords\" size=-32 size=12px\r\n"
                                  "common lineHeight=50 base=39 scaleW=512 scaleH=512 pages=1\r\n"
                                  "char id=65x x=1 y=2 width=3 height=4 xoffset=-2 yoffset=+5 xadvance=-2\r\n"
                                  "char id=66 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=7\n"
                                  "char id=66 x=9 y=9 width=9 height=9 xoffset=0 yoffset=0 xadvance=8\n"
                                  "kerning first=65 second=86 amount=-3\n"
                                  "kerning first=65 second=86 amount=-5\n"
                                  "kerning first=66 second=67 amount=99999999999\n"
                                  "char id=67 x=\"1\" y=ab\"2\" width=3 height=4 xoffset=0 yoffset=0 xadvance=1");
    ASSERT_NE(font, nullptr);
    const IFontLoader::Font& f = font->getFontDefintion();
    EXPECT_EQ(f.size, 12u);
    EXPECT_EQ(f.lineHeight, 50u);
    EXPECT_EQ(f.base, 39u);
    const IFontLoader::FontCharacter* a = glyph(f, 65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xoffset, -2);
    EXPECT_EQ(a->yoffset, 5);
    EXPECT_EQ(a->xadvance, 0u);  // no digits first: 0
    ASSERT_NE(glyph(f, 66), nullptr);
    EXPECT_EQ(glyph(f, 66)->x, 9u);  // the later record wins
    EXPECT_EQ(glyph(f, 66)->xadvance, 8u);
    EXPECT_EQ(kerning(f, 'A', 'V'), -5);
    EXPECT_EQ(kerning(f, 'B', 'C'), 2147483647);
    // The last line has no line end; quoted values and a quote inside a value.
    ASSERT_NE(glyph(f, 67), nullptr);
    EXPECT_EQ(glyph(f, 67)->x, 1u);
    EXPECT_EQ(glyph(f, 67)->y, 2u);
}

TEST_F(BMFontLoaderTest, ALineWithOnlyATagSwallowsTheNextLine) {
    FlexibleFont* font = loadText(std::string(kPageAndSpace) +
                                  "chars\n"
                                  "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n"
                                  "char id=66 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(glyph(font->getFontDefintion(), 65), nullptr);
    EXPECT_NE(glyph(font->getFontDefintion(), 66), nullptr);
}

TEST_F(BMFontLoaderTest, KerningKeysOfZeroCodes) {
    FlexibleFont* font = loadText(std::string(kPageAndSpace) +
                                  "kerning first=0 second=65 amount=1\n"
                                  "kerning first=66 second=0 amount=2\n");
    ASSERT_NE(font, nullptr);
    const IFontLoader::Font& f = font->getFontDefintion();
    auto* empty = f.kerning.find(core::stringw(L""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getValue(), 1);
    auto* one = f.kerning.find(core::stringw(L"B"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getValue(), 2);
}

TEST_F(BMFontLoaderTest, TheLastPageWinsAndEveryPageIsLoaded) {
    FlexibleFont* font = loadText(std::string(kPageAndSpace) + "page id=1 file=\"page2.png\"\n");
    ASSERT_NE(font, nullptr);
    video::ITexture* second = driver->findTexture(dir.path("page2.png").c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(font->getFontDefintion().texture, second);
    EXPECT_NE(driver->findTexture(dir.path("page.png").c_str()), nullptr);
}

TEST_F(BMFontLoaderTest, IncompleteRecordsAreSkipped) {
    testing::internal::CaptureStderr();
    FlexibleFont* font = loadText(std::string(kPageAndSpace) +
                                  "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0\n"
                                  "common lineHeight=50\n");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(glyph(font->getFontDefintion(), 65), nullptr);
    EXPECT_EQ(font->getFontDefintion().lineHeight, 0u);
    EXPECT_NE(err.find("incomplete char record"), std::string::npos) << err;
    EXPECT_NE(err.find("incomplete common record"), std::string::npos) << err;
}

TEST_F(BMFontLoaderTest, UnusableFontsFailWithAMessage) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"missing page image", "page id=0 file=\"nothere.png\"\nchar id=32 x=0 y=0 width=0 height=0 xoffset=0 "
                               "yoffset=0 xadvance=10\n",
         "cannot be loaded"},
        {"page image outside the folder", "page id=0 file=\"../page.png\"\n", "not a file in the font's folder"},
        {"absolute page image path", "page id=0 file=\"" + dir.path("page.png") + "\"\n",
         "not a file in the font's folder"},
        {"page image in a subfolder", "page id=0 file=\"sub/page.png\"\n", "not a file in the font's folder"},
        {"glyphs without page", "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10\n",
         "without a page image"},
        {"no space", "page id=0 file=\"page.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 "
                     "xadvance=10\n",
         "no space character"},
        {"space without advance", "page id=0 file=\"page.png\"\nchar id=32 x=0 y=0 width=0 height=0 xoffset=0 "
                                  "yoffset=0 xadvance=0\n",
         "no space character"},
        {"only a page", "page id=0 file=\"page.png\"\n", "no space character"},
        {"empty file", "", "no space character"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        FlexibleFont* font = loadText(c.text);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(font, nullptr) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
    // A failed load is not remembered: the same name is tried again.
    const std::string name = dir.write("late.fnt", "page id=0 file=\"late.png\"\n" + std::string(kPageAndSpace));
    testing::internal::CaptureStderr();
    EXPECT_EQ(fonts->manager->getFont(name.c_str()), nullptr);
    testing::internal::GetCapturedStderr();
    dir.write("late.png", TempDir::read(fontFixturePath("test.png")));
    EXPECT_NE(fonts->manager->getFont(name.c_str()), nullptr);
}

TEST(ConvertFontCoords2TexCoords, PixelEdgesOfTheGlyphRectangle) {
    SizedTexture page(256, 256);
    IFontLoader::Font f;
    f.texture = &page;
    IFontLoader::FontCharacter c;
    c.x = 10;
    c.y = 20;
    c.width = 30;
    c.height = 40;
    f.characters.set(65, c);

    convertFontCoords2TexCoords(f, false);
    const IFontLoader::FontCharacter& g = f.characters.find(65)->getValue();
    EXPECT_FLOAT_EQ(g.texLeft, 10.0f / 256);
    EXPECT_FLOAT_EQ(g.texTop, 20.0f / 256);
    EXPECT_FLOAT_EQ(g.texRight, 40.0f / 256);
    EXPECT_FLOAT_EQ(g.texBottom, 60.0f / 256);

    convertFontCoords2TexCoords(f, true);  // left and top move in by one texel
    EXPECT_FLOAT_EQ(g.texLeft, 11.0f / 256);
    EXPECT_FLOAT_EQ(g.texTop, 21.0f / 256);
    EXPECT_FLOAT_EQ(g.texRight, 40.0f / 256);
    EXPECT_FLOAT_EQ(g.texBottom, 60.0f / 256);
}

TEST(ConvertFontCoords2TexCoords, WithoutAUsablePageNothingChanges) {
    for (u32 w : {0u, 256u}) {
        SizedTexture page(w, 0);
        IFontLoader::Font f;
        f.texture = &page;
        IFontLoader::FontCharacter c;
        c.x = 10;
        c.width = 5;
        c.height = 5;
        f.characters.set(65, c);
        convertFontCoords2TexCoords(f, false);
        EXPECT_EQ(f.characters.find(65)->getValue().texRight, 0.0f);
        f.texture = nullptr;
        convertFontCoords2TexCoords(f, false);
        EXPECT_EQ(f.characters.find(65)->getValue().texRight, 0.0f);
    }
}

TEST_F(BMFontLoaderTest, EveryFontOfTheProductFontListLoads) {
    // media/sdff/fonts.ini: a section per font name with the descriptor in "File".
    const std::string list = TempDir::read(productFontPath("fonts.ini"));
    ASSERT_FALSE(list.empty());
    std::vector<std::string> sections, files;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find('\n', pos);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(pos, end - pos);
        if (line.size() > 2 && line.front() == '[') sections.push_back(line.substr(1, line.find(']') - 1));
        if (line.rfind("File=", 0) == 0) files.push_back(line.substr(5));
        pos = end + 1;
    }
    EXPECT_NE(std::find(sections.begin(), sections.end(), "Roboto"), sections.end());
    EXPECT_NE(std::find(sections.begin(), sections.end(), "Ubuntu (Regular)"), sections.end());
    ASSERT_EQ(files.size(), sections.size());
    for (const std::string& file : files) {
        FlexibleFont* font = fonts->manager->getFont(productFontPath(file).c_str());
        ASSERT_NE(font, nullptr) << file;
        const IFontLoader::Font& f = font->getFontDefintion();
        EXPECT_GT(f.lineHeight, 20u) << file;
        EXPECT_GT(f.base, 0u) << file;
        for (const wchar_t* c = L"AZaz09.,:/-\xb0\xe4\xf6\xfc\xdf\x20ac"; *c; ++c) {
            EXPECT_NE(glyph(f, static_cast<u32>(*c)), nullptr) << file << " lacks " << static_cast<u32>(*c);
        }
    }
}

TEST_F(BMFontLoaderTest, AFolderNamedLikeADescriptorIsNoFont) {
    std::filesystem::create_directories(dir.path("folder.fnt"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(fonts->manager->getFont(dir.path("folder.fnt").c_str()), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not a font descriptor"), std::string::npos) << err;  // not an allocation of its "size"
}
