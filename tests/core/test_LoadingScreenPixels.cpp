// The loading screen's picture, drawn into the fixture's render target.
#include "core/LoadingProgressCallback.h"

#include "gui/draw/BMFontLoader.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using irr::video::SColor;

bool near(SColor a, SColor b, int tolerance = 6) {
    return std::abs(static_cast<int>(a.getRed()) - static_cast<int>(b.getRed())) <= tolerance &&
           std::abs(static_cast<int>(a.getGreen()) - static_cast<int>(b.getGreen())) <= tolerance &&
           std::abs(static_cast<int>(a.getBlue()) - static_cast<int>(b.getBlue())) <= tolerance;
}

class LoadingScreenPixelsTest : public GLDeviceTest {
protected:
    // A w x h texture of one colour.
    irr::video::ITexture* solid(const char* name, irr::u32 w, irr::u32 h, SColor colour) {
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
        image->fill(colour);
        irr::video::ITexture* texture = driver->addTexture(name, image);
        image->drop();
        return texture;
    }

    void draw(LoadingProgressCallback& loading) {
        renderFrame([&] { loading.drawScreenContents(); }, SColor(0xff2e465b));
    }

    // White pixels in the text area (between the logo's text rows and the bar).
    int whiteTextPixels() const {
        const LoadingProgressCallback::Layout l = LoadingProgressCallback::layoutFor(kWidth, kHeight);
        int count = 0;
        for (int y = l.textTop; y < l.textBottom; ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                const SColor p = pixel(x, y);
                if (p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200) ++count;
            }
        }
        return count;
    }

    // 320 x 240: logo box (0, 40)-(320, 200), bar (80, 210)-(240, 217), text rows 148 to 210.
    static constexpr int kLogoRow = 100;
};

TEST_F(LoadingScreenPixelsTest, ThePhotoCoversTheScreenAndTheLogoSitsInItsBox) {
    irr::video::ITexture* photo = solid("photo", 64, 16, SColor(0xffc03020));  // much wider than the screen
    irr::video::ITexture* logo = solid("logo", 64, 32, SColor(0xff20c040));
    LoadingProgressCallback loading(device, logo, photo, 1.0f / 12.0f);
    draw(loading);
    for (auto [x, y] : {std::pair<int, int>{1, 1}, {318, 1}, {1, 238}, {318, 238}, {160, 225}})
        EXPECT_TRUE(near(pixel(x, y), SColor(0xffc03020))) << x << "," << y << " " << std::hex << pixel(x, y).color;
    EXPECT_TRUE(near(pixel(160, kLogoRow), SColor(0xff20c040)));
    EXPECT_TRUE(near(pixel(5, 45), SColor(0xff20c040)));
    EXPECT_TRUE(near(pixel(160, 35), SColor(0xffc03020))) << "above the logo box";
}

TEST_F(LoadingScreenPixelsTest, WithoutAPhotoAVerticalGradient) {
    irr::video::ITexture* logo = solid("clear logo", 8, 4, SColor(0x00000000));
    LoadingProgressCallback loading(device, logo, nullptr, 1.0f / 12.0f);
    draw(loading);
    EXPECT_TRUE(near(pixel(160, 0), SColor(0xff476c8c), 8)) << std::hex << pixel(160, 0).color;
    EXPECT_TRUE(near(pixel(160, 239), SColor(0xff233445), 8)) << std::hex << pixel(160, 239).color;
    EXPECT_TRUE(near(pixel(10, 120), pixel(300, 120), 2)) << "the same across a row";
    EXPECT_GT(pixel(160, 60).getBlue(), pixel(160, 180).getBlue()) << "lighter at the top";
}

TEST_F(LoadingScreenPixelsTest, TheBarIsFilledInProportionToTheProgress) {
    irr::video::ITexture* logo = solid("clear logo", 8, 4, SColor(0x00000000));
    LoadingProgressCallback loading(device, logo, nullptr, 0.5f);
    loading.nextStep();  // half; nothing drawn on the inactive window, only counted
    draw(loading);
    const SColor background = pixel(20, 213);
    // Bar margin 1: the fill runs from x = 81 to 81 + 158 / 2 = 160.
    EXPECT_GT(pixel(100, 213).getRed(), background.getRed() + 100) << "filled";
    EXPECT_GT(pixel(155, 213).getRed(), background.getRed() + 100) << "filled";
    EXPECT_TRUE(near(pixel(200, 213), background, 3)) << "not yet filled";
    EXPECT_GT(pixel(200, 210).getRed(), background.getRed() + 100) << "the outline";
}

TEST_F(LoadingScreenPixelsTest, HintsAreWrittenOnlyWithTheScalableSkinFont) {
    irr::video::ITexture* logo = solid("clear logo", 8, 4, SColor(0x00000000));
    LoadingProgressCallback loading(device, logo, nullptr, 1.0f / 12.0f, [] { return uint64_t(0); });
    draw(loading);
    EXPECT_EQ(whiteTextPixels(), 0) << "the engine's built-in font writes nothing";

    FlexibleFontManager* fonts = new FlexibleFontManager(device);
    BMFontLoader* loader = new BMFontLoader(fonts);
    fonts->addFontLoader(loader);
    loader->drop();
    FlexibleFont* font =
        fonts->getFont((std::string(QUARVEN_SOURCE_DIR) + "/media/sdff/DejaVuSans/DejaVuSans.fnt").c_str());
    ASSERT_NE(font, nullptr);
    font->setDefaultMaterialType(fonts->getSDFFMaterialType());  // as the application installs it
    irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    irr::gui::IGUIFont* builtIn = skin->getFont();
    builtIn->grab();
    skin->setFont(font);
    const irr::f32 border = font->getDefaultBorderSize();
    const irr::f32 fatness = font->getDefaultFatness();
    draw(loading);
    EXPECT_GT(whiteTextPixels(), 50);
    EXPECT_FLOAT_EQ(font->getDefaultBorderSize(), border) << "restored after the texts";
    EXPECT_FLOAT_EQ(font->getDefaultFatness(), fatness);
    skin->setFont(builtIn);
    builtIn->drop();
    fonts->drop();
}

}  // namespace
