// The text input router of a partially started application: its real inputs
// (platform keyboard, text keyboard, keypad, swipe input) on a 1280 x 720 null
// device, with events posted through the device into the event queue.
#include "gui/widgets/InputSystem.h"

#include "InputSystemFixture.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/KeyInput.h"
#include "gui/widgets/TouchKey.h"
#include "gui/widgets/WipeInput.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;
using Rect = core::rect<s32>;
using namespace text_input_test;

TEST_F(InputSystemTest, RouterHoldsTheApplicationsInputsInOrder) {
    const std::vector<IInput*>& inputs = router()->getInputs();
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_NE(dynamic_cast<KeyInput*>(inputs[kPlatform]), nullptr);
    ASSERT_NE(keyboard(kTextKeyboard), nullptr);
    EXPECT_TRUE(keyboard(kTextKeyboard)->isPreferredInput(STRING_EDIT));
    ASSERT_NE(keyboard(kKeypad), nullptr);
    EXPECT_TRUE(keyboard(kKeypad)->isPreferredInput(INT_EDIT));
    EXPECT_NE(dynamic_cast<WipeInput*>(inputs[kSwipe]), nullptr);
    EXPECT_EQ(router()->getCurrentInputIndex(), kTextKeyboard);
    EXPECT_FALSE(router()->isPlatformDependentInputPreferred());
    // 1.5 x the recommended button size (121 x 47) at the top-left corner.
    EXPECT_EQ(router()->getChangeButton()->getRectangle(), Rect(0, 0, 181, 70));
}

// A fresh router for each box: the first input that suits the type, counted
// from the platform keyboard, unless the current one (the text keyboard) does.
TEST_F(InputSystemTest, InputChosenForEachEditType) {
    struct Case {
        int editType;
        bool shown;
        int input;
    };
    const Case cases[] = {
        {INT_EDIT, true, kKeypad},         {DOUBLE_EDIT, true, kKeypad},      {STRING_EDIT, true, kTextKeyboard},
        {NO_EDIT, false, kTextKeyboard},   {MULTILINE_STRING_EDIT, true, kTextKeyboard},
        {DESTINATION_EDIT, true, kTextKeyboard},
        {TERMINAL_EDIT, true, kTextKeyboard},  // nothing prefers it: the current input stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editType);
        newPage();
        newRouter();
        tapOn(box(c.editType));
        EXPECT_EQ(router()->isInputShown(), c.shown);
        EXPECT_EQ(router()->getCurrentInputIndex(), c.input);
    }
}

TEST_F(InputSystemTest, NothingIsShownWhileTheFingerThatFocusedTheBoxIsDown) {
    gui::IGUIEditBox* text = box(STRING_EDIT);
    const core::position2d<s32> p = text->getAbsolutePosition().getCenter();
    pressAt(device, p);
    frame();
    EXPECT_EQ(env->getFocus(), text);
    EXPECT_FALSE(router()->isInputShown());
    postMouse(device, EMIE_MOUSE_MOVED, p.X + 5, p.Y, EMBSM_LEFT);
    frame();
    EXPECT_FALSE(router()->isInputShown());
    releaseAt(device, p);
    frame();
    EXPECT_TRUE(router()->isInputShown());
    // Once shown, the next finger down on the box does not hide it.
    pressAt(device, p + core::position2d<s32>(40, 0));
    frame();
    EXPECT_TRUE(router()->isInputShown());
    releaseAt(device, p + core::position2d<s32>(40, 0));
}

