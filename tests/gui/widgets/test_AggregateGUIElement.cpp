#include "gui/widgets/AggregateGUIElement.h"

#include "WidgetTestSupport.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace {

// Counts its destruction.
class CountedElement : public IAggregatableGUIElement {
public:
    CountedElement(gui::IGUIEnvironment* env, int* deaths)
        : IAggregatableGUIElement(env, 1, 1, 1, 1, false, false, -1, nullptr, nullptr, R(0, 0, 1, 1)),
          deaths(deaths) {}
    ~CountedElement() override { ++*deaths; }

private:
    int* deaths;
};

}  // namespace

class AggregateTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        parent = adopt(new RecordingWidget(env, R(0, 0, 1280, 720)));
    }

    IAggregatableGUIElement* item(f32 space, bool activable = true) {
        return adopt(new IAggregatableGUIElement(env, space, 1.0f, space, 1.0f, false, activable, kStyleItem, nullptr,
                                                 nullptr, R(0, 0, 10, 10)));
    }
    AggregateGUIElement* list(const core::rect<s32>& r, bool horizontal, bool scrollable,
                              std::initializer_list<IAggregatableGUIElement*> items, gui::IGUIElement* under = nullptr,
                              s32 id = kStyleNeither, f32 space = 1.0f) {
        return adopt(new AggregateGUIElement(env, space, 1.0f, space, 1.0f, false, horizontal, scrollable, items, {},
                                             false, id, nullptr, under ? under : parent, r));
    }
    // The relative rectangle a container gave its child at the last layout.
    static core::rect<s32> slot(AggregateGUIElement* c, u32 i) { return c->getSubElement(i)->getRelativePosition(); }
    static s32 top(AggregateGUIElement* c, u32 i) { return slot(c, i).UpperLeftCorner.Y; }
    static s32 bottom(AggregateGUIElement* c, u32 i) { return slot(c, i).LowerRightCorner.Y; }

    RecordingWidget* parent = nullptr;
};

// ---------------------------------------------------------------------------
// Layout

TEST_F(AggregateTest, AColumnSharesItsLengthByTheNormalisedShares) {
    AggregateGUIElement* c = list(R(0, 0, 200, 401), false, false, {item(1), item(1), item(2)});
    frame();
    EXPECT_EQ(slot(c, 0), R(0, 0, 199, 100));
    EXPECT_EQ(slot(c, 1), R(0, 100, 199, 200));
    EXPECT_EQ(slot(c, 2), R(0, 200, 199, 400));
    EXPECT_EQ(c->getScrollStepSize(), 0.0f);  // nothing to scroll
}

TEST_F(AggregateTest, ARowLaysOutLeftToRight) {
    AggregateGUIElement* r = list(R(10, 20, 311, 71), true, false, {item(2), item(1)});
    frame();
    EXPECT_EQ(slot(r, 0), R(0, 0, 200, 50));
    EXPECT_EQ(slot(r, 1), R(200, 0, 300, 50));
    EXPECT_EQ(r->getSubElement(1)->getAbsolutePosition(), R(210, 20, 310, 70));
}

TEST_F(AggregateTest, AScrollableColumnOverflowsAndDragsWithinItsRange) {
    AggregateGUIElement* c = list(R(0, 300, 200, 701), false, true, {item(0.5f), item(0.5f), item(0.5f)});
    frame();
    EXPECT_EQ(top(c, 0), 0);
    EXPECT_EQ(top(c, 2), 400);
    EXPECT_EQ(bottom(c, 2), 600);
    press(50, 650);
    moveTo(50, 350);  // up by 300, more than the overflow of 200
    release(50, 350);
    EXPECT_EQ(top(c, 0), 0);  // children move at the next draw
    frame();
    EXPECT_EQ(top(c, 0), -200);
    EXPECT_EQ(bottom(c, 0), 0);
    EXPECT_EQ(top(c, 2), 200);
    EXPECT_EQ(bottom(c, 2), 400);
    EXPECT_FLOAT_EQ(c->getScrollPosition(), 1.0f);
    // Dragging back down past the start stops at 0.
    press(50, 400);
    moveTo(50, 700);
    release(50, 700);
    frame();
    EXPECT_EQ(top(c, 0), 0);
}

