#include "gui/widgets/NumberEditBox.h"

#include "DialogTestSupport.h"
#include "gui/draw/EngineCompat.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <climits>

using namespace irr;
using Rect = core::rect<s32>;

class NumberEditBoxTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        dialog = new RecordingElement(env, Rect(100, 100, 700, 300));
    }

    NumberEditBox* make(int minimum, int maximum, int largeStep, int smallStep, int value) {
        return addNumberEditBox(env, dialog, Rect(10, 20, 410, 60), 50, minimum, maximum, largeStep, smallStep, value,
                                77);
    }

    int changes(NumberEditBox* box) const { return dialog->count(kGuiEventToolkitChanged, box); }

    gui::IGUIEnvironment* env = nullptr;
    RecordingElement* dialog = nullptr;
};

TEST_F(NumberEditBoxTest, ChildrenFlankTheValue) {
    NumberEditBox* box = make(0, 100, 10, 1, -40);
    EXPECT_EQ(box->getParent(), dialog);
    EXPECT_EQ(box->getID(), 77);
    EXPECT_EQ(box->getReferenceCount(), 1);  // the parent's reference only
    EXPECT_EQ(std::wstring(box->getText()), L"-40");
    struct Child {
        gui::IGUIElement* element;
        Rect rect;
        const wchar_t* caption;
    };
    const Child children[] = {
        {box->getStaticText(), {100, 0, 300, 40}, L"-40"},  {box->getLargeDecrementButton(), {0, 0, 50, 40}, L"--"},
        {box->getDecrementButton(), {50, 0, 100, 40}, L"-"}, {box->getIncrementButton(), {300, 0, 350, 40}, L"+"},
        {box->getLargeIncrementButton(), {350, 0, 400, 40}, L"++"},
    };
    for (const Child& c : children) {
        EXPECT_EQ(c.element->getParent(), box);
        EXPECT_EQ(c.element->getRelativePosition(), c.rect) << rectText(c.element->getRelativePosition());
        EXPECT_EQ(std::wstring(c.element->getText()), c.caption);
        EXPECT_TRUE(c.element->isSubElement());
        EXPECT_FALSE(c.element->isTabStop());
        EXPECT_EQ(c.element->getReferenceCount(), 2);  // the box's own and the parent's
    }
    // Absolute: dialog (100, 100) + box (10, 20).
    EXPECT_EQ(box->getLargeIncrementButton()->getAbsolutePosition(), Rect(460, 120, 510, 160));
}

TEST_F(NumberEditBoxTest, ButtonsStepAndClamp) {
    struct Case {
        int minimum, maximum, largeStep, smallStep, value;
        int button;  // 0 "--", 1 "-", 2 "+", 3 "++"
        int expected;
        bool changed;
    };
    const Case cases[] = {
        {0, 100, 10, 1, 95, 3, 100, true},    // clamped to the maximum
        {0, 100, 10, 1, 100, 3, 100, false},  // already there: no event
        {0, 100, 10, 5, 3, 1, 0, true},       // clamped to the minimum
        {0, 100, 10, 1, 500, 1, 100, true},   // 499, outside: the maximum
        {-50, 50, 10, 1, -40, 0, -50, true},
        {-50, 50, 10, 1, 0, 2, 1, true},
        {0, 100, 0, 1, 7, 0, 7, false},       // a step of 0 changes nothing
        // Steps past the int range clamp instead of wrapping around.
        {INT_MIN, INT_MAX, INT_MAX, 1, INT_MAX - 1, 3, INT_MAX, true},
        {INT_MIN, INT_MAX, INT_MAX, 1, INT_MIN + 1, 0, INT_MIN, true},
        {0, 1000, INT_MIN, 1, 500, 0, 1000, true},  // subtracting the most negative step
        {-10, 10, INT_MAX, 1, -5, 3, 10, true},
    };
    for (const Case& c : cases) {
        NumberEditBox* box = make(c.minimum, c.maximum, c.largeStep, c.smallStep, c.value);
        // Events are counted by caller, and a removed box's address may come back for the next
        // case: count this case's events only.
        dialog->events.clear();
        gui::IGUIButton* buttons[] = {box->getLargeDecrementButton(), box->getDecrementButton(),
                                      box->getIncrementButton(), box->getLargeIncrementButton()};
        EXPECT_FALSE(box->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, buttons[c.button])));
        EXPECT_EQ(box->getValue(), c.expected) << c.value << " button " << c.button;
        EXPECT_EQ(std::wstring(box->getText()), std::to_wstring(c.expected));
        EXPECT_EQ(changes(box), c.changed ? 1 : 0) << c.value << " button " << c.button;
        box->remove();
    }
}

