#include "gui/widgets/WipeInput.h"

#include "DialogTestSupport.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/TouchKey.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_WipeInput {

using namespace irr;
using Rect = core::rect<s32>;

// A 400 x 150 screen and buttons of 40 x 40: keys of 50 x 50 and a strip of
// (350, 50) to (400, 150), 100 pixels high.
class WipeInputTest : public ::testing::Test {
protected:
    static constexpr s32 kStripX = 375;
    static constexpr s32 kStripTop = 50;

    void SetUp() override {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.WindowSize = core::dimension2d<u32>(400, 150);
        p.LoggingLevel = ELL_NONE;
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        env = device->getGUIEnvironment();
        device->setEventReceiver(&posted);
        context = std::make_unique<TestAppContext>(device, 40, 40, QUARVEN_SOURCE_DIR);
        input = std::make_unique<WipeInput>(context.get(), video::SColor(255, 255, 255, 255), 10);
    }
    void TearDown() override {
        input.reset();
        device->setEventReceiver(nullptr);
        device->closeDevice();
        device->drop();
    }

    gui::IGUIEditBox* focusedBox(int editType) {
        gui::IGUIEditBox* box = env->addEditBox(L"", Rect(10, 60, 200, 90), true, nullptr, editType);
        env->setFocus(box);
        return box;
    }

    bool mouse(EMOUSE_INPUT_EVENT type, s32 x, s32 y, u32 buttons = 0) {
        return input->processEvent(mouseEvent(type, x, y, buttons));
    }
    void press(s32 x, s32 y) { mouse(EMIE_LMOUSE_PRESSED_DOWN, x, y, EMBSM_LEFT); }
    void drag(s32 x, s32 y) { mouse(EMIE_MOUSE_MOVED, x, y, EMBSM_LEFT); }
    void release(s32 x, s32 y) { mouse(EMIE_LMOUSE_LEFT_UP, x, y, 0); }
    void tap(const TouchKey* key) {
        const core::position2d<s32> c = key->getRectangle().getCenter();
        press(c.X, c.Y);
        release(c.X, c.Y);
    }

    IrrlichtDevice* device = nullptr;
    gui::IGUIEnvironment* env = nullptr;
    RecordingReceiver posted;
    std::unique_ptr<TestAppContext> context;
    std::unique_ptr<WipeInput> input;
};

TEST_F(WipeInputTest, StripAndKeysLieAtTheRightEdge) {
    EXPECT_EQ(input->getStrip(), Rect(350, 50, 400, 150));
    EXPECT_EQ(input->getNextKey()->getRectangle(), Rect(350, 0, 400, 50));
    EXPECT_EQ(input->getBackspaceKey()->getRectangle(), Rect(300, 0, 350, 50));
    EXPECT_EQ(input->getEnterKey()->getRectangle(), Rect(250, 0, 300, 50));
    EXPECT_FLOAT_EQ(input->getBrightness(), 1.0f);

    TestAppContext odd(device, 41, 33, QUARVEN_SOURCE_DIR);  // 51.25 and 41.25, truncated
    WipeInput other(&odd, video::SColor(255, 0, 0, 0), 10);
    EXPECT_EQ(other.getStrip(), Rect(349, 41, 400, 150));
    EXPECT_EQ(other.getEnterKey()->getRectangle(), Rect(247, 0, 298, 41));
}

TEST_F(WipeInputTest, PreferredForNumbersTextAndDestinations) {
    const std::pair<int, bool> cases[] = {{INT_EDIT, true},  {DOUBLE_EDIT, true},           {STRING_EDIT, true},
                                          {NO_EDIT, false},  {MULTILINE_STRING_EDIT, false}, {DESTINATION_EDIT, true},
                                          {TERMINAL_EDIT, false}, {0, false}, {-8, false}};
    for (const auto& c : cases) EXPECT_EQ(input->isPreferredInput(c.first), c.second) << c.first;
}

