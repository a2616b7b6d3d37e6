#include "gui/draw/FlexibleFont.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace {

using MeshBuffer = scene::CMeshBuffer<video::S3DVertex>;
using V2 = core::vector2d<f32>;

const video::SColor kColor(200, 10, 20, 30);

// Top-left corner of the quad of glyph number q (before any slant).
V2 quadTopLeft(const MeshBuffer& mb, u32 q) {
    return V2(mb.Vertices[4 * q + 1].Pos.X, mb.Vertices[4 * q].Pos.Y);
}

}  // namespace

class FlexibleFontTest : public FixtureFontTest {
protected:
    void fill(MeshBuffer& mb, const wchar_t* text, bool center = false, f32 italic = 0.0f,
              core::matrix4* transform = nullptr, s32 tabSize = 4) {
        font->fillMeshBuffer(mb, text, tabSize, center, kColor, italic, transform, video::EMT_SOLID, true, true);
    }

};

TEST_F(FlexibleFontTest, DefaultsOfANewFont) {
    EXPECT_EQ(font->getDefaultTabSize(), 4);
    EXPECT_EQ(font->getDefaultItalicGradient(), 0.0f);
    EXPECT_EQ(font->getDefaultFatness(), 0.5f);
    EXPECT_EQ(font->getDefaultSmoothingFactor(), 1.5f);
    EXPECT_EQ(font->getDefaultBorderSize(), 0.0f);
    EXPECT_EQ(font->getDefaultBorderColor(), video::SColor(0xff000000));
    EXPECT_EQ(font->getDefaultScale(), V2(1.0f, 1.0f));
    EXPECT_EQ(font->getDefaultShadow().offset, V2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(font->getDefaultShadow().smoothing, 0.2f);
    EXPECT_EQ(font->getDefaultShadow().color, video::SColor(0xff000000));
    EXPECT_EQ(font->getDefaultMaterialType(), video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(font->getType(), gui::EGFT_CUSTOM);
    font->setDefaultTabSize(0);  // a tab is at least one space wide
    EXPECT_EQ(font->getDefaultTabSize(), 1);
}

TEST_F(FlexibleFontTest, QuadsCarryPositionsTextureCoordinatesAndKerning) {
    // Give the glyphs texture coordinates of a 256 x 256 page.
    SizedTexture page(256, 256);
    IFontLoader::Font& def = font->getFontDefintion();
    video::ITexture* loaded = def.texture;
    def.texture = &page;
    convertFontCoords2TexCoords(def, false);
    def.texture = loaded;

    MeshBuffer mb;
    fill(mb, L"AV");
    ASSERT_EQ(mb.getVertexCount(), 8u);
    ASSERT_EQ(mb.getIndexCount(), 12u);
    // A at pen 0: left edge -2, top 3, 30 x 40; corners TL, BL, TR, BR.
    const struct {
        f32 x, y, u, v;
    } a[4] = {{-2, 3, 10 / 256.f, 20 / 256.f},
              {-2, 43, 10 / 256.f, 60 / 256.f},
              {28, 3, 40 / 256.f, 20 / 256.f},
              {28, 43, 40 / 256.f, 60 / 256.f}};
    for (int i = 0; i < 4; ++i) {
        const video::S3DVertex& v = mb.Vertices[i];
        EXPECT_EQ(v.Pos, core::vector3df(a[i].x, a[i].y, 1.0f)) << i;
        EXPECT_FLOAT_EQ(v.TCoords.X, a[i].u) << i;
        EXPECT_FLOAT_EQ(v.TCoords.Y, a[i].v) << i;
        EXPECT_EQ(v.Normal, core::vector3df(0, 0, -1));
        EXPECT_EQ(v.Color, kColor);
    }
    // V: pen 25 plus kerning AV -3.
    EXPECT_EQ(quadTopLeft(mb, 1), V2(22, 3));
    const u16 indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(mb.Indices[i], indices[i]) << i;
}

TEST_F(FlexibleFontTest, PenMovesOfControlCharacters) {
    const struct {
        const wchar_t* text;
        u32 quad;
        V2 topLeft;
    } cases[] = {
        {L"A\nB", 1, V2(1, 42)},        // line feed: x = 0, down by base 39
        {L"A\rB", 1, V2(1, 3)},         // carriage return: x = 0 only
        {L"\tA", 0, V2(38, 3)},         // tab from 0 to 4 space advances
        {L"A\tB", 1, V2(41, 3)},        // from 25 to 40
        {L"\t\tA", 0, V2(78, 3)},       // a tab on a stop goes to the next one
        {L"A\xe9" L"B", 2, V2(36, 3)},  // a missing character is a space
        {L"A\n\nB", 1, V2(1, 81)},
    };
    for (const auto& c : cases) {
        MeshBuffer mb;
        fill(mb, c.text);
        ASSERT_GT(mb.getVertexCount(), 4 * c.quad) << std::wstring(c.text).size();
        EXPECT_EQ(quadTopLeft(mb, c.quad), c.topLeft) << c.quad << " of case with " << mb.getVertexCount() / 4
                                                      << " quads";
    }
    // The missing character gets the space's empty quad.
    MeshBuffer mb;
    fill(mb, L"A\xe9" L"B");
    EXPECT_EQ(mb.getVertexCount(), 12u);
    EXPECT_EQ(mb.Vertices[4].Pos, mb.Vertices[7].Pos);
    // Tab size 1: stops every space advance.
    MeshBuffer one;
    fill(one, L"A\tB", false, 0.0f, nullptr, 1);
    EXPECT_EQ(quadTopLeft(one, 1), V2(31, 3));
}

TEST_F(FlexibleFontTest, MeasuresMultiLineText) {
    const struct {
        const wchar_t* text;
        u32 w, h;
    } cases[] = {
        {L"", 0, 50},        {L"A", 25, 50},         {L"AB", 47, 50},      {L"AV", 48, 50},
        {L"A\nB", 25, 89},   {L"A\rB", 25, 50},      {L"A\n\n\n", 25, 167}, {L"AB\nVVV", 78, 89},
        {L"A\t", 25, 50},    {L"\tA", 65, 50},       {L"\xe9", 10, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font->getDimension(c.text), core::dimension2d<u32>(c.w, c.h)) << std::wstring(c.text).size();
    }
    // Scaled sizes round to the nearest pixel, halves up.
    EXPECT_EQ(font->getDimensionWithTabs(L"AB", 4, V2(1.5f, 2.0f)), core::dimension2d<u32>(71, 100));
    EXPECT_EQ(font->getDimensionWithTabs(L"A", 4, V2(0.5f, 0.25f)), core::dimension2d<u32>(13, 13));
    font->setDefaultScale(V2(2.0f, 3.0f));
    EXPECT_EQ(font->getDimension(L"A\nB"), core::dimension2d<u32>(50, 267));
    EXPECT_EQ(font->getDimension(nullptr), core::dimension2d<u32>(0, 150));
}

TEST_F(FlexibleFontTest, CentredLinesMoveToTheMiddleOfTheWidest) {
    MeshBuffer mb;
    fill(mb, L"AAAA\nV-A", true);  // 100 and 61 wide
    EXPECT_EQ(quadTopLeft(mb, 0).X, -2.0f);
    EXPECT_EQ(quadTopLeft(mb, 4).X, 19.0f);       // floor(39 / 2)
    EXPECT_EQ(quadTopLeft(mb, 6).X, 34.0f + 19);  // A after "V-" (pen 36, offset -2)

    MeshBuffer narrow;
    fill(narrow, L"AV\nVA", true);  // 48 and 47 wide: one pixel does not move
    EXPECT_EQ(quadTopLeft(narrow, 2).X, 0.0f);

    MeshBuffer plain;
    fill(plain, L"AAAA\nV-A", false);
    EXPECT_EQ(quadTopLeft(plain, 4).X, 0.0f);
}

TEST_F(FlexibleFontTest, ItalicSlantAndTransform) {
    MeshBuffer mb;
    fill(mb, L"A", false, 0.25f);
    EXPECT_EQ(mb.Vertices[0].Pos.X, -2.0f + 10.0f);  // top edge of a 40 high glyph moves 10 right
    EXPECT_EQ(mb.Vertices[1].Pos.X, -2.0f);
    EXPECT_EQ(mb.Vertices[2].Pos.X, 28.0f + 10.0f);
    EXPECT_EQ(mb.Vertices[3].Pos.X, 28.0f);

    core::matrix4 m;
    m.setScale(core::vector3df(2.0f, 2.0f, 1.0f));
    m.setTranslation(core::vector3df(100.0f, 50.0f, 0.0f));
    MeshBuffer moved;
    fill(moved, L"AAAA\nA", true, 0.0f, &m);
    EXPECT_EQ(moved.Vertices[0].Pos, core::vector3df(96.0f, 56.0f, 1.0f));
    // Centring shifts after the transform, in transformed units: floor(75 / 2).
    EXPECT_EQ(moved.Vertices[16 + 1].Pos, core::vector3df(96.0f + 37.0f, 50.0f + 2 * 82.0f, 1.0f));
}

TEST_F(FlexibleFontTest, VertexLimitReplacesTheTextByTheErrorText) {
    const u32 textLength = 29;  // "Text too long for meshbuffer."
    {
        MeshBuffer mb;
        fill(mb, std::wstring(16384, L'A').c_str());
        EXPECT_EQ(mb.getVertexCount(), 65536u);
        EXPECT_EQ(mb.Vertices.allocated_size(), 65536u);
        EXPECT_EQ(mb.Indices.allocated_size(), 6u * 16384);
    }
    {
        MeshBuffer mb;
        fill(mb, std::wstring(16385, L'A').c_str());
        EXPECT_EQ(mb.getVertexCount(), 4 * textLength);
        EXPECT_EQ(mb.Vertices.allocated_size(), 4 * textLength);
        // The error text is laid out like any text: T (missing) as a space first.
        MeshBuffer expected;
        fill(expected, L"Text too long for meshbuffer.");
        ASSERT_EQ(expected.getVertexCount(), mb.getVertexCount());
        for (u32 i = 0; i < mb.getVertexCount(); ++i) EXPECT_EQ(mb.Vertices[i].Pos, expected.Vertices[i].Pos) << i;
    }
    {
        // Appending counts the vertices already there.
        MeshBuffer mb;
        fill(mb, std::wstring(16000, L'B').c_str());
        fill(mb, std::wstring(384, L'A').c_str());
        EXPECT_EQ(mb.getVertexCount(), 65536u);
    }
    {
        MeshBuffer mb;
        mb.Vertices.set_used(65533);  // one quad does not fit, nor the error text
        mb.Indices.set_used(30);
        testing::internal::CaptureStderr();
        fill(mb, L"A");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Meshbuffer full: Cannot even fill error message.\n");
        EXPECT_EQ(mb.getVertexCount(), 65533u);
        EXPECT_EQ(mb.getIndexCount(), 30u);
    }
}

TEST_F(FlexibleFontTest, FillSetsTheTextMaterial) {
    MeshBuffer mb;
    mb.Material.Wireframe = true;
    font->fillMeshBuffer(mb, L"AB", 4, false, kColor, 0.0f, nullptr, video::EMT_TRANSPARENT_VERTEX_ALPHA, false,
                         true);
    const video::SMaterial& m = mb.getMaterial();
    EXPECT_FALSE(m.Lighting);
    EXPECT_FALSE(getDepthWrite(m));
    EXPECT_EQ(m.ZBuffer, kDepthTestDisabled);
    EXPECT_FALSE(m.BackfaceCulling);
    EXPECT_EQ(m.AntiAliasing, video::EAAM_SIMPLE);
    EXPECT_EQ(m.MaterialType, video::EMT_TRANSPARENT_VERTEX_ALPHA);
    EXPECT_EQ(m.getTexture(0), font->getFontDefintion().texture);
    EXPECT_TRUE(m.Wireframe);  // untouched
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        EXPECT_FALSE(m.TextureLayer[i].BilinearFilter);
        EXPECT_FALSE(m.TextureLayer[i].TrilinearFilter);
        EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, 255);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapU, video::ETC_CLAMP);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapV, video::ETC_CLAMP);
    }
    // "AB": A from x -2, B to 46; both from y 3 to 43.
    EXPECT_EQ(get2DDimensionFromMeshBuffer(mb), core::dimension2d<u32>(48, 40));
}

