// Texts turned into pictures on the CPU (run under Xvfb): drawn texel for
// pixel as plain quads, they give the picture the font's distance-field
// shader gives the same text in the same place, for the product font at the
// callouts' sizes, within a pixel's fraction, plain and with a drop shadow,
// with and without the page's mipmaps. Pictures are kept and shared, and a
// full texture starts afresh only once the frame's pictures are drawn.
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextBatch.h"
#include "gui/draw/TextPictures.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

const video::SColor kGround(255, 70, 72, 96);
const video::SColor kWhite(255, 255, 255, 255);

int channelDistance(video::SColor a, video::SColor b) {
    return std::max({std::abs(int(a.getRed()) - int(b.getRed())), std::abs(int(a.getGreen()) - int(b.getGreen())),
                     std::abs(int(a.getBlue()) - int(b.getBlue()))});
}

class TextPicturesGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        drawer = std::make_unique<Drawer2D>(device);
        fonts = std::make_unique<FontManagerHolder>(device);
    }
    void TearDown() override {
        drawer.reset();
        fonts.reset();
        GLDeviceTest::TearDown();
    }

    // The product font as the cockpit loads it; mipmaps as asked.
    FlexibleFont* productFont(bool mipmaps) {
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
        FlexibleFont* f = fonts->manager->getFont(productFontPath("DejaVuSans/DejaVuSans.fnt").c_str());
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        return f;
    }
    // The font without mipmaps, through the plain distance-field material, at scale.
    FlexibleFont* plainFont(float scale) {
        FlexibleFont* f = productFont(false);
        if (!f) return nullptr;
        f->setDefaultMaterialType(fonts->manager->getSDFFMaterialType());
        f->setDefaultScale(core::vector2d<f32>(scale, scale));
        return f;
    }
    std::vector<video::SColor> frame() const {
        std::vector<video::SColor> all;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) all.push_back(pixel(x, y));
        return all;
    }
    // The text as the batched draw shows it through the font's shader.
    std::vector<video::SColor> shaded(FlexibleFont& font, const wchar_t* text, const core::rect<s32>& block,
                                      bool centered) {
        renderFrame(
            [&] {
                TextBatch batch;
                batch.add(font, text, block, kWhite, centered, true);
                batch.draw(font, core::vector2d<f32>(0, 0), core::rect<s32>(0, 0, kWidth, kHeight), 0);
            },
            kGround);
        return frame();
    }
    // The text's picture drawn texel for pixel with nearest filtering.
    std::vector<video::SColor> pictured(TextPictures& pictures, FlexibleFont& font, const wchar_t* text,
                                        const core::rect<s32>& block, bool centered) {
        TextPictures::Picture p;
        EXPECT_TRUE(pictures.picture(font, text, block, kWhite, centered, true, p)) << "no picture of the text";
        video::ITexture* texture = pictures.texture();
        renderFrame(
            [&] {
                drawer->setFiltering(false, false, 0);
                if (texture && p.dest.getWidth() > 0)
                    drawer->drawPart(texture, p.uv,
                                     core::rect<f32>(f32(p.dest.UpperLeftCorner.X), f32(p.dest.UpperLeftCorner.Y),
                                                     f32(p.dest.LowerRightCorner.X), f32(p.dest.LowerRightCorner.Y)));
            },
            kGround);
        return frame();
    }

    std::unique_ptr<Drawer2D> drawer;
    std::unique_ptr<FontManagerHolder> fonts;
};

} // namespace

