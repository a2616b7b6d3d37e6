// The input device's sentences: buttons as keys, the large ring on edit
// boxes, list boxes and the brightness, the small ring typing and erasing,
// and the focus ring walking the GUI.
#include "InputDeviceTestSupport.h"

#include "gui/widgets/DrawFocusGUIElement.h"
#include "gui/widgets/EditType.h"

#include <functional>

using namespace irr;

namespace {

class EventParserTest : public InputDeviceTest {
protected:
    void SetUp() override {
        InputDeviceTest::SetUp();
        testing::internal::CaptureStdout();
        start();
        testing::internal::GetCapturedStdout();
    }

    // A focused one-line edit box of the type holding the text, its cursor at the end.
    gui::IGUIEditBox* editBox(s32 type, const std::wstring& text, bool multiLine = false) {
        gui::IGUIEditBox* box = env->addEditBox(text.c_str(), core::rect<s32>(100, 100, 400, 140), true, nullptr, type);
        box->setMultiLine(multiLine);
        env->setFocus(box);
        SEvent end{};
        end.EventType = EET_KEY_INPUT_EVENT;
        end.KeyInput.Key = KEY_END;
        end.KeyInput.PressedDown = true;
        device->postEventFromUser(end);
        recorder.events.clear();
        return box;
    }
    std::vector<SEvent> keys() const {
        std::vector<SEvent> out;
        for (const SEvent& e : recorder.events)
            if (e.EventType == EET_KEY_INPUT_EVENT) out.push_back(e);
        return out;
    }
};

} // namespace

TEST_F(EventParserTest, ButtonsBecomeKeys) {
    struct Case {
        std::vector<std::string> fields;
        bool checksumGood;
        bool handled;
        int key;  // -1: no event
        wchar_t character;
        bool pressed;
    };
    // In order: the character of Return stays on later buttons.
    const Case cases[] = {
        {{"EVBTN", "3", "1"}, true, true, 0x73, 0, true},
        {{"EVBTN", "3", "0"}, true, true, 0x73, 0, false},
        {{"EVBTN", "10", "1"}, true, true, 0x0D, 10, true},
        {{"EVBTN", "2", "1"}, true, true, 0x72, 10, true},
        {{"EVBTN", "11", "0"}, true, true, 0x0D, 10, false},
        {{"EVBTN", "0", "7"}, true, true, 0x70, 10, true},
        {{"EVBTN", "9", "1", "extra"}, true, true, 0x79, 10, true},
        {{"EVBTN", "12", "1"}, true, true, 0x7C, 10, true},
        {{"EVBTN", "x", "y"}, true, true, 0x70, 10, false},
        {{"EVBTN", "3", "1"}, false, false, -1, 0, false},
        {{"EVBTN", "3"}, true, false, -1, 0, false},
        {{"EVBTNX", "3", "1"}, true, false, -1, 0, false},
        {{"evbtn", "3", "1"}, true, false, -1, 0, false},
        {{""}, true, false, -1, 0, false},
        {{}, true, false, -1, 0, false},
        // Beyond the engine's key table no key code exists: ignored.
        {{"EVBTN", "200", "1"}, true, false, -1, 0, false},
        {{"EVBTN", "-200", "1"}, true, false, -1, 0, false},
        {{"EVROT", "7", "0", "1"}, true, false, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fields));
        recorder.events.clear();
        EXPECT_EQ(parse(c.fields, c.checksumGood), c.handled);
        if (c.key < 0) {
            EXPECT_TRUE(recorder.events.empty());
            continue;
        }
        ASSERT_EQ(recorder.events.size(), 1u);
        const SEvent::SKeyInput& k = recorder.events[0].KeyInput;
        EXPECT_EQ(recorder.events[0].EventType, EET_KEY_INPUT_EVENT);
        EXPECT_EQ(k.Key, c.key);
        EXPECT_EQ(k.Char, c.character);
        EXPECT_EQ(k.PressedDown, c.pressed);
        EXPECT_FALSE(k.Shift);
        EXPECT_FALSE(k.Control);
    }
}