TEST_F(WipeInputTest, CharacterSetFollowsTheEditType) {
    EXPECT_EQ(std::wstring(WipeInput::characterSetFor(INT_EDIT).characters), L"0123456789-");
    EXPECT_EQ(WipeInput::characterSetFor(INT_EDIT).keyCodes[10], KEY_MINUS);
    EXPECT_EQ(std::wstring(WipeInput::characterSetFor(DOUBLE_EDIT).characters), L"0123456789.-");
    EXPECT_EQ(WipeInput::characterSetFor(DOUBLE_EDIT).keyCodes[10], KEY_PERIOD);
    for (int type : {static_cast<int>(STRING_EDIT), static_cast<int>(DESTINATION_EDIT), -1234}) {
        const WipeInput::CharacterSet& set = WipeInput::characterSetFor(type);
        ASSERT_EQ(set.count, 36);
        EXPECT_EQ(set.characters[16], L'Q');
        EXPECT_EQ(set.keyCodes[16], KEY_KEY_Q);
        EXPECT_EQ(set.keyCodes[26], KEY_KEY_0);
    }
}

TEST_F(WipeInputTest, SwipingUpRollsTheLastDigitForward) {
    gui::IGUIEditBox* box = focusedBox(INT_EDIT);
    press(kStripX, 120);
    EXPECT_TRUE(input->isDragging());
    EXPECT_TRUE(posted.keys().empty());  // nothing before the first move
    drag(kStripX, 100);                  // 20 px up: d = 2.5
    EXPECT_EQ(std::wstring(box->getText()), L"2");
    EXPECT_FLOAT_EQ(input->getBrightness(), 0.5f);
    const auto keys = posted.keys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].Key, KEY_BACK);
    EXPECT_EQ(keys[0].Char, 8);
    EXPECT_TRUE(keys[0].PressedDown);
    EXPECT_FALSE(keys[1].PressedDown);
    EXPECT_EQ(keys[2].Key, KEY_KEY_2);
    EXPECT_EQ(keys[2].Char, L'2');
    EXPECT_TRUE(keys[2].PressedDown);
    EXPECT_FALSE(keys[3].PressedDown);
    for (const auto& k : keys) EXPECT_FALSE(k.Shift || k.Control);

    drag(kStripX, 80);  // 40 px above the press: d = 4.5
    EXPECT_EQ(std::wstring(box->getText()), L"4");
    release(kStripX, 80);
    EXPECT_FALSE(input->isDragging());
    EXPECT_FLOAT_EQ(input->getBrightness(), 1.0f);
}

TEST_F(WipeInputTest, SwipingDownWrapsToTheEndOfTheSet) {
    gui::IGUIEditBox* box = focusedBox(INT_EDIT);
    press(kStripX, kStripTop);  // the strip's edge counts
    drag(kStripX, kStripTop + 7);  // d = -0.2: still index 0
    EXPECT_EQ(std::wstring(box->getText()), L"0");
    drag(kStripX, kStripTop + 16);  // d = -1.1: index -1, the minus sign
    EXPECT_EQ(std::wstring(box->getText()), L"-");
}

TEST_F(WipeInputTest, ASwipeStartsAtTheLastCharacter) {
    gui::IGUIEditBox* box = focusedBox(STRING_EDIT);
    typeKey(device, KEY_KEY_Q, L'q');
    press(kStripX, 100);
    drag(kStripX, 90);  // one step up from Q
    EXPECT_EQ(std::wstring(box->getText()), L"R");

    gui::IGUIEditBox* decimal = focusedBox(DOUBLE_EDIT);
    typeKey(device, KEY_KEY_1, L'1');
    typeKey(device, KEY_COMMA, L',');
    press(kStripX, 100);  // a comma is not in the set: start at 0
    drag(kStripX, 100);
    EXPECT_EQ(std::wstring(decimal->getText()), L"10");
}

TEST_F(WipeInputTest, PressAndReleaseWithoutMovePostsNothing) {
    focusedBox(INT_EDIT);
    press(kStripX, 100);
    release(kStripX, 100);
    EXPECT_TRUE(posted.keys().empty());
}

