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