TEST_F(EventParserTest, SentencesOnTheLineWithTheirChecksums) {
    NMEA_Parser& line = *manager->getSentenceParser();
    auto feed = [&](const std::string& bytes) {
        for (char c : bytes) line.doStep(c);
    };
    feed(deviceSentence("EVBTN,4,1"));
    std::string damaged = deviceSentence("EVBTN,5,1");
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == '0' ? '1' : '0';
    feed(damaged);
    feed("$EVBTN,6*" + deviceSentence("EVBTN,6").substr(9));  // too short
    feed(deviceSentence("EVBTN,7,0"));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].KeyInput.Key, 0x74);
    EXPECT_TRUE(recorder.events[0].KeyInput.PressedDown);
    EXPECT_EQ(recorder.events[1].KeyInput.Key, 0x77);
    EXPECT_FALSE(recorder.events[1].KeyInput.PressedDown);
}

TEST_F(EventParserTest, LargeRingStepsTheLastCharacter) {
    struct Case {
        s32 type;
        const wchar_t* before;
        bool forward;
        const wchar_t* after;
        bool selectAll;
    };
    const Case cases[] = {
        {STRING_EDIT, L"AB", true, L"AC", false},
        {STRING_EDIT, L"A9", true, L"A.", false},
        {STRING_EDIT, L"A ", true, L"AA", false},  // the blank is the last of the alphabet
        {STRING_EDIT, L"AA", false, L"A ", false},
        {STRING_EDIT, L"A)", true, L"A ", false},
        {STRING_EDIT, L"", true, L"A", false},
        {STRING_EDIT, L"", false, L")", false},  // the last but one
        {STRING_EDIT, L"ab", true, L"aC", false},  // lower case counts as upper case
        {STRING_EDIT, L"a#", true, L"aA", false},  // not in the alphabet: as the last
        {STRING_EDIT, L"AB", true, L"A", true},   // all erased at once: starts again at the first
        {DESTINATION_EDIT, L"EDD", true, L"EDE", false},
        {DESTINATION_EDIT, L"Z", true, L"0", false},
        {DESTINATION_EDIT, L"9", true, L"A", false},
        {DESTINATION_EDIT, L"A", false, L"9", false},
        {DESTINATION_EDIT, L"K.", true, L"KA", false},
        {INT_EDIT, L"0", false, L"9", false},
        {INT_EDIT, L"19", true, L"10", false},
        {INT_EDIT, L"", true, L"0", false},
        {INT_EDIT, L"", false, L"8", false},
        {DOUBLE_EDIT, L"1.", true, L"1-", false},
        {DOUBLE_EDIT, L"1-", true, L"10", false},
        {DOUBLE_EDIT, L"0", false, L"-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " \"" << core::stringc(c.before).c_str() << "\" "
                                        << (c.forward ? "forward" : "backward"));
        gui::IGUIEditBox* box = editBox(c.type, c.before);
        if (c.selectAll) {
            SEvent all{};
            all.EventType = EET_KEY_INPUT_EVENT;
            all.KeyInput.Key = KEY_KEY_A;
            all.KeyInput.Control = true;
            all.KeyInput.PressedDown = true;
            device->postEventFromUser(all);
            recorder.events.clear();
        }
        rotate(0, c.forward);
        EXPECT_EQ(std::wstring(box->getText()), c.after);
        // A Backspace press and release, then the new character's.
        const std::vector<SEvent> k = keys();
        ASSERT_EQ(k.size(), 4u);
        EXPECT_EQ(k[0].KeyInput.Key, KEY_BACK);
        EXPECT_EQ(k[0].KeyInput.Char, 8);
        EXPECT_TRUE(k[0].KeyInput.PressedDown);
        EXPECT_FALSE(k[1].KeyInput.PressedDown);
        EXPECT_TRUE(k[2].KeyInput.PressedDown);
        EXPECT_FALSE(k[3].KeyInput.PressedDown);
        EXPECT_EQ(manager->getDesiredBrightness(), 50);
        box->remove();
    }
}

TEST_F(EventParserTest, KeyCodesOfTheAlphabets) {
    const struct {
        s32 type;
        const wchar_t* before;
        int key;
    } cases[] = {{STRING_EDIT, L"9", KEY_PERIOD}, {STRING_EDIT, L".", KEY_MINUS}, {STRING_EDIT, L"-", 0x38},
                 {STRING_EDIT, L"(", 0x39},       {STRING_EDIT, L")", KEY_SPACE}, {STRING_EDIT, L"Y", 0x5A},
                 {DOUBLE_EDIT, L"9", KEY_PERIOD}, {DOUBLE_EDIT, L".", KEY_MINUS}, {INT_EDIT, L"4", 0x35},
                 {DESTINATION_EDIT, L"Z", 0x30}};
    for (const auto& c : cases) {
        gui::IGUIEditBox* box = editBox(c.type, c.before);
        rotate(0, true);
        const std::vector<SEvent> k = keys();
        ASSERT_EQ(k.size(), 4u);
        EXPECT_EQ(k[2].KeyInput.Key, c.key) << c.type << " after " << core::stringc(c.before).c_str();
        box->remove();
    }
}