TEST_F(TextPicturesGLTest, PicturesLookLikeTheShadersText) {
    // The callouts' figures: hundreds of feet large, the tens small, a wind
    // speed, each also a fraction of a pixel to the right and lower.
    struct Case {
        const wchar_t* text;
        float scale;
        float fatness;
        bool shadow;
        bool mipmaps;
    };
    const Case cases[] = {
        {L"20", 0.55f, 0.43f, false, true},  {L"250", 0.42f, 0.43f, false, true}, {L"00", 0.3f, 0.43f, false, true},
        {L"50", 0.35f, 0.43f, true, true},   {L"8", 0.8f, 0.5f, false, false},    {L"120", 0.25f, 0.43f, true, false},
        {L"KT", 1.3f, 0.5f, false, true},
    };
    const core::rect<s32> blocks[] = {{40, 40, 200, 160}, {41, 37, 203, 160}, {40, 40, 199, 159}};
    int worst = 0;
    for (const Case& c : cases) {
        FlexibleFont* font = productFont(c.mipmaps);
        ASSERT_NE(font, nullptr);
        font->setDefaultMaterialType(c.shadow ? fonts->manager->getSDFFWithShadowsMaterialType()
                                              : fonts->manager->getSDFFMaterialType());
        FlexibleFontManager::Shadow shadow;
        if (c.shadow) {
            shadow.offset = core::vector2d<f32>(0.002f, 0.002f);
            shadow.smoothing = 0.1f;
            shadow.color = video::SColor(200, 0, 0, 0);
        }
        font->setDefaultShadow(shadow);
        font->setDefaultScale(core::vector2d<f32>(c.scale, c.scale));
        font->setDefaultFatness(c.fatness);
        TextPictures pictures(driver);
        for (const core::rect<s32>& block : blocks)
            for (bool centered : {false, true}) {
                const std::vector<video::SColor> want = shaded(*font, c.text, block, centered);
                const std::vector<video::SColor> got = pictured(pictures, *font, c.text, block, centered);
                int largest = 0, shown = 0;
                for (std::size_t i = 0; i < want.size(); ++i) {
                    const int d = channelDistance(want[i], got[i]);
                    largest = std::max(largest, d);
                    shown += channelDistance(want[i], kGround) > 16 ? 1 : 0;
                }
                SCOPED_TRACE(::testing::Message() << "text " << std::string(c.text, c.text + wcslen(c.text))
                                                  << " scale " << c.scale << " shadow " << c.shadow << " mipmaps "
                                                  << c.mipmaps << " block x " << block.UpperLeftCorner.X
                                                  << " centred " << centered);
                EXPECT_GT(shown, 20) << "the shader drew no text to compare";
                // The page's own texels come out within rounding; the mipmap levels' blend within a few levels.
                EXPECT_LE(largest, c.mipmaps ? 6 : 2);
                worst = std::max(worst, largest);
            }
        // The next case loads the page anew, with or without mipmaps.
        video::ITexture* page = font->getFontDefintion().texture;
        fonts->manager->removeFont(font);
        font->drop();
        driver->removeTexture(page);
    }
    RecordProperty("largest_channel_difference", worst);
}

// A picture is made once per text, look and fraction of a pixel: the same
// text placed again, whole pixels away, shares it; another scale or colour
// makes its own.
TEST_F(TextPicturesGLTest, PicturesAreKeptByTextLookAndFraction) {
    FlexibleFont* font = plainFont(0.4f);
    ASSERT_NE(font, nullptr);
    TextPictures pictures(driver);
    TextPictures::Picture a, b, c, d;
    ASSERT_TRUE(pictures.picture(*font, L"20", core::rect<s32>(10, 10, 90, 60), kWhite, false, true, a));
    ASSERT_TRUE(pictures.picture(*font, L"20", core::rect<s32>(113, 47, 193, 97), kWhite, false, true, b));
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_EQ(b.uv, a.uv);
    EXPECT_EQ(b.dest, a.dest + core::vector2d<s32>(103, 37));
    EXPECT_GT(a.dest.getWidth(), 0);
    font->setDefaultScale(core::vector2d<f32>(0.5f, 0.5f));
    ASSERT_TRUE(pictures.picture(*font, L"20", core::rect<s32>(10, 10, 90, 60), kWhite, false, true, c));
    ASSERT_TRUE(pictures.picture(*font, L"20", core::rect<s32>(10, 10, 90, 60), video::SColor(255, 255, 255, 0), false,
                                 true, d));
    EXPECT_EQ(pictures.size(), 3u);
    EXPECT_GT(c.dest.getWidth(), a.dest.getWidth());
    EXPECT_NE(c.uv, a.uv);
    EXPECT_NE(d.uv, c.uv);
    // Nothing to draw of blanks; the engine's own material is no distance-field shader.
    TextPictures::Picture blank;
    EXPECT_TRUE(pictures.picture(*font, L"  ", core::rect<s32>(10, 10, 90, 60), kWhite, false, true, blank));
    EXPECT_EQ(blank.dest.getWidth(), 0);
    font->setDefaultMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_FALSE(pictures.picture(*font, L"20", core::rect<s32>(10, 10, 90, 60), kWhite, false, true, a));
}