TEST_F(NumberEditBoxTest, ClicksReachTheDialogFirstAndChangesOnce) {
    NumberEditBox* box = make(0, 100, 10, 1, 95);
    clickOn(device, box->getLargeIncrementButton());
    EXPECT_EQ(box->getValue(), 100);
    EXPECT_EQ(dialog->count(gui::EGET_BUTTON_CLICKED, box->getLargeIncrementButton()), 1);
    EXPECT_EQ(changes(box), 1);
    // The change event goes to the parent directly, with no element.
    for (const SEvent& e : dialog->events) {
        if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == kGuiEventToolkitChanged) {
            EXPECT_EQ(e.GUIEvent.Element, nullptr);
        }
    }
    clickOn(device, box->getLargeIncrementButton());
    EXPECT_EQ(changes(box), 1);
    clickOn(device, box->getDecrementButton());
    EXPECT_EQ(box->getValue(), 99);
    EXPECT_EQ(changes(box), 2);

    // A dialog that takes the click over leaves the value alone.
    dialog->handles = [](const SEvent& e) {
        return e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED;
    };
    clickOn(device, box->getDecrementButton());
    EXPECT_EQ(box->getValue(), 99);
    EXPECT_EQ(changes(box), 2);
}

TEST_F(NumberEditBoxTest, OtherEventsAreNotHandled) {
    NumberEditBox* box = make(0, 100, 10, 1, 5);
    gui::IGUIButton* stranger = env->addButton(Rect(0, 0, 10, 10));
    EXPECT_FALSE(box->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, stranger)));
    EXPECT_FALSE(box->OnEvent(guiEvent(gui::EGET_ELEMENT_HOVERED, box->getIncrementButton())));
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_PLUS, L'+', true)));
    EXPECT_EQ(box->getValue(), 5);
    EXPECT_EQ(changes(box), 0);
}

TEST_F(NumberEditBoxTest, ValuesSetFromOutsideAreKeptUntilTheNextStep) {
    NumberEditBox* box = make(0, 100, 10, 1, 5);
    box->setValue(500);
    EXPECT_EQ(box->getValue(), 500);
    EXPECT_EQ(std::wstring(box->getText()), L"500");
    EXPECT_EQ(changes(box), 0);

    const std::pair<const wchar_t*, int> texts[] = {{L"12abc", 12}, {L"abc", 0}, {L" -7", -7}, {L"", 0}};
    for (const auto& t : texts) {
        box->setText(t.first);
        EXPECT_EQ(box->getValue(), t.second) << t.second;
        EXPECT_EQ(std::wstring(box->getText()), t.first);
    }
    box->setText(nullptr);
    EXPECT_EQ(box->getValue(), 0);
    EXPECT_EQ(std::wstring(box->getText()), L"");
    EXPECT_EQ(changes(box), 0);
}

TEST_F(NumberEditBoxTest, WithoutParentTheRootTakesIt) {
    NumberEditBox* box = addNumberEditBox(env, nullptr, Rect(0, 0, 200, 30), 40, 0, 10, 5, 1, 3, -1);
    EXPECT_EQ(box->getParent(), env->getRootGUIElement());
    box->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, box->getIncrementButton()));
    EXPECT_EQ(box->getValue(), 4);
}
