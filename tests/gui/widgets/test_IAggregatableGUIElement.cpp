#include "gui/widgets/IAggregatableGUIElement.h"

#include "WidgetTestSupport.h"
#include "gui/draw/EngineCompat.h"

#include <gtest/gtest.h>

using namespace irr;

// An element under a recording parent, on a null device, with the test clock.
class AggregatableTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        parent = adopt(new RecordingWidget(env, R(0, 0, 400, 400)));
        element = adopt(new IAggregatableGUIElement(env, 0.5f, 2.0f, 0.8f, 4.0f, false, true, kStyleItem, nullptr,
                                                    parent, R(100, 100, 200, 150)));
        element->setOnClickCallback([this](IAggregatableGUIElement* e) {
            EXPECT_EQ(e, element);
            ++clicks;
        });
    }

    int activationEvents() const { return parent->countGui(kGuiEventToolkitChanged); }

    RecordingWidget* parent = nullptr;
    IAggregatableGUIElement* element = nullptr;
    int clicks = 0;
};

TEST_F(AggregatableTest, ATapClicksTogglesAndTellsTheParentOnce) {
    press(150, 120);
    moveTo(155, 125);
    release(155, 125);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(element->isActive());
    ASSERT_EQ(activationEvents(), 1);
    for (const SEvent& e : parent->events) {
        if (e.EventType != EET_GUI_EVENT || e.GUIEvent.EventType != kGuiEventToolkitChanged) continue;
        EXPECT_EQ(e.GUIEvent.Caller, element);
        EXPECT_EQ(e.GUIEvent.Element, parent);
    }
    // A second tap switches it off again, with one more event.
    tap(150, 120);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(element->isActive());
    EXPECT_EQ(activationEvents(), 2);
}

TEST_F(AggregatableTest, LeavingTheElementCancelsTheTapForGood) {
    press(150, 120);
    moveTo(250, 120);  // off the element
    moveTo(150, 120);  // back on it
    release(150, 120);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(element->isActive());
    EXPECT_EQ(activationEvents(), 0);
}

TEST_F(AggregatableTest, TheEdgesOfTheElementCountAsInside) {
    press(100, 100);
    moveTo(200, 150);  // lower-right corner, inclusive
    release(200, 150);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AggregatableTest, AnElementThatMovedUnderTheFingerIsNoTap) {
    press(150, 120);
    // The list scrolled it away: the old spot is no longer inside the element.
    element->setRelativePosition(R(100, 40, 200, 90));
    moveTo(150, 80);
    release(150, 80);
    EXPECT_EQ(clicks, 0);
}

TEST_F(AggregatableTest, TheActivationLockKeepsTheClickButNotTheToggle) {
    element->setActivationLock(true);
    tap(150, 120);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(element->isActive());
    EXPECT_EQ(activationEvents(), 0);
    element->setActivationLock(false);
    element->setActivableFlag(false);
    EXPECT_FALSE(element->getActivableFlag());
    tap(150, 120);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(element->isActive());
}

TEST_F(AggregatableTest, SetActiveReportsOnlyRealChangesWhenAsked) {
    element->setActive(true, false);
    EXPECT_TRUE(element->isActive());
    EXPECT_EQ(activationEvents(), 0);
    element->setActive(true, true);  // no change
    EXPECT_EQ(activationEvents(), 0);
    element->setActive(false, true);
    EXPECT_EQ(activationEvents(), 1);
}

TEST_F(AggregatableTest, EveryEventGoesOnToTheParent) {
    press(150, 120);
    moveTo(160, 130);
    release(160, 130);
    EXPECT_EQ(parent->count(EMIE_LMOUSE_PRESSED_DOWN), 1);
    EXPECT_EQ(parent->count(EMIE_MOUSE_MOVED), 1);
    EXPECT_EQ(parent->count(EMIE_LMOUSE_LEFT_UP), 1);
    // The parent's answer is the element's answer.
    parent->consume = true;
    EXPECT_TRUE(element->OnEvent(widgetMouseEvent(EMIE_MOUSE_MOVED, 150, 120)));
    parent->consume = false;
    EXPECT_FALSE(element->OnEvent(widgetMouseEvent(EMIE_MOUSE_MOVED, 150, 120)));
    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    element->OnEvent(key);
    EXPECT_EQ(parent->events.back().EventType, EET_KEY_INPUT_EVENT);
}

TEST_F(AggregatableTest, AHeldPressBecomesOneLongTap) {
    int longTaps = 0;
    element->setLongTapCallback([&](IAggregatableGUIElement* e) {
        EXPECT_EQ(e, element);
        ++longTaps;
    }, 0.5);
    press(150, 120);
    frameAfter(0.5);  // not strictly more than the time yet
    EXPECT_EQ(longTaps, 0);
    frameAfter(0.01);
    EXPECT_EQ(longTaps, 1);
    frameAfter(1.0);
    EXPECT_EQ(longTaps, 1);
    release(150, 120);  // neither click nor toggle after a long tap
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(element->isActive());
}