TEST_F(AggregateTest, SharesOfZeroGiveEmptySlotsAtTheStart) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, false, {item(0), item(0)});
    frame();
    for (u32 i = 0; i < 2; ++i) EXPECT_EQ(top(c, i), 0) << i;  // no division by zero
}

TEST_F(AggregateTest, AChildKeepingItsAspectIsCentredInItsSlot) {
    auto* square = adopt(new IAggregatableGUIElement(env, 1, 1.0f, 1, 1.0f, true, false, -1, nullptr, nullptr,
                                                     R(0, 0, 1, 1)));
    AggregateGUIElement* r = list(R(0, 0, 101, 51), true, false, {square});
    frame();
    EXPECT_EQ(slot(r, 0), R(25, 0, 75, 50));
}

TEST_F(AggregateTest, ActiveChildrenTakeTheirActiveShare) {
    auto* grows = adopt(new IAggregatableGUIElement(env, 1, 1, 3, 1, false, true, -1, nullptr, nullptr, R(0, 0, 1, 1)));
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, false, {grows, item(1)});
    frame();
    EXPECT_EQ(bottom(c, 0), 200);
    tap(50, 50);
    frame();
    EXPECT_EQ(bottom(c, 0), 300);
}

TEST_F(AggregateTest, NestedContainersLayOutTheirOwnChildren) {
    AggregateGUIElement* inner = list(R(0, 0, 1, 1), true, false, {item(1), item(1)});
    AggregateGUIElement* outer = list(R(0, 0, 201, 401), false, false, {inner, item(1)});
    frame();
    EXPECT_EQ(slot(outer, 0), R(0, 0, 200, 200));
    EXPECT_EQ(slot(inner, 1), R(100, 0, 199, 199));
    EXPECT_EQ(inner->getSubElement(1)->getAbsolutePosition(), R(100, 0, 199, 199));
}

TEST_F(AggregateTest, RemovingAndClearingChildrenDeletesThemAndRelaysOut) {
    int deaths = 0;
    auto* a = adopt(new CountedElement(env, &deaths));
    auto* b = adopt(new CountedElement(env, &deaths));
    auto* c = adopt(new CountedElement(env, &deaths));
    AggregateGUIElement* col = list(R(0, 0, 100, 401), false, false, {a, b});
    col->addActivatedSubElement(c);
    col->addSubElement(item(2));
    EXPECT_EQ(col->getSubElementCount(), 3u);
    EXPECT_EQ(col->getActivatedSubElementCount(), 1u);
    frame();
    EXPECT_EQ(bottom(col, 1), 200);
    col->removeSubElement(0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(col->getSubElement(0), b);
    frame();
    EXPECT_EQ(bottom(col, 0), 133);
    col->removeSubElement(7);  // out of range: nothing
    col->clear();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(col->getSubElementCount(), 0u);
    EXPECT_EQ(col->getActivatedSubElementCount(), 0u);
    EXPECT_TRUE(col->getChildren().empty());
}

// ---------------------------------------------------------------------------
// Drags, glides and the wheel

TEST_F(AggregateTest, ADragOfMoreThanOnePercentLocksActivation) {
    for (s32 distance : {4, 5}) {
        IAggregatableGUIElement* child = item(0.5f);
        AggregateGUIElement* c = list(R(0, 0, 100, 400), false, true, {child, item(0.5f), item(0.5f)});
        frame();
        TestClock::advance(1.0);
        press(50, 100);
        moveTo(50, 100 - distance);  // 1 % of 400 is 4
        release(50, 100 - distance);
        EXPECT_EQ(child->isActive(), distance == 4) << distance;
        c->remove();
        frameAfter(1.0);
    }
}

TEST_F(AggregateTest, AReleasedDragGlidesAndFadesWithinASecond) {
    std::initializer_list<IAggregatableGUIElement*> none = {};
    (void)none;
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, true,
                                  {item(1), item(1), item(1), item(1), item(1), item(1), item(1), item(1)});
    frame();
    press(50, 300);  // t = 100
    TestClock::advance(0.05);
    moveTo(50, 200);
    frame();  // speed sample: -100 px in 0.05 s
    release(50, 200);
    EXPECT_FLOAT_EQ(c->getScrollPosition(), 100.0f / 2800.0f);

    const double release = TestClock::now();
    double expected = -100.0;
    s32 previous = -100;
    for (int i = 1; i <= 30; ++i) {
        frameAfter(0.05);
        const double since = TestClock::now() - release;
        const double v = -2000.0 * std::max(0.0, std::pow(1.0 - since, 3.0));
        const s32 offset = static_cast<s32>(std::lround(-c->getScrollPosition() * 2800.0f));
        if (std::fabs(v) >= 0.02 * 960.0 || i == 1) {
            expected = std::round(expected + 0.05 * v);
            EXPECT_EQ(offset, static_cast<s32>(expected)) << "frame " << i;
            EXPECT_LT(offset, previous) << "still gliding in frame " << i;
        }
        if (since > 1.0) {
            EXPECT_EQ(offset, previous) << "a glide lasts at most a second";
        }
        previous = offset;
    }
    EXPECT_LT(previous, -500);
}