TEST_F(InputSystemTest, InputIsKeptWhileTheFocusMovesBetweenBoxesAndChosenAgainAfterwards) {
    gui::IGUIEditBox* text = box(STRING_EDIT, L"", 300);
    gui::IGUIEditBox* number = box(INT_EDIT, L"", 600);
    tapOn(text);
    EXPECT_EQ(router()->getCurrentInputIndex(), kTextKeyboard);
    tapOn(number);  // straight from box to box: the text keyboard stays, suited or not
    EXPECT_TRUE(router()->isInputShown());
    EXPECT_EQ(router()->getCurrentInputIndex(), kTextKeyboard);

    unfocus();
    EXPECT_FALSE(router()->isInputShown());
    tapOn(number);
    EXPECT_EQ(router()->getCurrentInputIndex(), kKeypad);
    unfocus();
    tapOn(text);
    EXPECT_EQ(router()->getCurrentInputIndex(), kTextKeyboard);

    // The swipe input suits numbers too, so it stays current for the number box.
    tapAt(device, router()->getChangeButton()->getRectangle().getCenter());
    tapAt(device, router()->getChangeButton()->getRectangle().getCenter());
    EXPECT_EQ(router()->getCurrentInputIndex(), kSwipe);
    unfocus();
    tapOn(number);
    EXPECT_EQ(router()->getCurrentInputIndex(), kSwipe);
}

TEST_F(InputSystemTest, ChangeKeyCyclesThroughTheInputsAndNeverReachesTheGUI) {
    focusOnly(box(STRING_EDIT));
    // An element under the change key would get the taps if they went through.
    auto* under = new dialog_test::RecordingElement(env, Rect(0, 0, 250, 90));
    drainQueue();
    const core::position2d<s32> key = router()->getChangeButton()->getRectangle().getCenter();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        pressAt(device, key);
        EXPECT_EQ(router()->getCurrentInputIndex(), i == 0 ? kTextKeyboard : seen.back()) << "a press alone changes nothing";
        releaseAt(device, key);
        frame();
        seen.push_back(router()->getCurrentInputIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{kKeypad, kSwipe, kPlatform, kTextKeyboard}));
    // A finger that presses the key and slides off changes the input too.
    pressAt(device, key);
    postMouse(device, EMIE_MOUSE_MOVED, 400, 300, EMBSM_LEFT);
    EXPECT_EQ(router()->getCurrentInputIndex(), kKeypad);
    releaseAt(device, core::position2d<s32>(400, 300));

    int mouseEventsOnTheKey = 0;
    for (const SEvent& e : under->events) mouseEventsOnTheKey += e.EventType == EET_MOUSE_INPUT_EVENT;
    for (const SEvent& e : drainQueue()) {
        mouseEventsOnTheKey += e.EventType == EET_MOUSE_INPUT_EVENT && e.MouseInput.X == key.X && e.MouseInput.Y == key.Y;
    }
    EXPECT_EQ(mouseEventsOnTheKey, 0);
    EXPECT_TRUE(router()->isInputShown());
}

// The router filters the whole text whenever a number box reports a change:
// a text set at once, or typed key by key, where each change is filtered at
// once (a letter typed first is gone before the sign follows).
TEST_F(InputSystemTest, NumberBoxesKeepOnlyWhatTheirFilterAccepts) {
    struct Case {
        int editType;
        bool keyByKey;
        const wchar_t* text;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {INT_EDIT, false, L"-12a3", L"-123"},   {INT_EDIT, false, L"1-2", L"12"},
        {INT_EDIT, false, L"--5", L"-5"},       {INT_EDIT, false, L"a-1", L"1"},
        {INT_EDIT, false, L"\u00e47", L"7"},    {DOUBLE_EDIT, false, L"1.2.3", L"1.23"},
        {DOUBLE_EDIT, false, L"-.5", L"-.5"},   {DOUBLE_EDIT, false, L"1-2", L"12"},
        {DOUBLE_EDIT, false, L"a-1", L"-1"},    {DOUBLE_EDIT, false, L".5.5", L".55"},
        {STRING_EDIT, false, L"a-1.2", L"a-1.2"}, {DESTINATION_EDIT, false, L"--5", L"--5"},
        {INT_EDIT, true, L"-12a3", L"-123"},    {INT_EDIT, true, L"1-2", L"12"},
        {INT_EDIT, true, L"a-1", L"-1"},        {DOUBLE_EDIT, true, L"1.2.3", L"1.23"},
        {DOUBLE_EDIT, true, L"-x.5", L"-.5"},   {STRING_EDIT, true, L"a-1", L"a-1"},
    };
    for (const Case& c : cases) {
        gui::IGUIEditBox* b = box(c.editType);
        focusOnly(b);
        if (c.keyByKey) {
            typeText(c.text);
        } else {
            b->setText(c.text);
            device->postEventFromUser(guiEvent(gui::EGET_EDITBOX_CHANGED, b));
        }
        EXPECT_STREQ(b->getText(), c.kept) << c.editType << (c.keyByKey ? " typed" : " set");
        b->remove();
    }
}