TEST_F(FlexibleFontTest, CharacterFromPosition) {
    const struct {
        const wchar_t* text;
        s32 x;
        s32 index;
    } cases[] = {
        {L"AB", 5, 0},    // inside A (B's left edge is at 26)
        {L"AB", 30, -1},  // inside B: at or right of the last glyph's left edge
        {L"AB", 26, -1},
        {L"AB", 25, 0},
        {L"AB", -5, 0},  // left of A
        {L"", 0, -1},
        {L"ABV", 30, 1},
        {L"A\nB", 5, -1},  // lines are not told apart: B's left edge is at 1
    };
    for (const auto& c : cases) EXPECT_EQ(font->getCharacterFromPos(c.text, c.x), c.index) << c.x;
    font->setDefaultScale(V2(2.0f, 2.0f));
    EXPECT_EQ(font->getCharacterFromPos(L"AB", 40), 0);   // 20 font units
    EXPECT_EQ(font->getCharacterFromPos(L"AB", 60), -1);  // 30
}

TEST_F(FlexibleFontTest, KerningWidthInPixels) {
    EXPECT_EQ(font->getKerningWidth(nullptr, L"A"), 0);
    EXPECT_EQ(font->getKerningWidth(L"V", nullptr), 0);
    EXPECT_EQ(font->getKerningWidth(L"V", L"A"), -3);
    EXPECT_EQ(font->getKerningWidth(L"A", L"V"), -4);
    EXPECT_EQ(font->getKerningWidth(L"B", L"A"), 0);
    font->setDefaultScale(V2(1.5f, 1.0f));
    EXPECT_EQ(font->getKerningWidth(L"V", L"A"), -4);  // floor(-4.5 + 0.5)
    EXPECT_EQ(font->getKerningHeight(), 0);
}

