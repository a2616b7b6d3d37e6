// Text drawn through the distance-field materials on a real OpenGL device.
// Set QUARVEN_TEXT_SAMPLE to a PNG path to keep a picture of a text sample.
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextDrawRecorder.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_FlexibleFontDrawing {

using namespace irr;

namespace {

using MeshBuffer = scene::CMeshBuffer<video::S3DVertex>;
using V2 = core::vector2d<f32>;

const video::SColor kBlack(255, 0, 0, 0);
const video::SColor kWhite(255, 255, 255, 255);
const video::SColor kGrey(255, 90, 90, 110);
const video::SColor kRed(255, 255, 0, 0);

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int count = 0;
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        ++count;
    }
};

int channelDistance(video::SColor a, video::SColor b) {
    return std::max({std::abs(static_cast<int>(a.getRed()) - static_cast<int>(b.getRed())),
                     std::abs(static_cast<int>(a.getGreen()) - static_cast<int>(b.getGreen())),
                     std::abs(static_cast<int>(a.getBlue()) - static_cast<int>(b.getBlue()))});
}

}  // namespace

class FlexibleFontGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        fonts = new FontManagerHolder(device);
    }
    void TearDown() override {
        delete fonts;
        GLDeviceTest::TearDown();
    }

    // A font set up as the application does: the distance-field material.
    FlexibleFont* load(const std::string& path) {
        FlexibleFont* f = fonts->manager->getFont(path.c_str());
        if (f) f->setDefaultMaterialType(fonts->manager->getSDFFMaterialType());
        return f;
    }

    // Bounding box of the pixels of the last frame for which pred holds.
    Box boxOf(const std::function<bool(video::SColor)>& pred) const {
        Box b;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                if (pred(pixel(x, y))) b.add(x, y);
            }
        }
        return b;
    }

    FontManagerHolder* fonts = nullptr;
};

TEST_F(FlexibleFontGLTest, ShaderMaterialsAreBuilt) {
    const video::E_MATERIAL_TYPE plain = fonts->manager->getSDFFMaterialType();
    const video::E_MATERIAL_TYPE shadowed = fonts->manager->getSDFFWithShadowsMaterialType();
    EXPECT_NE(plain, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_NE(shadowed, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_NE(plain, shadowed);
    EXPECT_NE(driver->getMaterialRenderer(plain), nullptr);
}

TEST_F(FlexibleFontGLTest, FixtureGlyphsLandOnTheirPixels) {
    FlexibleFont* font = load(fontFixturePath("test.fnt"));
    ASSERT_NE(font, nullptr);
    const IFontLoader::FontCharacter& a = font->getFontDefintion().characters.find('A')->getValue();
    EXPECT_FLOAT_EQ(a.texLeft, 10.0f / 256);
    EXPECT_FLOAT_EQ(a.texTop, 20.0f / 256);
    EXPECT_FLOAT_EQ(a.texRight, 40.0f / 256);
    EXPECT_FLOAT_EQ(a.texBottom, 60.0f / 256);

    // "AB" at (20, 30): A covers x 18..47, B 46..65, both y 33..72; the target
    // rectangle cuts off what lies left of it. The page is opaque exactly
    // inside the glyph rectangles, so the quads show solid.
    renderFrame([&] { font->draw(L"AB", core::rect<s32>(20, 30, 300, 200), kWhite); });
    const Box b = boxOf([](video::SColor c) { return c.getRed() > 128; });
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.right, 65);
    EXPECT_EQ(b.top, 33);
    EXPECT_EQ(b.bottom, 72);
    EXPECT_EQ(b.count, 46 * 40);
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, kWidth, kHeight));
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());

    // Scale 2, centred in the frame: 94 x 100 pixels around the middle.
    font->setDefaultScale(V2(2.0f, 2.0f));
    renderFrame([&] { font->draw(L"AB", core::rect<s32>(0, 0, kWidth, kHeight), kWhite, true, true); });
    const Box c = boxOf([](video::SColor p) { return p.getRed() > 128; });
    const core::dimension2d<u32> size = font->getDimension(L"AB");
    EXPECT_EQ(size, core::dimension2d<u32>(94, 100));
    // Quads reach from -2 (A's offset) to 46 font units, y 3 to 43.
    EXPECT_NEAR(c.left, 160 - 47 - 4, 1);
    EXPECT_NEAR(c.right + 1, 160 - 47 + 92, 1);
    EXPECT_NEAR(c.top, 120 - 50 + 6, 1);
    EXPECT_NEAR(c.bottom + 1, 120 - 50 + 86, 1);
}

