// Buttons and check boxes drawn by the application's skin in real pixels
// (OpenGL under X), in its dark and its light mode, with the repository's media.
#include "gui/draw/FontTestSupport.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "panels/SkinTestSupport.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>


using namespace irr;
using video::SColor;

namespace {

core::rect<s32> R(s32 x1, s32 y1, s32 x2, s32 y2) { return core::rect<s32>(x1, y1, x2, y2); }

}  // namespace

class WidgetsInSkinTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env = device->getGUIEnvironment();
        fonts.reset(new FontManagerHolder(device));
        font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (device) env->clear();
        holder.reset();
        fonts.reset();
        GLDeviceTest::TearDown();
    }
    void makeSkin(Skin::Mode mode) {
        if (device) env->clear();
        holder.reset();
        holder.reset(new SkinHolder(device, repositoryMedia(), mode));
        skin = holder->skin;
        skin->setFont(font);
    }
    void post(EMOUSE_INPUT_EVENT kind, s32 x, s32 y) {
        device->postEventFromUser(mouseEvent(kind, x, y, kind == EMIE_LMOUSE_LEFT_UP ? 0 : EMBSM_LEFT));
    }
    void drawGUI() { renderFrame([&] { env->drawAll(); }, skin->getBackgroundColor()); }

    gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<FontManagerHolder> fonts;
    gui::IGUIFont* font = nullptr;
    std::unique_ptr<SkinHolder> holder;
    Skin* skin = nullptr;
};

bool near(SColor a, SColor b, int tolerance) { return colorNear(a, b, tolerance); }

// Style 2 ("blueNormal") is the same blue in both modes, and its skin
// extension highlights an active element.
TEST_F(WidgetsInSkinTest, ButtonShowsItsStandardPressedAndActiveLooks) {
    for (Skin::Mode mode : {Skin::Dark, Skin::Light}) {
        SCOPED_TRACE(mode == Skin::Dark ? "dark" : "light");
        makeSkin(mode);
        auto* button = new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, 2, nullptr, nullptr,
                                              R(20, 20, 140, 80));
        button->drop();
        drawGUI();
        const SColor standard = pixel(80, 50);
        EXPECT_TRUE(near(standard, SColor(0xff388fff), 16)) << std::hex << standard.color;
        EXPECT_TRUE(near(pixel(10, 50), skin->getBackgroundColor(), 2));  // nothing outside

        post(EMIE_LMOUSE_PRESSED_DOWN, 80, 50);
        drawGUI();
        const SColor pressed = pixel(80, 50);
        // The pushed-in pane is darker.
        EXPECT_LT(pressed.getRed() + pressed.getGreen() + pressed.getBlue(),
                  standard.getRed() + standard.getGreen() + standard.getBlue() - 20)
            << std::hex << pressed.color << " after " << standard.color;
        EXPECT_TRUE(near(pressed, SColor(0xff388fff), 48)) << std::hex << pressed.color;
        post(EMIE_MOUSE_MOVED, 200, 200);  // leaving: the standard look again
        drawGUI();
        EXPECT_TRUE(near(pixel(80, 50), standard, 2));
        post(EMIE_LMOUSE_LEFT_UP, 200, 200);

        button->setActive(true, false);
        drawGUI();
        EXPECT_TRUE(near(pixel(80, 50), skin->getColor(gui::EGDC_HIGH_LIGHT), 4)) << std::hex << pixel(80, 50).color;
    }
}

// Style 0 ("blueVis") has a look of its own in each mode.
TEST_F(WidgetsInSkinTest, ButtonPaneFollowsTheMode) {
    const SColor looks[2] = {SColor(0xff48a4ff), SColor(0xffdae6fb)};
    for (Skin::Mode mode : {Skin::Dark, Skin::Light}) {
        makeSkin(mode);
        auto* button = new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, 0, nullptr, nullptr,
                                              R(20, 20, 140, 80));
        button->drop();
        drawGUI();
        EXPECT_TRUE(near(pixel(80, 50), looks[mode], 16)) << mode << " " << std::hex << pixel(80, 50).color;
        EXPECT_FALSE(near(pixel(80, 50), looks[1 - mode], 40)) << mode;
    }
}

TEST_F(WidgetsInSkinTest, CheckBoxShowsItsBoxInTheModesColourAndTheMarkOnlyWhenChecked) {
    for (Skin::Mode mode : {Skin::Dark, Skin::Light}) {
        SCOPED_TRACE(mode == Skin::Dark ? "dark" : "light");
        makeSkin(mode);
        skin->setSize(gui::EGDS_CHECK_BOX_WIDTH, 24);
        auto* checked = new BeautifulCheckBox(L"AB", 0.0f, nullptr, false, true, env, 1.0f, -1, 1.0f, nullptr,
                                              nullptr, R(20, 100, 200, 140));
        checked->drop();
        checked->setChecked(true);
        auto* unchecked = new BeautifulCheckBox(L"AB", 0.0f, nullptr, false, true, env, 1.0f, -1, 1.0f, nullptr,
                                                nullptr, R(20, 160, 200, 200));
        unchecked->drop();
        drawGUI();
        const SColor box = skin->getColor(gui::EGDC_EDITABLE);
        // Boxes at x 20..44, y 108..132 and 168..192.
        EXPECT_TRUE(near(pixel(32, 180), box, 4)) << std::hex << pixel(32, 180).color;
        EXPECT_TRUE(near(pixel(25, 180), box, 4)) << std::hex << pixel(25, 180).color;
        EXPECT_FALSE(near(pixel(32, 120), box, 24)) << std::hex << pixel(32, 120).color;  // the mark
        EXPECT_TRUE(near(pixel(25, 112), box, 4)) << std::hex << pixel(25, 112).color;   // beside the mark
        // The text starts 5 pixels right of the box, in the mode's text colour.
        const SColor text = skin->getColor(gui::EGDC_BUTTON_TEXT);
        EXPECT_EQ(countPixels(45, 100, 49, 140, [&](SColor c) { return near(c, text, 8); }), 0);
        EXPECT_GT(countPixels(49, 100, 120, 140, [&](SColor c) { return near(c, text, 8); }), 100);
    }
}