TEST_F(EventParserTest, LargeRingOnOtherFocusChangesTheBrightness) {
    // Edit boxes the device cannot write: multi-line, or of no device type.
    for (s32 type : std::vector<s32>{STRING_EDIT, MULTILINE_STRING_EDIT, NO_EDIT, TERMINAL_EDIT, 0}) {
        gui::IGUIEditBox* box = editBox(type, L"AB", type == STRING_EDIT);
        testing::internal::CaptureStdout();
        rotate(0, true);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::wstring(box->getText()), L"AB") << type;
        EXPECT_EQ(manager->getDesiredBrightness(), 55) << type;
        manager->setDesiredBrightness(50);
        box->remove();
    }
    env->setFocus(nullptr);
    const struct {
        int start;
        bool forward;
        int end;
    } steps[] = {{50, true, 55}, {50, false, 45}, {100, true, 100}, {97, true, 100}, {0, false, 0}, {3, false, 0}};
    for (const auto& s : steps) {
        manager->setDesiredBrightness(s.start);
        testing::internal::CaptureStdout();
        rotate(0, s.forward);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(manager->getDesiredBrightness(), s.end) << s.start;
        EXPECT_EQ(out, createBRLED(brightnessLevel(s.end))) << "a sentence also at the limits";
    }
}

TEST_F(EventParserTest, LargeRingStepsTheListSelection) {
    gui::IGUIListBox* list = env->addListBox(core::rect<s32>(100, 100, 300, 300));
    env->setFocus(list);
    testing::internal::CaptureStdout();
    rotate(0, true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager->getDesiredBrightness(), 55) << "an empty list: the brightness";
    for (int i = 0; i < 5; ++i) list->addItem(L"item");
    const struct {
        s32 selected;
        bool forward;
        s32 after;
    } cases[] = {{4, true, 4}, {-1, true, 0}, {0, true, 1}, {3, true, 4}, {0, false, 0}, {-1, false, -1}, {2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << (c.forward ? " forward" : " backward"));
        list->setSelected(c.selected);
        recorder.events.clear();
        rotate(0, c.forward);
        EXPECT_EQ(list->getSelected(), c.after);
        if (c.after == c.selected) {
            EXPECT_TRUE(recorder.events.empty());
            continue;
        }
        ASSERT_EQ(recorder.events.size(), 1u);
        const SEvent& e = recorder.events[0];
        EXPECT_EQ(e.EventType, EET_GUI_EVENT);
        EXPECT_EQ(e.GUIEvent.EventType, gui::EGET_LISTBOX_CHANGED);
        EXPECT_EQ(e.GUIEvent.Caller, list);
        EXPECT_EQ(e.GUIEvent.Element, nullptr);
    }
    EXPECT_EQ(manager->getDesiredBrightness(), 55);
}

TEST_F(EventParserTest, SmallRingTypesAndErases) {
    const struct {
        s32 type;
        bool forward;
        const wchar_t* after;
        int key;  // of the press; 0: none
    } cases[] = {{STRING_EDIT, true, L"12A", 0x41},      {DESTINATION_EDIT, true, L"12A", 0x41},
                 {INT_EDIT, true, L"120", 0x30},         {DOUBLE_EDIT, true, L"120", 0x30},
                 {STRING_EDIT, false, L"1", KEY_BACK},   {INT_EDIT, false, L"1", KEY_BACK},
                 {MULTILINE_STRING_EDIT, true, L"12", 0}, {NO_EDIT, false, L"12", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.forward ? " forward" : " backward"));
        gui::IGUIEditBox* box = editBox(c.type, L"12");
        rotate(1, c.forward);
        EXPECT_EQ(std::wstring(box->getText()), c.after);
        const std::vector<SEvent> k = keys();
        if (c.key == 0) {
            EXPECT_TRUE(k.empty());
        } else {
            ASSERT_EQ(k.size(), 2u);
            EXPECT_EQ(k[0].KeyInput.Key, c.key);
            EXPECT_TRUE(k[0].KeyInput.PressedDown);
            EXPECT_FALSE(k[1].KeyInput.PressedDown);
        }
        box->remove();
    }
    gui::IGUIEditBox* multi = editBox(STRING_EDIT, L"12", true);
    rotate(1, true);
    EXPECT_EQ(std::wstring(multi->getText()), L"12") << "a multi-line box takes nothing";
    env->setFocus(nullptr);
    rotate(1, true);
    EXPECT_EQ(manager->getDesiredBrightness(), 50) << "no focus: nothing";
}