TEST_F(FlexibleFontGLTest, ClippingCutsWithoutMovingTheText) {
    FlexibleFont* font = load(fontFixturePath("test.fnt"));
    ASSERT_NE(font, nullptr);
    const core::rect<s32> clip(30, 0, 50, kHeight);
    renderFrame([&] { font->draw(L"AB", core::rect<s32>(20, 30, 300, 200), kWhite, false, false, &clip); });
    const Box b = boxOf([](video::SColor c) { return c.getRed() > 128; });
    EXPECT_EQ(b.left, 30);
    EXPECT_EQ(b.right, 49);
    EXPECT_EQ(b.top, 33);
    EXPECT_EQ(b.bottom, 72);
}

TEST_F(FlexibleFontGLTest, ADrawRectangleReachingOffTheTargetKeepsTheTextInPlace) {
    FlexibleFont* font = load(fontFixturePath("test.fnt"));
    ASSERT_NE(font, nullptr);
    MeshBuffer mb;
    font->fillMeshBuffer(mb, L"AB", 4, false, kWhite, 0.0f, nullptr, fonts->manager->getSDFFMaterialType(), true,
                         true);
    auto drawAt = [&](const core::rect<s32>& r, V2 position) {
        renderFrame([&] {
            font->drawFontMeshBuffer(mb, r, 1.5f, 0.5f, 0.0f, kBlack, nullptr, position, V2(1.0f, 1.0f), 0.0f,
                                     V2(0.0f, 0.0f));
        });
        return boxOf([](video::SColor c) { return c.getRed() > 128; });
    };
    const Box inside = drawAt(core::rect<s32>(0, 30, 320, 200), V2(20.0f, 0.0f));
    const Box partly = drawAt(core::rect<s32>(-50, 30, 270, 200), V2(70.0f, 0.0f));
    EXPECT_EQ(inside.left, 18);
    EXPECT_EQ(inside.top, 33);
    EXPECT_EQ(partly.left, inside.left);
    EXPECT_EQ(partly.right, inside.right);
    EXPECT_EQ(partly.top, inside.top);
    EXPECT_EQ(partly.bottom, inside.bottom);
    EXPECT_EQ(partly.count, inside.count);
}

TEST_F(FlexibleFontGLTest, TextWithBorderAndShadowStaysInsideItsMeasuredRectangle) {
    FlexibleFont* font = load(productFontPath("Roboto/Roboto.fnt"));
    ASSERT_NE(font, nullptr);
    font->setDefaultMaterialType(fonts->manager->getSDFFWithShadowsMaterialType());
    font->setDefaultFatness(0.45f);
    font->setDefaultBorderSize(0.1f);
    font->setDefaultBorderColor(kRed);
    FlexibleFontManager::Shadow shadow;
    shadow.offset = V2(0.002f, 0.002f);  // one texel of the 512 page
    shadow.smoothing = 0.1f;
    shadow.color = kBlack;
    font->setDefaultShadow(shadow);
    const wchar_t* text = L"Pilot 1\nQNH jg";
    for (bool centred : {false, true}) {
        for (f32 scale : {0.6f, 1.0f, 1.7f, 2.5f}) {
            font->setDefaultScale(V2(scale, scale));
            const core::dimension2d<u32> dim = font->getDimension(text);
            const s32 w = static_cast<s32>(dim.Width), h = static_cast<s32>(dim.Height);
            ASSERT_LE(w, static_cast<s32>(kWidth) - 12);
            ASSERT_LE(h, static_cast<s32>(kHeight) - 9);
            // Drawn into a larger rectangle, so that nothing is cut off.
            core::rect<s32> target(12, 9, kWidth, kHeight);
            core::rect<s32> measured(12, 9, 12 + w, 9 + h);
            if (centred) {
                target = core::rect<s32>(0, 0, kWidth, kHeight);
                measured = core::rect<s32>((kWidth - w) / 2, (kHeight - h) / 2, (kWidth + w) / 2, (kHeight + h) / 2);
            }
            renderFrame([&] { font->draw(text, target, kWhite, centred, centred); }, kGrey);

            // Glyph and border pixels (bright or red) lie inside, allowing one
            // pixel of smoothing; the shadow reaches one texel further.
            const Box ink = boxOf([](video::SColor c) { return c.getRed() > 150; });
            const Box any = boxOf([](video::SColor c) { return channelDistance(c, kGrey) > 24; });
            const int shadowReach = static_cast<int>(std::ceil(scale)) + 1;
            SCOPED_TRACE("scale " + std::to_string(scale) + (centred ? " centred" : ""));
            ASSERT_GT(ink.count, 50);
            EXPECT_GE(ink.left, measured.UpperLeftCorner.X - 1);
            EXPECT_GE(ink.top, measured.UpperLeftCorner.Y - 1);
            EXPECT_LE(ink.right, measured.LowerRightCorner.X);
            EXPECT_LE(ink.bottom, measured.LowerRightCorner.Y);
            EXPECT_GE(any.left, measured.UpperLeftCorner.X - 1);
            EXPECT_GE(any.top, measured.UpperLeftCorner.Y - 1);
            EXPECT_LE(any.right, measured.LowerRightCorner.X + shadowReach);
            EXPECT_LE(any.bottom, measured.LowerRightCorner.Y + shadowReach);
            // And the measured rectangle is not much larger than the text.
            EXPECT_GE(ink.right - ink.left + 1, static_cast<int>(0.85f * w));
            EXPECT_GE(ink.bottom - ink.top + 1, static_cast<int>(0.75f * h));
            // Border colour shows at the glyph rims.
            EXPECT_GT(countPixels(0, 0, kWidth, kHeight, [](video::SColor c) {
                          return c.getRed() > 150 && c.getGreen() < 100 && c.getBlue() < 100;
                      }),
                      5);
        }
    }
}