TEST_F(WipeInputTest, LeavingTheStripEndsTheSwipe) {
    gui::IGUIEditBox* box = focusedBox(INT_EDIT);
    press(kStripX, 120);
    drag(kStripX, 110);
    EXPECT_EQ(std::wstring(box->getText()), L"1");
    EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED, 100, 110, EMBSM_LEFT));  // outside: not consumed, the swipe is over
    EXPECT_FALSE(input->isDragging());
    EXPECT_FLOAT_EQ(input->getBrightness(), 1.0f);
    const size_t before = posted.keys().size();
    drag(kStripX, 60);  // back without a new press
    EXPECT_EQ(posted.keys().size(), before);
    EXPECT_EQ(std::wstring(box->getText()), L"1");
}

TEST_F(WipeInputTest, WhichEventsAreConsumed) {
    focusedBox(INT_EDIT);
    EXPECT_TRUE(input->processEvent(keyEvent(KEY_KEY_1, L'1', true)));
    EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED, 100, 100));       // elsewhere
    EXPECT_FALSE(mouse(EMIE_MOUSE_MOVED, kStripX, 100));  // in the strip
    EXPECT_FALSE(mouse(EMIE_MOUSE_MOVED, 325, 25));       // on a key
    EXPECT_FALSE(mouse(EMIE_MOUSE_WHEEL, kStripX, 100));
    EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED, 400, 25));  // right of the last key (keys exclude their right edge)
    EXPECT_TRUE(posted.keys().empty());
}

TEST_F(WipeInputTest, NextCharacterKeyAppendsTheFirstLetter) {
    gui::IGUIEditBox* box = focusedBox(INT_EDIT);
    tap(input->getNextKey());
    const auto keys = posted.keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].Char, L'A');
    EXPECT_EQ(keys[0].Key, KEY_KEY_0);
    EXPECT_TRUE(keys[0].PressedDown);
    EXPECT_FALSE(keys[1].PressedDown);
    EXPECT_EQ(std::wstring(box->getText()), L"A");
    // The next swipe rolls that character (not in the integer set: from 0).
    press(kStripX, 120);
    drag(kStripX, 110);
    EXPECT_EQ(std::wstring(box->getText()), L"1");
}

TEST_F(WipeInputTest, BackspaceAndEnterKeys) {
    gui::IGUIEditBox* box = focusedBox(STRING_EDIT);
    typeKey(device, KEY_KEY_A, L'a');
    typeKey(device, KEY_KEY_B, L'b');
    tap(input->getBackspaceKey());
    EXPECT_EQ(std::wstring(box->getText()), L"a");
    tap(input->getEnterKey());
    const auto keys = posted.keys();
    EXPECT_EQ(keys[keys.size() - 2].Key, KEY_RETURN);
    EXPECT_EQ(keys[keys.size() - 2].Char, 1);
    EXPECT_EQ(posted.guiEvents(gui::EGET_EDITBOX_ENTER).size(), 1u);
}

TEST_F(WipeInputTest, SlidingOffAPressedKeyPostsNoRelease) {
    focusedBox(STRING_EDIT);
    press(325, 25);  // backspace
    ASSERT_EQ(posted.keys().size(), 1u);
    EXPECT_TRUE(posted.keys()[0].PressedDown);
    drag(100, 100);
    release(100, 100);
    EXPECT_EQ(posted.keys().size(), 1u);
    EXPECT_FALSE(input->getBackspaceKey()->getEvent().PressedDown);
}

TEST_F(WipeInputTest, SelectingResetsTheKeys) {
    focusedBox(STRING_EDIT);
    press(325, 25);
    EXPECT_TRUE(input->getBackspaceKey()->getEvent().PressedDown);
    input->OnDeSelect();
    EXPECT_FALSE(input->getBackspaceKey()->getEvent().PressedDown);
    press(375, 25);
    input->OnSelect();
    EXPECT_FALSE(input->getNextKey()->getEvent().PressedDown);
}

TEST_F(WipeInputTest, RenderWithoutFontOrPressedKeysPostsNothing) {
    focusedBox(INT_EDIT);
    input->render();
    EXPECT_TRUE(posted.keys().empty());
}

