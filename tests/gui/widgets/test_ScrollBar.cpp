#include "gui/widgets/ScrollBar.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ScrollBar {

using namespace irr;

namespace {

// Counts what a bar asks of its scrollable.
class FakeScrollable : public IScrollable {
public:
    void OnScrollBarChanged(ScrollBar* bar) override {
        ++changes;
        lastPos = bar->getPos();
    }
    f32 getScrollStepSize() const override { return step; }
    ScrollBar* bar() const { return linkedScrollBar; }

    int changes = 0;
    f32 lastPos = -1.0f;
    f32 step = 0.1f;
};

}  // namespace

// The null device's screen is 1280 x 720, so sqrt(w * h) = 960.
class ScrollBarTest : public WidgetTest {
protected:
    // A vertical bar of the given length at x 500..520, y 100.., under a recording parent.
    ScrollBar* makeBar(s32 length, s32 id = kStyleScrollBar, bool horizontal = false) {
        const core::rect<s32> r = horizontal ? R(100, 500, 100 + length, 520) : R(500, 100, 520, 100 + length);
        auto* bar = adopt(new ScrollBar(env, 0.1f, horizontal, id, nullptr, parent, r));
        frame();  // places the thumb
        return bar;
    }
    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        parent = adopt(new RecordingWidget(env, R(0, 0, 1280, 720)));
    }
    // Draws a frame and returns the thumb handed to the extension.
    core::rect<s32> thumbDrawn() {
        frame();
        return recordedThumb;
    }

    RecordingWidget* parent = nullptr;
    core::rect<s32> recordedThumb;
};

// Records the thumb rectangle the bar hands to its extension.
class ThumbRecorder : public ScrollBarSkinExtension {
public:
    ThumbRecorder(IExtendableSkin* skin, f32 screen, f32 length, core::rect<s32>* thumb)
        : ScrollBarSkinExtension(skin, {video::SColor(0), video::SColor(0)}, screen, length), thumb(thumb) {}
    void drawScrollbar(gui::IGUIElement* element, const core::rect<s32>& thumbRect, const core::rect<s32>& trackRect,
                       const core::rect<s32>*) override {
        *thumb = thumbRect;
        EXPECT_EQ(trackRect, element->getAbsolutePosition());
    }
    core::rect<s32>* thumb;
};

class ScrollBarDragTest : public ScrollBarTest {
protected:
    void SetUp() override {
        ScrollBarTest::SetUp();
        if (HasFatalFailure()) return;
        skin->registerExtension(new ThumbRecorder(skin, 0.1f, 0.3f, &recordedThumb), kStyleScrollBar);
        bar = makeBar(300);  // thumb min(90, 96) = 90, track 210
    }
    ScrollBar* bar = nullptr;
};

TEST_F(ScrollBarDragTest, ThumbIsSizedByTheExtensionAndFollowsThePosition) {
    EXPECT_EQ(recordedThumb, R(500, 100, 520, 190));
    bar->setPos(0.5f, false);
    EXPECT_EQ(thumbDrawn(), R(500, 205, 520, 295));  // 105 below the top
    bar->setPos(1.0f, false);
    EXPECT_EQ(thumbDrawn(), R(500, 310, 520, 400));
    // A longer bar is limited by the screen instead: min(0.3 * 400, 0.1 * 960) = 96.
    ScrollBar* tall = makeBar(400);
    tall->setPos(0.0f, false);
    frame();
    EXPECT_EQ(recordedThumb.getHeight(), 96);
}

TEST_F(ScrollBarDragTest, DraggingTheThumbMovesWithinZeroToOne) {
    press(510, 150);  // on the thumb
    moveTo(510, 150 + 105);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.5f);
    moveTo(510, 150 + 210);
    EXPECT_FLOAT_EQ(bar->getPos(), 1.0f);
    moveTo(510, 150 + 400);  // beyond the end
    EXPECT_FLOAT_EQ(bar->getPos(), 1.0f);
    moveTo(510, 0);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.0f);
    release(510, 0);
}

TEST_F(ScrollBarDragTest, TapsOnTheTrackCentreTheThumbThere) {
    bar->setPos(1.0f, false);
    frame();
    tap(510, 101);  // at the very start
    EXPECT_FLOAT_EQ(bar->getPos(), 0.0f);
    frame();
    tap(510, 400);  // at the far end
    EXPECT_FLOAT_EQ(bar->getPos(), 1.0f);
    frame();
    tap(510, 100 + 45 + 105);  // where the thumb's centre is at 0.5
    EXPECT_NEAR(bar->getPos(), 0.5f, 1e-6);
}

TEST_F(ScrollBarDragTest, APressBesideTheThumbDoesNotDragButItsReleaseJumps) {
    press(510, 300);  // below the thumb at 0
    moveTo(510, 250);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.0f);
    release(510, 250);
    EXPECT_NEAR(bar->getPos(), (150.0 - 45.0) / 210.0, 1e-6);
}