TEST_F(FlexibleFontGLTest, BorderAndShadowEffects) {
    FlexibleFont* font = load(productFontPath("Roboto/Roboto.fnt"));
    ASSERT_NE(font, nullptr);
    font->setDefaultScale(V2(2.0f, 2.0f));
    const core::rect<s32> r(10, 10, 310, 230);
    auto reddish = [](video::SColor c) { return c.getRed() > 150 && c.getGreen() < 100; };
    auto darker = [](video::SColor c) { return c.getRed() + c.getGreen() + c.getBlue() < 90 + 90 + 110 - 60; };

    renderFrame([&] { font->draw(L"HB8", r, kWhite); }, kGrey);
    const std::vector<video::SColor> plain = pixels;
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, reddish), 0);
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, darker), 0);

    font->setDefaultBorderSize(0.2f);
    font->setDefaultBorderColor(kRed);
    font->setDefaultFatness(0.35f);
    renderFrame([&] { font->draw(L"HB8", r, kWhite); }, kGrey);
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, reddish), 100);

    // Shadowed material: a dark copy shifted down-right, only where the text is not.
    font->setDefaultBorderSize(0.0f);
    font->setDefaultFatness(0.5f);
    font->setDefaultMaterialType(fonts->manager->getSDFFWithShadowsMaterialType());
    FlexibleFontManager::Shadow shadow;
    shadow.offset = V2(0.006f, 0.006f);
    shadow.smoothing = 0.1f;
    shadow.color = kBlack;
    font->setDefaultShadow(shadow);
    renderFrame([&] { font->draw(L"HB8", r, kWhite); }, kGrey);
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, darker), 100);
    const Box shadowBox = boxOf(darker);
    const Box textBox = boxOf([](video::SColor c) { return c.getRed() > 200; });
    EXPECT_GT(shadowBox.right, textBox.right);
    EXPECT_GT(shadowBox.bottom, textBox.bottom);

    // A transparent shadow looks like the plain material: the same glyphs, only
    // the partly covered edge pixels come out a little darker.
    shadow.color = video::SColor(0, 0, 0, 0);
    font->setDefaultShadow(shadow);
    renderFrame([&] { font->draw(L"HB8", r, kWhite); }, kGrey);
    int differing = 0, differingInside = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (channelDistance(pixels[i], plain[i]) <= 3) continue;
        ++differing;
        if (channelDistance(plain[i], kGrey) == 0 || channelDistance(plain[i], kWhite) == 0) ++differingInside;
    }
    EXPECT_EQ(differingInside, 0);
    EXPECT_LT(differing, countPixels(0, 0, kWidth, kHeight, [](video::SColor c) { return c.getRed() > 200; }));
}

