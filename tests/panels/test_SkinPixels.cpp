// The skin's drawing in real pixels (OpenGL under X): window shadows, button
// borders, the check mark, outlines, and buttons whose images are missing.
// Solid test images make every edge exact.
#include "SkinTestSupport.h"

#include "gui/widgets/IAggregatableGUIElement.h"
#include "panels/RectangularAggregation.h"
#include "support/TempDir.h"

using namespace irr;
using video::SColor;

class SkinPixelTest : public GLDeviceTest {
protected:
    void TearDown() override {
        holder.reset();
        GLDeviceTest::TearDown();
    }

    // A skin whose media folder holds only the given solid images.
    void makeSkin(const std::vector<std::pair<std::string, SColor>>& solids, Skin::Mode mode = Skin::Dark) {
        const std::string root = media.path();
        for (const auto& s : solids) {
            video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(16, 16));
            image->fill(s.second);
            std::filesystem::create_directories(std::filesystem::path(media.path(s.first)).parent_path());
            ASSERT_TRUE(driver->writeImageToFile(image, media.path(s.first).c_str())) << s.first;
            image->drop();
        }
        testing::internal::CaptureStderr();
        holder.reset(new SkinHolder(device, [root](const std::string& p) { return root + "/" + p; }, mode));
        log = testing::internal::GetCapturedStderr();
        skin = holder->skin;
    }

    TempDir media;
    std::unique_ptr<SkinHolder> holder;
    Skin* skin = nullptr;
    std::string log;
    const SColor clear = SColor(0xff808080);
};

TEST_F(SkinPixelTest, WindowShadowLiesRightAndBelowTheWindow) {
    makeSkin({{"media/windowShadow.png", SColor(0xff000000)}, {"media/windowBg.png", SColor(0xffffffff)}});
    // 200 x 100 on a 320 x 240 screen: a = 24, b = 40, c = 24, offset 3.
    const core::rect<s32> window(40, 40, 240, 140);
    renderFrame([&] { skin->draw3DWindowBackground(nullptr, false, SColor(0), window, nullptr, nullptr); }, clear);
    const SColor tint(0xff283c4e);
    const SColor black(0xff000000);
    struct Probe {
        int x, y;
        SColor expected;
    };
    const Probe probes[] = {
        {41, 41, tint},    {239, 90, tint},   {90, 139, tint},                      // the window
        {240, 90, black},  {242, 90, black},  {90, 140, black}, {90, 142, black},   // its shadow
        {242, 142, black}, {240, 41, black},  {41, 140, black},
        {243, 90, clear},  {90, 143, clear},  {243, 143, clear}, {39, 90, clear}, {90, 39, clear},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(colorNear(pixel(p.x, p.y), p.expected, 2))
            << "(" << p.x << ", " << p.y << ") is " << std::hex << pixel(p.x, p.y).color;
    }
}

TEST_F(SkinPixelTest, ButtonPaneFillsExactlyItsRectangleInTheStyleColour) {
    makeSkin({{"media/button_normal_bright.png", SColor(0xffffffff)}});
    gui::IGUIButton* b = holder->env->addButton(core::rect<s32>(50, 60, 150, 100), nullptr, -1, L"");
    b->setID(skin->getButtonStyle("confirmation"));
    renderFrame([&] { skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr); }, clear);
    const SColor blue(0xff2c72cc);
    for (auto p : {core::position2di(50, 60), core::position2di(149, 60), core::position2di(50, 99),
                   core::position2di(149, 99), core::position2di(100, 80)}) {
        EXPECT_TRUE(colorNear(pixel(p.X, p.Y), blue, 2)) << p.X << ", " << p.Y;
    }
    for (auto p : {core::position2di(49, 80), core::position2di(150, 80), core::position2di(100, 59),
                   core::position2di(100, 100)}) {
        EXPECT_TRUE(colorNear(pixel(p.X, p.Y), clear, 2)) << p.X << ", " << p.Y;
    }
}

