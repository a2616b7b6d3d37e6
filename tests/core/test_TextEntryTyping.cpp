// Typing end to end: taps on the application's on-screen keys, posted through
// the device, type into a real engine edit box.
#include "InputSystemFixture.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/TouchKey.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

class TextEntryTypingTest : public InputSystemTest {
protected:
    enum TextRow4 { kShift, kLeft, kRight, kSpace, kEnter, kBack };

    // A box tapped and shown with its input; the marking delay has passed.
    gui::IGUIEditBox* openBox(int editType, int expectedInput) {
        gui::IGUIEditBox* b = box(editType);
        tapOn(b);
        clock.advance(0.3);
        frame();
        EXPECT_TRUE(router()->isInputShown());
        EXPECT_EQ(router()->getCurrentInputIndex(), expectedInput);
        return b;
    }
    void tapText(size_t row, size_t index) { tapKey(keyOf(kTextKeyboard, row, index)); }
    void tapPad(size_t row, size_t index) { tapKey(keyOf(kKeypad, row, index)); }
};

TEST_F(TextEntryTypingTest, EveryTextKeyTypesItsCharacterWithAndWithoutShift) {
    gui::IGUIEditBox* b = openBox(STRING_EDIT, kTextKeyboard);
    for (size_t row = 0; row < 4; ++row) {
        for (size_t i = 0; i < 10; ++i) tapText(row, i);
    }
    EXPECT_STREQ(b->getText(), L"1234567890qwertyuiopasdfghjkl=zxcvbnm,.-");
    b->setText(L"");
    for (size_t row = 0; row < 4; ++row) {
        for (size_t i = 0; i < 10; ++i) {
            tapText(4, kShift);
            tapText(row, i);
        }
    }
    EXPECT_STREQ(b->getText(), L"!@#$/^&*()QWERTYUIOPASDFGHJKL+ZXCVBNM;:_");
}

TEST_F(TextEntryTypingTest, ShiftAndArrowsTypeNothingAndTheEditingKeysEdit) {
    gui::IGUIEditBox* b = openBox(DESTINATION_EDIT, kTextKeyboard);
    tapText(4, kShift);
    tapText(4, kShift);  // on and off again
    tapText(4, kLeft);
    tapText(4, kRight);
    EXPECT_STREQ(b->getText(), L"");
    tapText(2, 0);                // a
    tapText(3, 4);                // b
    tapText(4, kSpace);
    tapText(3, 2);                // c
    EXPECT_STREQ(b->getText(), L"ab c");
    tapText(4, kLeft);
    tapText(4, kLeft);
    tapText(4, kBack);            // removes "b"
    EXPECT_STREQ(b->getText(), L"a c");
    tapText(4, kRight);
    tapText(1, 2);                // e after the space
    EXPECT_STREQ(b->getText(), L"a ec");
    ASSERT_EQ(env->getFocus(), b);
    tapText(4, kEnter);
    EXPECT_NE(env->getFocus(), b) << "Enter in a single-line box takes the focus";
    frame();
    EXPECT_FALSE(router()->isInputShown());
}

TEST_F(TextEntryTypingTest, EveryKeypadKeyTypesItsCharacter) {
    gui::IGUIEditBox* b = openBox(DOUBLE_EDIT, kKeypad);
    tapPad(1, 3);  // -
    for (size_t row = 0; row < 3; ++row) {
        for (size_t i = 0; i < 3; ++i) tapPad(row, i);
    }
    tapPad(3, 1);  // 0
    tapPad(3, 0);  // .
    EXPECT_STREQ(b->getText(), L"-789456123" L"0.");
    tapPad(0, 3);  // Backspace
    tapPad(3, 2);  // Left
    tapPad(3, 2);
    tapPad(2, 0);  // 1 before "30"
    tapPad(3, 3);  // Right
    tapPad(1, 1);  // 5 between 3 and 0
    EXPECT_STREQ(b->getText(), L"-78945612135" L"0");
    tapPad(2, 3);  // Enter
    EXPECT_NE(env->getFocus(), b);
}

TEST_F(TextEntryTypingTest, KeypadInAnIntegerBoxIsFiltered) {
    gui::IGUIEditBox* b = openBox(INT_EDIT, kKeypad);
    tapPad(2, 0);  // 1
    tapPad(3, 0);  // . refused
    tapPad(1, 3);  // - refused after the first character
    tapPad(2, 1);  // 2
    EXPECT_STREQ(b->getText(), L"12");
}