TEST_F(FlexibleFontGLTest, ShapesDrawnAfterTextWithKeptTransformsLandRight) {
    FlexibleFont* font = load(fontFixturePath("test.fnt"));
    ASSERT_NE(font, nullptr);
    Drawer2D drawer(device);
    font->setAutoResetTransformEnabled(false);  // the text's placement stays installed
    renderFrame([&] {
        font->draw(L"A", core::rect<s32>(20, 30, 300, 200), kWhite);
        drawer.setColor(kRed);
        drawer.draw(nullptr, core::rect<s32>(200, 150, 250, 200));
        font->reset2DTransforms();
    });
    const Box red = boxOf([](video::SColor c) { return c.getRed() > 128 && c.getGreen() < 64; });
    EXPECT_EQ(red.left, 200);
    EXPECT_EQ(red.top, 150);
    EXPECT_EQ(red.right, 249);
    EXPECT_EQ(red.bottom, 199);
}

TEST_F(FlexibleFontGLTest, TextSample) {
    FlexibleFont* roboto = load(productFontPath("Roboto/Roboto.fnt"));
    FlexibleFont* dejavu = load(productFontPath("DejaVuSans/DejaVuSans.fnt"));
    ASSERT_NE(roboto, nullptr);
    ASSERT_NE(dejavu, nullptr);
    const video::SColor background(255, 24, 36, 64);
    renderFrame(
        [&] {
            roboto->setDefaultScale(V2(0.55f, 0.55f));
            roboto->draw(L"Roboto 0.55: QNH 1013 hPa, wind 270\xb0/12 kt", core::rect<s32>(4, 4, 316, 30), kWhite);
            roboto->setDefaultScale(V2(1.0f, 1.0f));
            roboto->draw(L"1.0: \xc4rger \xfc" L"ber Gr\xf6\xdf" L"e", core::rect<s32>(4, 24, 316, 60), kWhite);
            dejavu->setDefaultScale(V2(1.4f, 1.4f));
            dejavu->setDefaultBorderSize(0.12f);
            dejavu->setDefaultFatness(0.4f);
            dejavu->setDefaultBorderColor(kRed);
            dejavu->setDefaultItalicGradient(0.2f);
            dejavu->draw(L"DejaVu border", core::rect<s32>(4, 58, 316, 110), video::SColor(255, 255, 230, 80));
            roboto->setDefaultMaterialType(fonts->manager->getSDFFWithShadowsMaterialType());
            FlexibleFontManager::Shadow s;
            s.offset = V2(0.004f, 0.004f);
            s.smoothing = 0.15f;
            s.color = kBlack;
            roboto->setDefaultShadow(s);
            roboto->drawWithOptimalScale(L"Shadow FL120", kWhite, core::rect<s32>(4, 108, 200, 170), nullptr, false);
            MeshBuffer mb;
            roboto->fillMeshBuffer(mb, L"Rotated 30\xb0", 4, false, video::SColor(255, 120, 255, 120), 0.0f, nullptr,
                                   fonts->manager->getSDFFMaterialType(), true, true);
            roboto->drawFontMeshBuffer(mb, core::rect<s32>(0, 0, kWidth, kHeight), 1.5f, 0.5f, 0.0f, kBlack,
                                       nullptr, V2(230.0f, 200.0f), V2(0.9f, 0.9f), 30.0f, V2(70.0f, 17.0f));
        },
        background);
    // Every part of the sample shows up.
    EXPECT_GT(countPixels(0, 0, kWidth, 24, [](video::SColor c) { return c.getRed() > 200; }), 50);
    EXPECT_GT(countPixels(0, 110, 200, 170, [](video::SColor c) { return c.getRed() > 200; }), 200);
    EXPECT_GT(countPixels(170, 150, kWidth, kHeight, [](video::SColor c) { return c.getGreen() > 200; }), 100);
    if (const char* path = std::getenv("QUARVEN_TEXT_SAMPLE")) {
        EXPECT_TRUE(saveFrame(path));
    }
}

// What a recorder learns of the texts drawn while it is on, against the pixels
// the font really drew: the screen tour judges panel texts by these boxes.
namespace {

bool within(const core::rect<s32>& inner, const core::rect<s32>& outer) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

}  // namespace