TEST_F(AggregateTest, AGlideStopsAtTheEndOfTheList) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, true, {item(0.6f), item(0.6f)});
    frame();  // overflow 80
    press(50, 300);
    TestClock::advance(0.04);
    moveTo(50, 240);
    frame();  // -1500 px/s
    release(50, 240);
    frameAfter(0.04);  // -60 - 53: past the end
    EXPECT_FLOAT_EQ(c->getScrollPosition(), 1.0f);
    // The glide has ended: a tap now selects as usual.
    frameAfter(0.04);
    tap(50, 100);
    EXPECT_TRUE(c->getSubElement(0)->isActive());
}

TEST_F(AggregateTest, APressDuringAGlideStopsItAndSelectsNothing) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, true,
                                  {item(1), item(1), item(1), item(1), item(1), item(1), item(1), item(1)});
    frame();
    press(50, 300);
    TestClock::advance(0.05);
    moveTo(50, 200);
    frame();
    release(50, 200);
    frameAfter(0.05);
    const f32 stoppedAt = c->getScrollPosition();
    tap(50, 100);  // the finger stays still
    frameAfter(0.05);
    frameAfter(0.05);
    EXPECT_FLOAT_EQ(c->getScrollPosition(), stoppedAt);
    EXPECT_EQ(c->getSingleSelected(nullptr), -1);
    // The lock ended with that touch: the next tap selects.
    tap(50, 100);
    EXPECT_GE(c->getSingleSelected(nullptr), 0);
}

TEST_F(AggregateTest, QuickTapsOnAFixedListNeverLockItForGood) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, false, {item(1), item(1)});
    frame();
    tap(50, 100);
    tap(50, 100);  // before any frame: this press counts as stopping a glide
    frameAfter(0.1);
    tap(50, 300);
    EXPECT_TRUE(c->getSubElement(1)->isActive());
}

TEST_F(AggregateTest, TheWheelStepsAQuarterOfTheViewRoundedToTheRange) {
    // One child spanning 1199 px of a 399 px length: range 800, extent 400.
    AggregateGUIElement* c = list(R(0, 0, 100, 400), false, true, {item(1199.0f / 399.0f)});
    auto* bar = adopt(new ScrollBar(env, 0.1f, false, kStyleScrollBar, nullptr, parent, R(110, 0, 130, 400)));
    c->linkToScrollBar(bar);
    frame();
    EXPECT_FLOAT_EQ(c->getScrollStepSize(), 0.12625f);
    c->setScrollPosition(0.5f, true);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.5f);
    tap(50, 50);  // focus the list
    wheel(50, 50, 1.0f);
    EXPECT_NEAR(c->getScrollPosition(), 299.0f / 800.0f, 1e-6);
    EXPECT_NEAR(bar->getPos(), 0.37375f, 1e-6);
    wheel(50, 50, -20.0f);
    EXPECT_FLOAT_EQ(c->getScrollPosition(), 1.0f);
    EXPECT_EQ(parent->count(EMIE_MOUSE_WHEEL), 0);  // consumed
}