TEST_F(InputSystemTest, EnterTakesTheFocusExceptInMultiLineAndTerminalBoxes) {
    for (int editType : {INT_EDIT, DOUBLE_EDIT, STRING_EDIT, NO_EDIT, MULTILINE_STRING_EDIT, DESTINATION_EDIT,
                         TERMINAL_EDIT}) {
        SCOPED_TRACE(editType);
        gui::IGUIEditBox* b = box(editType);
        focusOnly(b);
        typeKey(device, KEY_RETURN, 0);
        frame();
        const bool keeps = editType == MULTILINE_STRING_EDIT || editType == TERMINAL_EDIT;
        EXPECT_EQ(env->getFocus() == b, keeps);
        EXPECT_EQ(router()->isInputShown(), keeps);
        b->remove();
        frame();
    }
}

TEST_F(InputSystemTest, RemovedFocusedBoxHidesTheInputAtTheNextFrame) {
    gui::IGUIEditBox* b = box(STRING_EDIT);
    focusOnly(b);
    ASSERT_TRUE(router()->isInputShown());
    b->remove();
    frame();
    EXPECT_FALSE(router()->isInputShown());
}

namespace {

// A new box tapped at its left end (the cursor goes to the start), the finger lifted.
class TapMarkingTest : public InputSystemTest {
protected:
    gui::IGUIEditBox* tappedAtItsLeftEnd(int editType, const wchar_t* text) {
        gui::IGUIEditBox* b = box(editType, text);
        const core::position2d<s32> leftEnd(b->getAbsolutePosition().UpperLeftCorner.X + 2,
                                            b->getAbsolutePosition().getCenter().Y);
        pressAt(device, leftEnd);
        frame();
        releaseAt(device, leftEnd);
        return b;
    }
};

}  // namespace

// A tap at the left end of the box puts the cursor at the start; about a
// quarter of a second after the lift the router moves it or selects the text.
TEST_F(TapMarkingTest, TappedBoxIsMarkedAfterAQuarterSecond) {
    struct Case {
        int editType;
        const wchar_t* before;
        bool end, selectAll;
        const wchar_t* afterTyping7;
    };
    const Case cases[] = {
        {INT_EDIT, L"42", true, true, L"7"},
        {DOUBLE_EDIT, L"4.2", true, true, L"7"},
        {DESTINATION_EDIT, L"EDDF", true, true, L"7"},
        {STRING_EDIT, L"abc", true, false, L"abc7"},
        {MULTILINE_STRING_EDIT, L"abc", false, false, L"7abc"},
        {TERMINAL_EDIT, L"abc", false, false, L"7abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editType);
        gui::IGUIEditBox* b = tappedAtItsLeftEnd(c.editType, c.before);
        drainQueue();
        clock.advance(0.2);
        frame();
        for (const SEvent::SKeyInput& k : keyPresses(drainQueue())) ADD_FAILURE() << "before the delay: " << k.Key;
        clock.advance(0.1);
        frame();
        const std::vector<SEvent::SKeyInput> keys = keyPresses(drainQueue());
        std::vector<SEvent::SKeyInput> expected;
        if (c.end) expected.push_back({0, KEY_END, true, false, false});
        if (c.selectAll) expected.push_back({L'a', KEY_KEY_A, true, false, true});
        ASSERT_EQ(keys.size(), expected.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].Key, expected[i].Key);
            EXPECT_EQ(keys[i].Char, expected[i].Char);
            EXPECT_EQ(keys[i].Control, expected[i].Control);
        }
        typeText(L"7");
        EXPECT_STREQ(b->getText(), c.afterTyping7);
        drainQueue();
        clock.advance(1.0);
        frame();
        EXPECT_TRUE(keyPresses(drainQueue()).empty()) << "marked once per tap";
        b->remove();
    }
}