// A full texture never moves the pictures handed out for the frame being
// drawn: the texts past them fall back to the font's draw, and the texture
// starts afresh with the next frame's first picture.
TEST_F(TextPicturesGLTest, AFullTextureStartsAfreshOnlyWithTheNextFrame) {
    FlexibleFont* font = plainFont(1.0f);
    ASSERT_NE(font, nullptr);
    TextPictures pictures(driver);
    const core::rect<s32> block(0, 0, 400, 200);
    std::vector<TextPictures::Picture> frame;
    int made = 0;
    for (; made < 1000; ++made) {
        TextPictures::Picture p;
        if (!pictures.picture(*font, std::to_wstring(1000 + made).c_str(), block, kWhite, false, false, p)) break;
        frame.push_back(p);
    }
    ASSERT_LT(made, 1000) << "the texture never filled";
    ASSERT_GT(made, 4);
    EXPECT_EQ(pictures.size(), std::size_t(made)) << "kept pictures dropped within the frame";
    // Every picture of the frame still in its own place.
    for (std::size_t i = 1; i < frame.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(frame[i].uv.isRectCollided(frame[j].uv)) << i << " " << j;
    ASSERT_NE(pictures.texture(), nullptr);
    // The next frame: a new text gets its picture in a texture started afresh.
    TextPictures::Picture next;
    EXPECT_TRUE(pictures.picture(*font, L"7", block, kWhite, false, false, next));
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_EQ(next.uv.UpperLeftCorner, core::vector2d<f32>(0.0f, 0.0f));
}

// A panel rebuilt for a screen change makes a new cache: the old one's
// texture leaves the driver with it, or every rotation would keep another.
TEST_F(TextPicturesGLTest, ACacheTakesItsTextureWithItWhenItGoes) {
    FlexibleFont* font = plainFont(0.4f);
    ASSERT_NE(font, nullptr);
    const u32 before = driver->getTextureCount();
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        TextPictures pictures(driver);
        TextPictures::Picture p;
        ASSERT_TRUE(pictures.picture(*font, L"20", core::rect<s32>(10, 10, 90, 60), kWhite, false, true, p));
        ASSERT_NE(pictures.texture(), nullptr);
        EXPECT_EQ(driver->getTextureCount(), before + 1);
    }
    EXPECT_EQ(driver->getTextureCount(), before);
}

// Without a driver's pixels (the null driver keeps no page to read) there is no picture: the text is drawn.
class TextPicturesNullTest : public NullDeviceTest {};

TEST_F(TextPicturesNullTest, NoPictureWithoutTheFontsPage) {
    FontManagerHolder fonts(device);
    FlexibleFont* font = fonts.manager->getFont(productFontPath("DejaVuSans/DejaVuSans.fnt").c_str());
    ASSERT_NE(font, nullptr);
    font->setDefaultMaterialType(fonts.manager->getSDFFMaterialType());
    TextPictures::Picture p;
    EXPECT_FALSE(TextPictures(driver).picture(*font, L"20", core::rect<s32>(0, 0, 80, 40), kWhite, false, true, p));
    EXPECT_FALSE(TextPictures(nullptr).picture(*font, L"20", core::rect<s32>(0, 0, 80, 40), kWhite, false, true, p));
}