TEST_F(EventParserTest, EveryRotaryStepSwitchesTheFrameOn) {
    DrawFocusGUIElement* frame = manager->getFocusFrame();
    for (int rotary : {0, 1, 2, 3, -1}) {
        frame->setActive(false);
        testing::internal::CaptureStdout();
        rotate(rotary, true);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(frame->isActive()) << rotary;
    }
    frame->setActive(false);
    parse({"EVROT", "2", "0"});
    EXPECT_FALSE(frame->isActive()) << "too short";
    parse({"EVROT", "2", "0", "1"}, false);
    EXPECT_FALSE(frame->isActive()) << "bad checksum";
    // Nothing focusable: the first draw switches it off again.
    frame->setActive(true);
    env->drawAll();
    EXPECT_FALSE(frame->isActive());
}

TEST_F(EventParserTest, FocusRingWalksAndClicksIntoEditBoxes) {
    gui::IGUIWindow* w = env->addWindow(core::rect<s32>(100, 100, 700, 500), false, L"w");
    for (gui::IGUIButton* b : {w->getCloseButton(), w->getMinimizeButton(), w->getMaximizeButton()}) b->remove();
    gui::IGUIButton* first = env->addButton(core::rect<s32>(10, 40, 110, 80), w, -1, L"first");
    gui::IGUIEditBox* box = env->addEditBox(L"", core::rect<s32>(10, 100, 211, 141), true, w, STRING_EDIT);
    gui::IGUICheckBox* check = env->addCheckBox(false, core::rect<s32>(10, 160, 110, 190), w);

    // No focus: the deepest focusable element, and the depth line.
    testing::internal::CaptureStdout();
    now = 200.0;
    rotate(2, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(env->getFocus(), first);
    EXPECT_EQ(out.rfind("ewd.depth: 2 ewd.ele: ", 0), 0u) << out;
    EXPECT_EQ(manager->getFocusFrame()->getLastFocusChange(), 200.0);

    recorder.events.clear();
    now = 201.0;
    rotate(2, true);
    EXPECT_EQ(env->getFocus(), box);
    EXPECT_EQ(manager->getFocusFrame()->getLastFocusChange(), 201.0);
    // A left press and release at the box's centre, as a tap would make.
    std::vector<SEvent> mouse;
    for (const SEvent& e : recorder.events)
        if (e.EventType == EET_MOUSE_INPUT_EVENT) mouse.push_back(e);
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].MouseInput.Event, EMIE_LMOUSE_PRESSED_DOWN);
    EXPECT_EQ(mouse[1].MouseInput.Event, EMIE_LMOUSE_LEFT_UP);
    for (const SEvent& e : mouse) {
        EXPECT_EQ(e.MouseInput.X, (110 + 311) / 2);
        EXPECT_EQ(e.MouseInput.Y, (200 + 241) / 2);
        EXPECT_EQ(e.MouseInput.ButtonStates, static_cast<u32>(EMBSM_LEFT));
        EXPECT_EQ(e.MouseInput.Wheel, 0.0f);
        EXPECT_FALSE(e.MouseInput.Shift);
        EXPECT_FALSE(e.MouseInput.Control);
    }
    EXPECT_EQ(env->getFocus(), box) << "the click keeps the focus in the box";

    rotate(2, true);
    EXPECT_EQ(env->getFocus(), check);
    rotate(2, true);
    EXPECT_EQ(env->getFocus(), first) << "wraps around inside the window";
    rotate(2, false);
    EXPECT_EQ(env->getFocus(), check);
    rotate(2, false);
    EXPECT_EQ(env->getFocus(), box);

    // The walk moves the focus the GUI itself holds: Return on a focused button presses it.
    env->setFocus(first);
    recorder.events.clear();
    parse({"EVBTN", "10", "1"});
    parse({"EVBTN", "10", "0"});
    bool clicked = false;
    for (const SEvent& e : recorder.events)
        clicked |= e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                   e.GUIEvent.Caller == first;
    EXPECT_TRUE(clicked);
}