TEST_F(ScrollBarDragTest, TheWheelStepsAQuarterWhenUnlinkedAndIsConsumed) {
    bar->setPos(0.5f, false);
    frame();
    press(510, 250);  // focus the bar
    release(510, 250);
    bar->setPos(0.5f, false);
    const size_t before = parent->events.size();
    wheel(510, 250, 1.0f);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.25f);
    bar->setPos(0.9f, false);
    wheel(510, 250, -1.0f);
    EXPECT_FLOAT_EQ(bar->getPos(), 1.0f);
    EXPECT_EQ(parent->events.size(), before);  // the parent saw no wheel
}

TEST_F(ScrollBarDragTest, WithNoTravelLeftThePositionStays) {
    // The thumb fills the bar (trackLength 0) or is longer than it (negative).
    for (f32 lengthFactor : {1.0f, 1.5f}) {
        skin->registerExtension(new ThumbRecorder(skin, 10.0f, lengthFactor, &recordedThumb), kStyleScrollBar);
        auto* full = adopt(new ScrollBar(env, 0.1f, false, kStyleScrollBar, nullptr, parent, R(600, 100, 620, 300)));
        full->setPos(0.25f, false);
        // Not drawn yet, so no thumb is hit: the release is a track tap.
        tap(610, 150);
        EXPECT_FLOAT_EQ(full->getPos(), 0.25f) << lengthFactor;
        frame();
        press(610, 150);  // on the thumb, which covers the bar
        moveTo(610, 180);
        EXPECT_FLOAT_EQ(full->getPos(), 0.25f) << lengthFactor;
        release(610, 180);
        EXPECT_FLOAT_EQ(full->getPos(), 0.25f) << lengthFactor;
        full->remove();
    }
}

TEST_F(ScrollBarDragTest, AHorizontalBarMovesAlongX) {
    ScrollBar* h = makeBar(300, kStyleScrollBar, true);
    EXPECT_EQ(recordedThumb, R(100, 500, 190, 520));
    press(150, 510);
    moveTo(150 + 210, 530);
    EXPECT_FLOAT_EQ(h->getPos(), 1.0f);
    release(150 + 210, 530);
}

TEST_F(ScrollBarTest, WithoutExtensionTheBarDrawsNothingAndKeepsItsThumb) {
    ScrollBar* bar = makeBar(300, kStyleUnregistered);
    bar->setPos(0.5f, false);
    frame();
    EXPECT_TRUE(skin->calls.empty());
    // No thumb was ever drawn: a press finds none to drag.
    press(510, 101);
    moveTo(510, 200);
    EXPECT_FLOAT_EQ(bar->getPos(), 0.5f);
    release(510, 200);
}

TEST_F(ScrollBarTest, SetPosTellsTheScrollableOnlyWhenAsked) {
    ScrollBar* bar = makeBar(300);
    FakeScrollable s;
    bar->linkToScrollable(&s);
    EXPECT_EQ(s.bar(), bar);
    bar->setPos(0.3f, false);
    EXPECT_EQ(s.changes, 0);
    bar->setPos(0.3f, true);
    EXPECT_EQ(s.changes, 1);
    EXPECT_FLOAT_EQ(s.lastPos, 0.3f);
    bar->setPos(1.7f, false);  // stored as given
    EXPECT_FLOAT_EQ(bar->getPos(), 1.7f);
    bar->unlinkScrollable();
    EXPECT_EQ(s.bar(), nullptr);
}

TEST_F(ScrollBarTest, TheWheelOfALinkedBarUsesTheScrollablesStep) {
    ScrollBar* bar = makeBar(300);
    FakeScrollable s;
    s.step = 0.125f;
    s.linkToScrollBar(bar);
    bar->setPos(0.5f, false);
    EXPECT_TRUE(bar->OnEvent(widgetMouseEvent(EMIE_MOUSE_WHEEL, 510, 200, 2.0f)));
    EXPECT_FLOAT_EQ(bar->getPos(), 0.25f);
    EXPECT_EQ(s.changes, 1);
    EXPECT_FLOAT_EQ(s.lastPos, 0.25f);
}

TEST_F(ScrollBarTest, DestroyingEitherSideClearsTheLink) {
    ScrollBar* bar = makeBar(300);
    {
        FakeScrollable s;
        bar->linkToScrollable(&s);
    }
    bar->setPos(0.5f, true);  // ASan: no call into the destroyed scrollable

    FakeScrollable s;
    s.linkToScrollBar(bar);
    EXPECT_EQ(s.bar(), bar);
    bar->remove();  // the parent held the last reference
    EXPECT_EQ(s.bar(), nullptr);
}

}  // namespace test_ScrollBar