TEST_F(SkinPixelTest, MissingImagesLeaveFlatButVisiblePanes) {
    makeSkin({});
    EXPECT_NE(log.find("media/button_normal_bright.png"), std::string::npos) << log;
    gui::IGUIButton* b = holder->env->addButton(core::rect<s32>(20, 20, 120, 60), nullptr, -1, L"OK");
    b->setID(skin->getButtonStyle("stdNormal"));
    gui::IGUIButton* row = holder->env->addButton(core::rect<s32>(20, 80, 120, 120), nullptr, -1, L"Row");
    row->setID(skin->getButtonStyle("cyanRow"));
    renderFrame(
        [&] {
            skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
            skin->draw3DButtonPaneStandard(row, row->getAbsolutePosition(), nullptr);
            skin->draw3DWindowBackground(nullptr, false, SColor(0), core::rect<s32>(140, 20, 300, 120), nullptr,
                                         nullptr);
            skin->draw2DRectangle(nullptr, SColor(0xff0092d1), core::rect<s32>(20, 140, 120, 180), nullptr);
            skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(200, 200));
        },
        clear);
    EXPECT_TRUE(colorNear(pixel(25, 25), SColor(0xff606060), 2)) << std::hex << pixel(25, 25).color;
    EXPECT_TRUE(colorNear(pixel(70, 100), SColor(0xff00ffff), 2)) << std::hex << pixel(70, 100).color;
    EXPECT_TRUE(colorNear(pixel(200, 70), SColor(0xff283c4e), 2)) << std::hex << pixel(200, 70).color;
    EXPECT_TRUE(colorNear(pixel(70, 160), SColor(0xff0092d1), 2)) << std::hex << pixel(70, 160).color;
    EXPECT_TRUE(colorNear(pixel(200, 200), SColor(0xffffffff), 2)) << std::hex << pixel(200, 200).color;
}

TEST_F(SkinPixelTest, CheckMarkIsCentredOnItsPosition) {
    makeSkin({{"media/tick.png", SColor(0xffff0000)}});
    // 320 x 240: check box 7, check mark 9 pixels.
    ASSERT_EQ(skin->getCheckMarkSize(), 9);
    renderFrame([&] { skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(100, 100)); }, clear);
    const int lit = countPixels(90, 90, 111, 111, [](SColor c) { return colorNear(c, SColor(0xffff0000), 8); });
    EXPECT_EQ(lit, 81);
    // A 9 x 9 square from 95.5 to 104.5: which row of pixels a half-pixel edge
    // falls to is the rasteriser's choice, so the square may lie a pixel either way.
    int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
    for (int y = 90; y < 111; ++y) {
        for (int x = 90; x < 111; ++x) {
            if (!colorNear(pixel(x, y), SColor(0xffff0000), 8)) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(maxX - minX, 8);
    EXPECT_EQ(maxY - minY, 8);
    EXPECT_TRUE(minX == 95 || minX == 96) << minX;
    EXPECT_TRUE(minY == 95 || minY == 96) << minY;
}

TEST_F(SkinPixelTest, RectangularAggregationOutlinesTheVisiblePart) {
    makeSkin({});
    auto* outline = findAggregatableExtension<RectangularAggregation>(holder->env, 8);
    ASSERT_NE(outline, nullptr);
    const SColor line(RectangularAggregation::kOutlineColor);
    const core::rect<s32> r(20, 20, 200, 150);
    const core::rect<s32> clip(0, 0, 120, 100);
    const core::rect<s32> away(250, 200, 300, 230);
    const core::rect<s32> edge(20, 20, 200, 20);  // no height: nothing
    renderFrame(
        [&] {
            outline->drawSunkenPane(nullptr, r, &clip);
            outline->drawSunkenPane(nullptr, r, &away);
            outline->drawSunkenPane(nullptr, edge, nullptr);
        },
        clear);
    EXPECT_TRUE(colorNear(pixel(20, 60), line, 2));   // left edge
    EXPECT_TRUE(colorNear(pixel(70, 20), line, 2));   // top edge
    EXPECT_TRUE(colorNear(pixel(70, 60), clear, 2));  // not filled
    EXPECT_TRUE(colorNear(pixel(160, 60), clear, 2)); // cut at the clip
    EXPECT_TRUE(colorNear(pixel(70, 130), clear, 2));
    const int drawnFar = countPixels(121, 101, 320, 240, [&](SColor c) { return colorNear(c, line, 2); });
    EXPECT_EQ(drawnFar, 0);
}
