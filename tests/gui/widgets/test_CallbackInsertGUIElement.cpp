// The callback element: its owner's callbacks for events, drawing, the
// post-render step and destruction.
#include "gui/widgets/CallbackInsertGUIElement.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_CallbackInsertGUIElement {

using namespace irr;

class CallbackElementTest : public WidgetTest {
protected:
    CallbackInsertGUIElement* make(gui::IGUIElement* parent) {
        auto* e = new CallbackInsertGUIElement(
            env, parent, [this] { ++draws; },
            [this](const SEvent& ev) {
                return consume && ev.EventType == EET_MOUSE_INPUT_EVENT;
            },
            [this](u32) { ++postRenders; }, [this] { ++deletes; });
        e->drop();
        return e;
    }
    int draws = 0, postRenders = 0, deletes = 0;
    bool consume = true;
};

TEST_F(CallbackElementTest, AConsumedPressReachesNeitherTheClickCallbackNorTheParent) {
    auto* parent = adopt(new RecordingWidget(env, R(10, 10, 110, 60)));
    CallbackInsertGUIElement* e = make(parent);
    EXPECT_EQ(e->getRelativePosition(), R(0, 0, 100, 50));  // covers the parent
    int clicks = 0;
    e->setOnClickCallback([&](IAggregatableGUIElement*) { ++clicks; });
    tap(50, 30);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(parent->count(EMIE_LMOUSE_PRESSED_DOWN), 0);
    EXPECT_EQ(parent->count(EMIE_LMOUSE_LEFT_UP), 0);

    consume = false;  // not consumed: the usual tap handling
    tap(50, 30);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(parent->count(EMIE_LMOUSE_LEFT_UP), 1);
}

TEST_F(CallbackElementTest, PostRenderRunsWhileHiddenButDrawingDoesNot) {
    auto* parent = adopt(new RecordingWidget(env, R(10, 10, 110, 60)));
    CallbackInsertGUIElement* e = make(parent);
    frame();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(postRenders, 1);
    e->setVisible(false);
    frame();
    frame();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(postRenders, 3);
    parent->setVisible(false);  // the engine no longer calls it through a hidden parent
    frame();
    EXPECT_EQ(postRenders, 3);
}

TEST_F(CallbackElementTest, ReplacedCallbacksAreTheOnesCalled) {
    CallbackInsertGUIElement* e = make(nullptr);
    EXPECT_EQ(e->getRelativePosition(), R(0, 0, kWidth, kHeight));  // covers the root
    int otherDraws = 0;
    e->setDrawCallback([&] { ++otherDraws; });
    e->setOnPostRenderCallback(nullptr);  // empty callbacks are skipped
    e->setOnEventCallback(nullptr);
    frame();
    tap(5, 5);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(otherDraws, 1);
    EXPECT_EQ(postRenders, 0);
}

TEST_F(CallbackElementTest, TheDeleteCallbackRunsOnceWhenTheLastReferenceGoes) {
    CallbackInsertGUIElement* e = make(nullptr);
    e->grab();
    e->remove();
    EXPECT_EQ(deletes, 0);
    e->drop();
    EXPECT_EQ(deletes, 1);
    env->clear();
    EXPECT_EQ(deletes, 1);
}

}  // namespace test_CallbackInsertGUIElement