// Keys typed right after the tap, before its marking is due (a quick typist, or a frame late on a busy
// machine): the box is marked before the first of them, as if the pilot had waited, and not again between
// or after them, where it would select what was typed and let the next key replace it.
TEST_F(TapMarkingTest, TypingBeforeTheMarkingIsDueIsMarkedFirstAndKeptWhole) {
    struct Case {
        int editType;
        const wchar_t* before;
        const wchar_t* afterTyping78;
    };
    const Case cases[] = {
        {INT_EDIT, L"42", L"78"},
        {DOUBLE_EDIT, L"4.2", L"78"},
        {DESTINATION_EDIT, L"EDDF", L"78"},
        {STRING_EDIT, L"abc", L"abc78"},
        {MULTILINE_STRING_EDIT, L"abc", L"78abc"},
        {TERMINAL_EDIT, L"abc", L"78abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editType);
        gui::IGUIEditBox* b = tappedAtItsLeftEnd(c.editType, c.before);
        clock.advance(0.1);
        typeText(L"7");
        clock.advance(0.1);
        frame();
        typeText(L"8");
        clock.advance(1.0);
        frame();
        EXPECT_STREQ(b->getText(), c.afterTyping78);
        drainQueue();
        clock.advance(1.0);
        frame();
        EXPECT_TRUE(keyPresses(drainQueue()).empty()) << "no marking after the typing";
        b->remove();
    }
}

TEST_F(InputSystemTest, InputColourFromTheConfigurationWrapsEachChannel) {
    struct Case {
        const char *r, *g, *b, *a;
        video::SColor expected;
    };
    const Case cases[] = {
        {"10", "20", "30", "40", video::SColor(40, 10, 20, 30)},
        {"300", "-1", "256", "255", video::SColor(255, 44, 255, 0)},
        {nullptr, nullptr, nullptr, nullptr, video::SColor(0, 0, 0, 0)},
        {"12abc", "", "x", "511", video::SColor(255, 12, 0, 0)},
    };
    for (const Case& c : cases) {
        IniFile config;
        if (c.r) {
            config.set("", "inputColor.R", c.r);
            config.set("", "inputColor.G", c.g);
            config.set("", "inputColor.B", c.b);
            config.set("", "inputColor.A", c.a);
        }
        router()->loadInputSettingsFromIni(&config);
        EXPECT_EQ(router()->getColor().color, c.expected.color) << (c.r ? c.r : "none");
        EXPECT_EQ(keyboard(kTextKeyboard)->getColor().color, c.expected.color);
        EXPECT_EQ(keyboard(kKeypad)->getColor().color, c.expected.color);
    }
}

TEST_F(InputSystemTest, PreferringThePlatformKeyboardMakesItCurrent) {
    router()->setPlatformDependentInputPreferred(true);
    EXPECT_TRUE(router()->isPlatformDependentInputPreferred());
    EXPECT_EQ(router()->getCurrentInputIndex(), kPlatform);
    tapOn(box(INT_EDIT));
    EXPECT_EQ(router()->getCurrentInputIndex(), kPlatform) << "it suits every box";
    router()->setChangeButtonLocation(Rect(1000, 0, 1100, 50));
    EXPECT_EQ(router()->getChangeButton()->getRectangle(), Rect(1000, 0, 1100, 50));
}

// Once deleted, a router is no longer asked: a tap where its change key was
// reaches the event queue (and an address sanitizer build sees no use of freed memory).
TEST_F(InputSystemTest, DeletedRouterLeavesTheEventFilters) {
    focusOnly(box(STRING_EDIT));
    const core::position2d<s32> key = router()->getChangeButton()->getRectangle().getCenter();
    drainQueue();
    tapAt(device, key);
    EXPECT_TRUE(drainQueue().empty()) << "a shown router consumes taps on its change key";

    context->setInputSystem(nullptr);
    tapAt(device, key);
    int mouseEvents = 0;
    for (const SEvent& e : drainQueue()) mouseEvents += e.EventType == EET_MOUSE_INPUT_EVENT;
    EXPECT_EQ(mouseEvents, 2);
}