TEST_F(AggregateTest, TheWheelGoesToTheNearestScrollableContainer) {
    IAggregatableGUIElement* child = item(1);
    AggregateGUIElement* inner = list(R(0, 0, 1, 1), false, true, {child, item(1)}, nullptr, kStyleNeither, 1.0f);
    AggregateGUIElement* outer = list(R(0, 0, 100, 401), false, true, {inner, item(1)});
    frame();
    tap(50, 50);
    wheel(50, 50, -1.0f);
    EXPECT_GT(inner->getScrollPosition(), 0.0f);
    EXPECT_FLOAT_EQ(outer->getScrollPosition(), 0.0f);
    EXPECT_EQ(parent->count(EMIE_MOUSE_WHEEL), 0);

    // A list that does not scroll hands the wheel on.
    AggregateGUIElement* fixed = list(R(200, 0, 300, 401), false, false, {item(1)});
    frame();
    tap(250, 50);
    wheel(250, 50, -1.0f);
    EXPECT_FLOAT_EQ(fixed->getScrollPosition(), 0.0f);
    EXPECT_EQ(parent->count(EMIE_MOUSE_WHEEL), 1);
}

TEST_F(AggregateTest, ADiagonalDragScrollsARowInsideAColumnAlongBothAxes) {
    AggregateGUIElement* row = list(R(0, 0, 1, 1), true, true, {item(1), item(1)});
    AggregateGUIElement* column = list(R(0, 0, 201, 401), false, true, {row, item(1), item(1)}, nullptr,
                                       kStyleNeither, 1.0f);
    frame();  // row: 200 x 400, overflow 199; column: overflow 800
    press(150, 150);
    moveTo(90, 70);
    release(90, 70);
    frame();
    EXPECT_NEAR(row->getScrollPosition(), 60.0f / 199.0f, 1e-6);
    EXPECT_NEAR(column->getScrollPosition(), 80.0f / 800.0f, 1e-6);
}

// ---------------------------------------------------------------------------
// Selection and activation

TEST_F(AggregateTest, ATapSelectsOneChildAndReportsOneListChange) {
    AggregateGUIElement* c = list(R(0, 0, 100, 301), false, false, {item(1), item(1), item(1)});
    frame();
    tap(50, 50);
    frameAfter(0.1);
    tap(50, 250);
    EXPECT_FALSE(c->getSubElement(0)->isActive());
    EXPECT_TRUE(c->getSubElement(2)->isActive());
    IAggregatableGUIElement* selected = nullptr;
    EXPECT_EQ(c->getSingleSelected(&selected), 2);
    EXPECT_EQ(selected, c->getSubElement(2));

    // One list change per tap, from the list, naming the tapped child; the
    // toolkit's activation event stops at the list.
    EXPECT_EQ(parent->countGui(gui::EGET_LISTBOX_CHANGED), 2);
    EXPECT_EQ(parent->countGui(kGuiEventToolkitChanged), 0);
    const SEvent& last = parent->events[0];
    (void)last;
    std::vector<const SEvent*> changes;
    for (const SEvent& e : parent->events) {
        if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_LISTBOX_CHANGED) changes.push_back(&e);
    }
    EXPECT_EQ(changes[0]->GUIEvent.Caller, c);
    EXPECT_EQ(changes[0]->GUIEvent.Element, c->getSubElement(0));
    EXPECT_EQ(changes[1]->GUIEvent.Element, c->getSubElement(2));
}

TEST_F(AggregateTest, TheListChangeTravelsUpToTheApplication) {
    // Directly under the root: the engine hands GUI events to the device's receiver.
    auto* c = adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, false, {item(1), item(1)}, {}, false,
                                            kStyleNeither, nullptr, nullptr, R(0, 0, 100, 201)));
    frame();
    log.events.clear();
    tap(50, 150);
    ASSERT_EQ(log.count(gui::EGET_LISTBOX_CHANGED), 1);
    for (const auto& e : log.events) {
        if (e.EventType != gui::EGET_LISTBOX_CHANGED) continue;
        EXPECT_EQ(e.Caller, c);
        EXPECT_EQ(e.Element, c->getSubElement(1));
    }
}