TEST_F(WipeInputTest, MissingTexturesAreReportedAndTheKeysStillWork) {
    TempDir emptyHome;
    TestAppContext homeless(device, 40, 40, emptyHome.path());
    testing::internal::CaptureStderr();
    WipeInput other(&homeless, video::SColor(255, 255, 255, 255), 10);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("media/arrow_right.png"), std::string::npos) << err;
    EXPECT_NE(err.find("media/backspace.png"), std::string::npos);
    EXPECT_NE(err.find("media/enter.png"), std::string::npos);
    gui::IGUIEditBox* box = focusedBox(STRING_EDIT);
    other.processEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 375, 25, EMBSM_LEFT));
    other.processEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 375, 25, 0));
    EXPECT_EQ(std::wstring(box->getText()), L"A");
}

TEST_F(WipeInputTest, ProductTexturesLoad) {
    testing::internal::CaptureStderr();
    WipeInput other(context.get(), video::SColor(255, 255, 255, 255), 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

class TouchKeyTest : public WipeInputTest {};

TEST_F(TouchKeyTest, PressReleaseAndSlideOff) {
    TouchKey key(context.get(), L'a', L'A', KEY_KEY_A, Rect(10, 10, 20, 20), nullptr);
    struct Step {
        EMOUSE_INPUT_EVENT type;
        s32 x, y;
        u32 buttons;
        bool result, inside, pressed, outside;
    };
    const Step steps[] = {
        {EMIE_MOUSE_MOVED, 5, 5, 0, false, false, false, false},
        {EMIE_LMOUSE_PRESSED_DOWN, 10, 10, EMBSM_LEFT, true, true, true, false},  // top-left corner is on it
        {EMIE_MOUSE_MOVED, 19, 19, EMBSM_LEFT, false, true, true, false},
        {EMIE_MOUSE_MOVED, 20, 15, EMBSM_LEFT, true, false, false, true},          // right edge is off it
        {EMIE_MOUSE_MOVED, 30, 15, EMBSM_LEFT, false, false, false, true},
        {EMIE_LMOUSE_LEFT_UP, 30, 15, 0, false, false, false, false},
        {EMIE_LMOUSE_PRESSED_DOWN, 15, 15, EMBSM_LEFT, true, true, true, false},
        {EMIE_LMOUSE_LEFT_UP, 15, 15, 0, true, true, false, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        bool inside = !s.inside;
        const SEvent e = mouseEvent(s.type, s.x, s.y, s.buttons);
        EXPECT_EQ(key.processMouseEvent(e.MouseInput, &inside), s.result) << "step " << i;
        EXPECT_EQ(inside, s.inside) << "step " << i;
        EXPECT_EQ(key.getEvent().PressedDown, s.pressed) << "step " << i;
        EXPECT_EQ(key.mousePressedDownOutside(), s.outside) << "step " << i;
        ++i;
    }
    // The inside flag is optional.
    EXPECT_TRUE(key.processMouseEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 15, 15, 1).MouseInput, nullptr));
    key.reset();
    EXPECT_FALSE(key.getEvent().PressedDown);
    EXPECT_FALSE(key.mousePressedDownOutside());
}

TEST_F(TouchKeyTest, EventCarriesTheShiftedCharacterWhileShifted) {
    TouchKey key(context.get(), L'a', L'A', KEY_KEY_A, Rect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(key.getEvent().Char, L'a');
    EXPECT_EQ(key.getEvent().Key, KEY_KEY_A);
    EXPECT_FALSE(key.getEvent().Shift);
    EXPECT_FALSE(key.getEvent().Control);
    key.setShiftPressed(true);
    EXPECT_EQ(key.getEvent().Char, L'A');
    EXPECT_TRUE(key.getEvent().Shift);
    key.setShiftPressed(false);
    EXPECT_EQ(key.getEvent().Char, L'a');
}

TEST_F(TouchKeyTest, NoRepeatRightAfterThePressOrWhileReleased) {
    TouchKey key(context.get(), L'1', L'!', KEY_KEY_1, Rect(0, 0, 10, 10), nullptr);
    EXPECT_FALSE(key.render(nullptr, true, video::SColor(255, 200, 200, 200)));
    key.processMouseEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 5, 5, 1).MouseInput, nullptr);
    EXPECT_FALSE(key.render(nullptr, true, video::SColor(255, 200, 200, 200)));  // the first repeat needs ~0.76 s
}

}  // namespace test_WipeInput