TEST_F(AggregatableTest, WithoutALongTapTimeAHeldPressStaysATap) {
    press(150, 120);
    frameAfter(999.0);
    release(150, 120);
    EXPECT_EQ(clicks, 1);  // no long tap took the press away
}

TEST_F(AggregatableTest, AHiddenElementTapsButNeverLongTaps) {
    int longTaps = 0;
    element->setLongTapCallback([&](IAggregatableGUIElement*) { ++longTaps; }, 0.5);
    element->setVisible(false);
    element->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 150, 120));
    frameAfter(2.0);
    EXPECT_EQ(longTaps, 0);
    element->OnEvent(widgetMouseEvent(EMIE_LMOUSE_LEFT_UP, 150, 120));
    EXPECT_EQ(clicks, 1);
}

TEST_F(AggregatableTest, ACallbackMayRemoveItsElement) {
    element->setOnClickCallback([](IAggregatableGUIElement* e) { e->remove(); });
    tap(150, 120);  // ASan: the element lives until its handler returns
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(AggregatableTest, ActiveAndPressedStatesDrawTheirHighlights) {
    skin->setColor(gui::EGDC_HIGH_LIGHT, video::SColor(255, 1, 1, 1));
    frame();
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, element).empty());
    element->setActive(true, false);
    frame();
    auto calls = skin->callsFor(DrawCall::Rectangle, element);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, video::SColor(255, 1, 1, 1));
    EXPECT_EQ(calls[0].rect, element->getAbsolutePosition());
    EXPECT_TRUE(calls[0].clipped);
    // Style 0 has no pressed highlight.
    element->setActive(false, false);
    press(150, 120);
    frame();
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, element).empty());
}

TEST_F(AggregatableTest, WithoutAnExtensionNoHighlightButChildrenStillDraw) {
    auto* plain = adopt(new IAggregatableGUIElement(env, 1, 1, 1, 1, false, false, kStyleUnregistered, nullptr,
                                                    parent, R(0, 0, 50, 50)));
    auto* child = adopt(new IAggregatableGUIElement(env, 1, 1, 1, 1, false, false, kStyleItem, nullptr, plain,
                                                    R(0, 0, 10, 10)));
    plain->setActive(true, false);
    child->setActive(true, false);
    frame();
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, plain).empty());
    EXPECT_EQ(skin->callsFor(DrawCall::Rectangle, child).size(), 1u);
}

TEST_F(AggregatableTest, SpacesAndAspectFollowTheActiveState) {
    EXPECT_FLOAT_EQ(element->getRecommendedSpace(), 0.5f);
    EXPECT_FLOAT_EQ(element->getAspectRatio(), 2.0f);
    EXPECT_FLOAT_EQ(element->getThisSpace(200.0f), 100.0f);
    EXPECT_FLOAT_EQ(element->getOtherSpaceForAspectRatio(true, 200.0f, 7.0f), 7.0f);  // ratio not kept
    element->setActive(true, false);
    EXPECT_FLOAT_EQ(element->getRecommendedSpace(), 0.8f);
    EXPECT_FLOAT_EQ(element->getAspectRatio(), 4.0f);
    element->setRecommendedSpace(0.1f);
    element->setRecommendedActiveSpace(0.25f);
    EXPECT_FLOAT_EQ(element->getThisSpace(200.0f), 50.0f);

    auto* keep = adopt(new IAggregatableGUIElement(env, 0.5f, 2.0f, 0.5f, 2.0f, true, false, -1, nullptr, parent,
                                                   R(0, 0, 1, 1)));
    EXPECT_FLOAT_EQ(keep->getOtherSpaceForAspectRatio(true, 200.0f, 7.0f), 50.0f);    // width 100 -> height 50
    EXPECT_FLOAT_EQ(keep->getOtherSpaceForAspectRatio(false, 200.0f, 7.0f), 200.0f);  // height 100 -> width 200
}

TEST_F(AggregatableTest, WithoutParentAnElementJoinsTheRoot) {
    int tag = 5;
    auto* orphan = adopt(new IAggregatableGUIElement(env, 1, 1, 1, 1, false, false, 3, &tag, nullptr, R(0, 0, 5, 5)));
    EXPECT_EQ(orphan->getParent(), root);
    EXPECT_STREQ(orphan->getName(), "IAggregatableGUIElement");
    EXPECT_EQ(orphan->getType(), gui::EGUIET_ELEMENT);
    EXPECT_EQ(orphan->getID(), 3);
    EXPECT_EQ(orphan->getData(), &tag);
    orphan->setData(nullptr);
    EXPECT_EQ(orphan->getData(), nullptr);
}
