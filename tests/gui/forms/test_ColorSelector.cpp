// The colour selector: its layout, opening with and without alpha, fields and
// sliders that follow each other, Ok and Cancel, and the focus it keeps.
#include "FormTestSupport.h"

using ColorSelectorTest = FormTest;
using irr::core::rect;
using irr::s32;


TEST_F(ColorSelectorTest, LayoutOnSmallAndLargeScreens) {
    struct Case {
        int bw, bh;
        rect<s32> window;
        s32 w, h;
    } cases[] = {
        {150, 50, rect<s32>(640 - 450, 360 - 200, 640 + 450, 360 + 200), 900, 400},  // room to spare
        {300, 100, rect<s32>(0, 0, 1280, 720), 1280, 720},                           // the screen limits both
    };
    for (const Case& c : cases) {
        context->buttonWidth = c.bw;
        context->buttonHeight = c.bh;
        ColorSelector selector(context.get(), nullptr, irr::video::SColor(0xFFFFFFFFu));
        EXPECT_EQ(selector.getWindowRect(), c.window);
        EXPECT_FALSE(selector.isVisible());
        const s32 w = c.w, h = c.h, k = h - 40;
        EXPECT_EQ(selector.getLabel(0)->getRelativePosition(), rect<s32>(w / 3, 10, 5 * w / 12, k / 7 + 10));
        EXPECT_EQ(selector.getEditBox(1)->getRelativePosition(),
                  rect<s32>(5 * w / 12, 3 * k / 14 + 10, w / 2, 5 * k / 14 + 10));
        EXPECT_EQ(selector.getScrollBar(2)->getRelativePosition(),
                  rect<s32>(w / 2, 3 * k / 7 + 10, 11 * w / 12, 4 * k / 7 + 10));
        EXPECT_EQ(selector.getScrollBar(3)->getRelativePosition(),
                  rect<s32>(w / 2, 9 * k / 14 + 10, 11 * w / 12, 11 * k / 14 + 10));
        EXPECT_EQ(selector.getOkButton()->getRelativePosition(), rect<s32>(3 * w / 5, 6 * k / 7 + 10, 4 * w / 5, h - 30));
        EXPECT_EQ(selector.getCancelButton()->getRelativePosition(),
                  rect<s32>(w / 5, 6 * k / 7 + 10, 2 * w / 5, h - 30));
        EXPECT_EQ(selector.getScrollBar(0)->getMax(), 255);
        EXPECT_EQ(std::wstring(selector.getLabel(3)->getText()), L"A: ");
    }
}

TEST_F(ColorSelectorTest, OpensWithOrWithoutAlpha) {
    ColorSelector selector(context.get(), nullptr, irr::video::SColor(0xFFFFFFFFu));
    selector.setColor(irr::video::SColor(0x00102030u));
    selector.select(false);
    EXPECT_TRUE(selector.isVisible());
    EXPECT_EQ(selector.getColor().color, 0xFF102030u);  // forced opaque
    EXPECT_FALSE(selector.getEditBox(3)->isVisible());
    EXPECT_FALSE(selector.getScrollBar(3)->isVisible());
    EXPECT_FALSE(selector.getLabel(3)->isVisible());
    EXPECT_EQ(std::wstring(selector.getEditBox(0)->getText()), L"16");
    EXPECT_EQ(selector.getScrollBar(2)->getPos(), 48);
    EXPECT_EQ(env->getFocus(), selector.getWindow());
    selector.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getOkButton()));
    EXPECT_TRUE(selector.lastSuccess());
    EXPECT_EQ(selector.getColor().color, 0xFF102030u);

    selector.setColor(irr::video::SColor(0x40102030u));
    selector.select(true);
    EXPECT_FALSE(selector.lastSuccess());
    EXPECT_EQ(selector.getColor().color, 0x40102030u);
    EXPECT_TRUE(selector.getEditBox(3)->isVisible());
    EXPECT_EQ(std::wstring(selector.getEditBox(3)->getText()), L"64");
}

TEST_F(ColorSelectorTest, SliderAndFieldFollowEachOther) {
    ColorSelector selector(context.get(), nullptr, irr::video::SColor(0xFF000000u));
    selector.select(true);
    selector.getScrollBar(1)->setPos(128);
    selector.processEvent(guiEvent(irr::gui::EGET_SCROLL_BAR_CHANGED, selector.getScrollBar(1)));
    EXPECT_EQ(std::wstring(selector.getEditBox(1)->getText()), L"128");
    EXPECT_EQ(selector.getColor().color, 0xFF008000u);

    struct Case {
        const wchar_t* typed;
        irr::u32 red;  // channel and slider
    } cases[] = {{L"12abc", 12}, {L"", 0}, {L"abc", 0}, {L"  7", 7}, {L"300", 255}, {L"-5", 0},
                 {L"99999999999", 255}, {L"+9", 9}};
    for (const Case& c : cases) {
        selector.getEditBox(0)->setText(c.typed);
        selector.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, selector.getEditBox(0)));
        EXPECT_EQ(selector.getColor().getRed(), c.red) << convertWStringToUtf8String(c.typed);
        EXPECT_EQ(selector.getScrollBar(0)->getPos(), static_cast<s32>(c.red));
        EXPECT_EQ(std::wstring(selector.getEditBox(0)->getText()), c.typed);  // the field keeps the text
        EXPECT_EQ(selector.getColor().getGreen(), 128u);                      // other channels untouched
    }
    // Events of other elements change nothing.
    selector.processEvent(guiEvent(irr::gui::EGET_SCROLL_BAR_CHANGED, selector.getWindow()));
    EXPECT_EQ(selector.getColor().getGreen(), 128u);
}

TEST_F(ColorSelectorTest, CancelKeepsTheChangedColourButReportsNoSuccess) {
    ColorSelector selector(context.get(), nullptr, irr::video::SColor(0xFF000000u));
    selector.select(true);
    selector.getEditBox(2)->setText(L"200");
    selector.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, selector.getEditBox(2)));
    selector.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getCancelButton()));
    EXPECT_FALSE(selector.isVisible());
    EXPECT_FALSE(selector.lastSuccess());
    EXPECT_EQ(selector.getColor().getBlue(), 200u);
}

TEST_F(ColorSelectorTest, TheFocusReturnsAfterAClickOutside) {
    irr::gui::IGUIButton* outside = env->addButton(rect<s32>(0, 0, 20, 20), nullptr, -1, L"x");
    ColorSelector selector(context.get(), nullptr, irr::video::SColor(0xFF000000u));
    selector.select(true);
    selector.render();
    env->setFocus(selector.getEditBox(0));
    selector.render();
    EXPECT_EQ(env->getFocus(), selector.getEditBox(0));  // inside: kept
    env->setFocus(outside);
    selector.render();
    EXPECT_EQ(env->getFocus(), selector.getWindow());
    env->removeFocus(selector.getWindow());
    selector.render();
    EXPECT_EQ(env->getFocus(), selector.getWindow());
    // Closed: the selector leaves the focus alone.
    selector.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getOkButton()));
    env->setFocus(outside);
    selector.render();
    EXPECT_EQ(env->getFocus(), outside);
}