TEST_F(AggregateTest, MultipleSelectionKeepsTheOthers) {
    AggregateGUIElement* c = list(R(0, 0, 100, 301), false, false, {item(1), item(1), item(1)});
    c->setMultiSelectable(true);
    EXPECT_TRUE(c->getMultiSelectable());
    frame();
    tap(50, 50);
    frameAfter(0.1);
    tap(50, 250);
    EXPECT_TRUE(c->getSubElement(0)->isActive());
    EXPECT_TRUE(c->getSubElement(2)->isActive());
    EXPECT_EQ(c->getSingleSelected(nullptr), 0);
}

TEST_F(AggregateTest, NoSelectionLeavesTheOutArgumentAlone) {
    AggregateGUIElement* c = list(R(0, 0, 100, 301), false, false, {item(1), item(1)});
    IAggregatableGUIElement* out = c;
    EXPECT_EQ(c->getSingleSelected(&out), -1);
    EXPECT_EQ(out, c);
    IAggregatableGUIElement* extra = item(1);
    c->addActivatedSubElement(extra);
    extra->setActive(true, false);
    EXPECT_EQ(c->getSingleSelected(&out), -1);  // the activated list is not searched
}

TEST_F(AggregateTest, ActivationOfAStrangerIsStillReported) {
    AggregateGUIElement* c = list(R(0, 0, 100, 301), false, false, {item(1), item(1)});
    c->getSubElement(0)->setActive(true, false);
    IAggregatableGUIElement* stranger = item(1);
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = stranger;
    e.GUIEvent.EventType = kGuiEventToolkitChanged;
    EXPECT_TRUE(c->OnEvent(e));
    EXPECT_TRUE(c->getSubElement(0)->isActive());
    EXPECT_EQ(parent->countGui(gui::EGET_LISTBOX_CHANGED), 1);
}

TEST_F(AggregateTest, AnActiveContainerShowsItsActivatedChildren) {
    IAggregatableGUIElement* normal = item(1);
    IAggregatableGUIElement* shown = item(1);
    auto* button = adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, true, false, {normal}, {shown}, true,
                                                 kStyleNeither, nullptr, parent, R(0, 0, 100, 50)));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(shown->isVisible());
    button->setActive(true);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(parent->countGui(kGuiEventToolkitChanged), 1);
    button->setActive(false);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(shown->isVisible());

    // Without an activated list nothing changes visibility.
    IAggregatableGUIElement* only = item(1);
    only->setVisible(false);
    AggregateGUIElement* plain = list(R(0, 100, 100, 150), true, false, {only});
    plain->setActive(true);
    EXPECT_FALSE(only->isVisible());
    EXPECT_TRUE(plain->isActive());
}

TEST_F(AggregateTest, TheActivationLockReachesAllDescendants) {
    IAggregatableGUIElement* deep = item(1);
    AggregateGUIElement* inner = list(R(0, 0, 1, 1), true, false, {deep});
    AggregateGUIElement* outer = list(R(0, 0, 100, 100), false, false, {inner});
    frame();
    outer->setActivationLock(true);
    tap(50, 50);
    EXPECT_FALSE(deep->isActive());
    outer->setActivationLock(false);
    frameAfter(0.1);
    tap(50, 50);
    EXPECT_TRUE(deep->isActive());
}

// ---------------------------------------------------------------------------
// The scroll bar link

TEST_F(AggregateTest, AListAndItsScrollBarFollowEachOther) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, true, {item(1), item(1), item(1)});
    auto* bar = adopt(new ScrollBar(env, 0.1f, false, kStyleScrollBar, nullptr, parent, R(110, 0, 130, 400)));
    bar->linkToScrollable(c);
    frame();  // range 800; thumb min(0.3 * 400, 96) = 96, track 304

    // List -> bar: drag, programmatic scroll.
    press(50, 300);
    moveTo(50, 100);
    release(50, 100);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.25f);
    c->setScrollPosition(0.75f, true);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.75f);
    c->setScrollPosition(0.5f, false);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.75f);

    // Bar -> list: dragging the thumb scrolls the list.
    c->setScrollPosition(0.0f, true);
    frame();
    press(120, 10);
    moveTo(120, 10 + 152);
    release(120, 10 + 152);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.5f);
    EXPECT_FLOAT_EQ(c->getScrollPosition(), 0.5f);
    frame();
    EXPECT_EQ(top(c, 0), -400);
}