TEST_F(FlexibleFontGLTest, RecorderTheRecordedBoxesHoldWhatTheFontDrewAndItsCut) {
    struct Case {
        const char* what;
        core::rect<s32> target;
        bool centred;
        bool clipped;  // cut on the right at x = 150
    } cases[] = {
        {"at the target's corner", core::rect<s32>(20, 30, 300, 200), false, false},
        {"centred in the target", core::rect<s32>(20, 30, 300, 200), true, false},
        {"centred and cut by its clip", core::rect<s32>(20, 30, 300, 200), true, true},
        {"centred in a target narrower than the text", core::rect<s32>(140, 30, 170, 200), true, false},
    };
    FlexibleFont* font = load(fontFixturePath("test.fnt"));
    ASSERT_NE(font, nullptr);
    const core::rect<s32> clip(0, 0, 150, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawnText> texts;
        renderFrame([&] {
            TextDrawRecorder recording(&texts);
            font->draw(L"AB", c.target, kWhite, c.centred, c.centred, c.clipped ? &clip : nullptr);
        });
        ASSERT_EQ(texts.size(), 1u);
        const DrawnText& t = texts[0];
        EXPECT_EQ(t.text, L"AB");
        EXPECT_EQ(t.color, kWhite);
        const core::dimension2d<u32> size = font->getDimension(L"AB");
        EXPECT_EQ(t.placed.getWidth(), static_cast<s32>(size.Width));
        EXPECT_EQ(t.lineHeight, static_cast<s32>(size.Height));
        // Every lit pixel lies in the visible part (a pixel's slack: the centring rounds, and a
        // glyph's soft edge may start before its pen), and the part is no wider than what shows.
        const Box b = boxOf([](video::SColor p) { return p.getRed() > 128; });
        const core::rect<s32> lit(b.left, b.top, b.right + 1, b.bottom + 1);
        const core::rect<s32> slack(t.visible.UpperLeftCorner.X - 1, t.visible.UpperLeftCorner.Y - 1,
                                    t.visible.LowerRightCorner.X + 1, t.visible.LowerRightCorner.Y + 1);
        EXPECT_TRUE(within(lit, slack)) << "lit " << lit.UpperLeftCorner.X << "-" << lit.LowerRightCorner.X
                                            << ", visible " << t.visible.UpperLeftCorner.X << "-"
                                            << t.visible.LowerRightCorner.X;
        EXPECT_TRUE(within(t.visible, t.placed));
        const bool cut = t.visible.getWidth() < t.placed.getWidth();
        EXPECT_EQ(cut, c.clipped || c.target.getWidth() < static_cast<s32>(size.Width));
        if (cut) EXPECT_LE(t.visible.LowerRightCorner.X, lit.LowerRightCorner.X + 2);
    }
}

TEST_F(FlexibleFontGLTest, RecorderRecordsOnlyWhileOnAndOnlyWhatReachesTheScreen) {
    FlexibleFont* font = load(fontFixturePath("test.fnt"));
    ASSERT_NE(font, nullptr);
    std::vector<DrawnText> outer, inner;
    video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<u32>(64, 64), "recorder target");
    ASSERT_NE(target, nullptr);
    renderFrame([&] {
        font->draw(L"A", core::rect<s32>(0, 0, 100, 100), kWhite);  // no recorder yet
        TextDrawRecorder recording(&outer);
        {
            TextDrawRecorder nested(&inner);
            font->draw(L"B", core::rect<s32>(0, 0, 100, 100), kWhite);
            TextDrawRecorder none(nullptr);  // leaves the nested one on
            font->draw(L"C", core::rect<s32>(0, 0, 100, 100), kWhite);
        }
        // Into a texture: not on the screen as drawn.
        driver->setRenderTarget(target, true, true);
        font->draw(L"D", core::rect<s32>(0, 0, 64, 64), kWhite);
        driver->setRenderTarget(nullptr, false, false);
        font->draw(L"E", core::rect<s32>(0, 0, 100, 100), kWhite);
    });
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0].text, L"B");
    EXPECT_EQ(inner[1].text, L"C");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].text, L"E");
    EXPECT_FALSE(TextDrawRecorder::active());
    driver->removeTexture(target);
}

}  // namespace test_FlexibleFontDrawing