TEST_F(FlexibleFontTest, OptimalScale) {
    FlexibleFont* wide = new FlexibleFont(fonts->manager);
    IFontLoader::Font& def = wide->getFontDefintion();
    def.lineHeight = 24;
    def.base = 20;
    IFontLoader::FontCharacter space, w;
    space.xadvance = 10;
    w.xadvance = 99;
    def.characters.set(32, space);
    def.characters.set('W', w);
    EXPECT_FLOAT_EQ(wide->calculateOptimalScale(L"W", core::dimension2d<u32>(200, 50)), 2.0f);
    EXPECT_FLOAT_EQ(wide->calculateOptimalScale(L"W", core::dimension2d<u32>(1000, 50)), 2.0f);
    EXPECT_FLOAT_EQ(wide->calculateOptimalScale(L"W", core::dimension2d<u32>(100, 500)), 1.0f);
    EXPECT_FLOAT_EQ(wide->calculateOptimalScale(L"", core::dimension2d<u32>(100, 50)), 2.0f);
    // Tab size -1 is the font's default (4): 40 + 99 wide.
    EXPECT_FLOAT_EQ(wide->calculateOptimalScale(L"\tW", core::dimension2d<u32>(140, 500), -1), 1.0f);
    EXPECT_FLOAT_EQ(wide->calculateOptimalScale(L"\tW", core::dimension2d<u32>(110, 500), 1), 1.0f);
    wide->drop();
}