TEST_F(AggregateTest, RelinkingLetsTheEarlierBarGo) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, true, {item(1), item(1)});
    auto* first = adopt(new ScrollBar(env, 0.1f, false, kStyleScrollBar, nullptr, parent, R(110, 0, 130, 400)));
    auto* second = adopt(new ScrollBar(env, 0.1f, false, kStyleScrollBar, nullptr, parent, R(140, 0, 160, 400)));
    c->linkToScrollBar(first);
    c->linkToScrollBar(second);
    c->remove();  // the list is gone
    first->setPos(0.5f, true);   // ASan: nothing points at the deleted list
    second->setPos(0.5f, true);
    SUCCEED();
}

TEST_F(AggregateTest, UnlinkingFromEitherSideClearsBoth) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, true, {item(1), item(1)});
    auto* bar = adopt(new ScrollBar(env, 0.1f, false, kStyleScrollBar, nullptr, parent, R(110, 0, 130, 400)));
    frame();
    c->linkToScrollBar(bar);
    c->unlinkScrollBar();
    bar->setPos(1.0f, true);
    EXPECT_FLOAT_EQ(c->getScrollPosition(), 0.0f);
    bar->linkToScrollable(c);
    bar->unlinkScrollable();
    c->setScrollPosition(1.0f, true);
    EXPECT_FLOAT_EQ(bar->getPos(), 1.0f);  // set above, untouched since
    bar->linkToScrollable(c);
    bar->remove();  // destroying the bar unlinks the list
    c->setScrollPosition(0.0f, true);
    SUCCEED();
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(AggregateTest, ThePaneComesFromTheContainersStyle) {
    skin->setColor(gui::EGDC_3D_HIGH_LIGHT, video::SColor(255, 3, 3, 3));
    AggregateGUIElement* sunken = list(R(0, 0, 100, 100), false, false, {item(1)}, nullptr, kStyleListPane);
    AggregateGUIElement* own = list(R(0, 100, 100, 200), false, false, {item(1)}, nullptr, kStyleOwnSunken);
    AggregateGUIElement* bare = list(R(0, 200, 100, 300), false, false, {item(1)}, nullptr, kStyleNeither);
    AggregateGUIElement* none = list(R(0, 300, 100, 400), false, false, {item(1)}, nullptr, kStyleUnregistered);
    frame();
    const auto panes = skin->callsFor(DrawCall::SunkenPane, sunken);
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_EQ(panes[0].rect, sunken->getAbsolutePosition());
    EXPECT_EQ(panes[0].color, video::SColor(255, 3, 3, 3));
    EXPECT_TRUE(panes[0].clipped);
    EXPECT_EQ(skin->callsFor(DrawCall::OwnSunkenPane, own).size(), 1u);
    EXPECT_TRUE(skin->callsFor(DrawCall::SunkenPane, bare).empty());
    EXPECT_TRUE(skin->callsFor(DrawCall::SunkenPane, none).empty());
    // Style 2 highlights an active container over its pane.
    sunken->setActive(true, false);
    frame();
    ASSERT_EQ(skin->callsFor(DrawCall::Rectangle, sunken).size(), 1u);
}

TEST_F(AggregateTest, AHiddenContainerNeitherLaysOutNorGlides) {
    AggregateGUIElement* c = list(R(0, 0, 100, 401), false, false, {item(1)});
    c->setVisible(false);
    frame();
    EXPECT_EQ(slot(c, 0), R(0, 0, 10, 10));  // as constructed
    c->setVisible(true);
    frame();
    EXPECT_EQ(slot(c, 0), R(0, 0, 99, 400));
}