TEST_F(FlexibleFontTest, DrawWithOptimalScaleKeepsAtLeastTheDefaultScale) {
    // The smoothing written into the manager reveals the scale of the draw.
    const core::rect<s32> box(0, 0, 96, 102);  // "AB" fits at scale 2
    font->setDefaultScale(V2(3.0f, 3.0f));
    font->drawWithOptimalScale(L"AB", kColor, box, nullptr, true);
    EXPECT_FLOAT_EQ(fonts->manager->getSmoothing(), 1.5f / (16.0f * 3.0f));
    font->drawWithOptimalScale(L"AB", kColor, box, nullptr, false);
    EXPECT_FLOAT_EQ(fonts->manager->getSmoothing(), 1.5f / (16.0f * 2.0f));
    EXPECT_EQ(font->getDefaultScale(), V2(3.0f, 3.0f));  // restored
}

TEST_F(FlexibleFontTest, DrawWritesTheEffectParametersAndResetsTransforms) {
    font->setDefaultFatness(0.4f);
    font->setDefaultBorderSize(0.15f);
    font->setDefaultBorderColor(video::SColor(255, 1, 2, 3));
    FlexibleFontManager::Shadow s;
    s.offset = V2(0.01f, 0.02f);
    s.smoothing = 0.3f;
    s.color = video::SColor(255, 9, 9, 9);
    font->setDefaultShadow(s);
    font->draw(L"AB", core::rect<s32>(10, 10, 200, 100), kColor);
    FlexibleFontManager* m = fonts->manager;
    EXPECT_FLOAT_EQ(m->getSmoothing(), 0.09375f);
    EXPECT_FLOAT_EQ(m->getFatness(), 0.4f);
    EXPECT_FLOAT_EQ(m->getBorderSize(), 0.15f);
    EXPECT_EQ(m->getBorderColor(), video::SColor(255, 1, 2, 3));
    EXPECT_EQ(m->getShadow().offset, s.offset);
    EXPECT_EQ(m->getShadow().color, s.color);
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, kWidth, kHeight));

    // The full form without a shadow sends an empty one; scale 2 halves the smoothing.
    font->setAutoResetTransformEnabled(false);
    MeshBuffer mb;
    fill(mb, L"A");
    font->drawFontMeshBuffer(mb, core::rect<s32>(0, 0, 100, 100), 1.5f, 0.5f, 0.0f, video::SColor(0), nullptr,
                             V2(0, 0), V2(2.0f, 2.0f), 0.0f, V2(0, 0));
    EXPECT_FLOAT_EQ(m->getSmoothing(), 0.046875f);
    EXPECT_EQ(m->getShadow().offset, V2(0, 0));
    EXPECT_EQ(m->getShadow().smoothing, 0.0f);
    EXPECT_EQ(m->getShadow().color, video::SColor(0));
    EXPECT_TRUE(Camera2DParameterCalculator::get2DTransformsSet());
    font->reset2DTransforms();
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
}

TEST_F(FlexibleFontTest, AnEmptyDrawRectangleDrawsNothing) {
    FlexibleFontManager* m = fonts->manager;
    m->setSmoothing(7.0f);
    font->draw(L"AB", core::rect<s32>(10, 10, 10, 100), kColor);
    EXPECT_EQ(m->getSmoothing(), 7.0f);
    const core::rect<s32> outside(2000, 2000, 2100, 2100);  // clip outside the viewport
    font->draw(L"AB", core::rect<s32>(10, 10, 200, 100), kColor, false, false, &outside);
    EXPECT_EQ(m->getSmoothing(), 7.0f);
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
}

TEST_F(FlexibleFontTest, RectanglesReachingFarOffTheScreenStillDraw) {
    // Sides longer than an s32 holds: the text is fitted and centred without wrapping around.
    const core::rect<s32> huge(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);
    FlexibleFontManager* m = fonts->manager;
    m->setSmoothing(7.0f);
    font->drawWithOptimalScale(L"AB", kColor, huge, nullptr, false);
    EXPECT_NE(m->getSmoothing(), 7.0f) << "drawn";
    EXPECT_GT(m->getSmoothing(), 0.0f);
    font->draw(L"AB", huge, kColor, true, true);
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, kWidth, kHeight));
}
