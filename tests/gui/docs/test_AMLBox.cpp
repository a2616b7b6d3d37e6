// The AML box: its window, view and button for several screens, dragging, its
// button, the back key, and what a change of the screen size does.
#include "AMLTestSupport.h"

#include "support/AMLBoxes.h"

#include "gui/widgets/AggregateGUIElement.h"

#include <IGUIButton.h>
#include <algorithm>
#include <functional>
#include <IGUIWindow.h>

using namespace irr;

namespace {

using Rect = core::rect<s32>;

class AMLBoxTest : public AMLTest {
protected:
    void SetUp() override {
        AMLTest::SetUp();
        if (HasFatalFailure()) return;
        pages.write("a.aml", "<text>A</text>");
        pages.write("b.aml", "<text>B</text>");
    }
    AMLBox* open(float wf, float hf, bool modal = true) {
        return new AMLBox(context, 4, 4, 10, nullptr, "", wf, hf, L"OK", -1, modal, -1, nullptr);
    }
    AMLBox* findBox() { return findAMLBox(env); }
    static SEvent backKey(bool down) { return dialog_test::keyEvent(kKeyBrowserBack, 0, down); }
    static std::string fileOf(AMLBox* box) {
        const std::string f = box->getFile();
        return f.substr(f.find_last_of('/') + 1);
    }
};

TEST_F(AMLBoxTest, WindowViewAndButtonForScreensAndFractions) {
    struct Case {
        u32 W, H;
        float wf, hf;
        bool modal;
        Rect box, window, button, view;
        bool draggable;
    } cases[] = {
        {1920, 1080, 1, 1, true, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080), Rect(480, 999, 1440, 1070),
         Rect(10, 10, 1910, 989), false},
        {1280, 720, 0.5f, 0.5f, true, Rect(0, 0, 1280, 720), Rect(320, 180, 960, 540), Rect(160, 303, 480, 350),
         Rect(10, 10, 630, 293), true},
        // Not modal: an empty box, which the engine's minimum element size makes 1 x 1.
        {800, 600, 1, 0.5f, false, Rect(0, 0, 1, 1), Rect(0, 150, 800, 450), Rect(200, 256, 600, 290),
         Rect(10, 10, 790, 246), true},
    };
    for (const Case& c : cases) {
        driver->OnResize(core::dimension2d<u32>(c.W, c.H));
        AMLBox* box = open(c.wf, c.hf, c.modal);
        const std::string at = std::to_string(c.W) + "x" + std::to_string(c.H);
        EXPECT_EQ(box->getRelativePosition(), c.box) << at;
        EXPECT_EQ(box->getWindow()->getRelativePosition(), c.window) << at;
        EXPECT_EQ(box->getButton()->getRelativePosition(), c.button) << at;
        EXPECT_EQ(box->getView()->getRelativePosition(), c.view) << at;
        EXPECT_EQ(box->getWindow()->isDraggable(), c.draggable) << at;
        EXPECT_FALSE(box->getWindow()->getCloseButton()->isVisible());
        EXPECT_EQ(box->getView()->getID(), 4);
        EXPECT_EQ(box->getReferenceCount(), 1) << "the root is its only owner";
        EXPECT_EQ(env->getFocus(), box->getButton());
        box->remove();
    }
}

TEST_F(AMLBoxTest, ItsButtonClosesItAndAPageClickDoesNot) {
    AMLBox* box = open(0.5f, 0.5f);
    box->gotoFile(folder() + "a.aml");
    EXPECT_EQ(texts(box->getView()), "A");
    dialog_test::clickOn(device, box->getView()->getContent());
    ASSERT_EQ(findBox(), box);
    dialog_test::clickOn(device, box->getButton());
    EXPECT_EQ(findBox(), nullptr);
}

// The welcome page did not scroll by the wheel: the engine gives the wheel to
// the focused button, which handed it past the page. Over the page it scrolls
// the page, wherever the focus is; over the button it does not.
TEST_F(AMLBoxTest, TheWheelOverThePageScrollsIt) {
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "<text>Line " + std::to_string(i) + "</text>";
    pages.write("long.aml", "<aggregate>" + lines + "</aggregate>");
    auto scrolled = [](gui::IGUIElement* e) {
        std::function<f32(gui::IGUIElement*)> walk = [&](gui::IGUIElement* at) {
            f32 most = 0.0f;
            if (auto* list = dynamic_cast<AggregateGUIElement*>(at)) most = list->getScrollPosition();
            for (gui::IGUIElement* child : at->getChildren()) most = std::max(most, walk(child));
            return most;
        };
        return walk(e);
    };
    const struct {
        const char* what;
        bool overPage;
        bool scrolls;
    } cases[] = {{"over the page", true, true}, {"over the button", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AMLBox* box = open(1, 1);
        box->gotoFile(folder() + "long.aml");
        env->drawAll();
        env->setFocus(box->getButton());  // where the box puts it as it opens
        ASSERT_EQ(scrolled(box->getView()), 0.0f);
        SEvent wheel{};
        wheel.EventType = EET_MOUSE_INPUT_EVENT;
        wheel.MouseInput.Event = EMIE_MOUSE_WHEEL;
        const core::position2d<s32> at = c.overPage ? box->getView()->getAbsolutePosition().getCenter()
                                                    : box->getButton()->getAbsolutePosition().getCenter();
        wheel.MouseInput.X = at.X;
        wheel.MouseInput.Y = at.Y;
        wheel.MouseInput.Wheel = -1.0f;
        env->postEventFromUser(wheel);
        EXPECT_EQ(scrolled(box->getView()) > 0.0f, c.scrolls);
        box->remove();
    }
}

TEST_F(AMLBoxTest, BackKeyStepsBackOnRelease) {
    AMLBox* box = open(1, 1);
    EXPECT_TRUE(box->OnEvent(backKey(false))) << "used with an empty history too";
    box->gotoFile(folder() + "a.aml");
    box->gotoFile(folder() + "b.aml");
    box->OnEvent(backKey(true));
    EXPECT_EQ(fileOf(box), "b.aml") << "pressing does nothing";
    EXPECT_TRUE(box->OnEvent(backKey(false)));
    EXPECT_EQ(fileOf(box), "a.aml");
    EXPECT_TRUE(box->setCode("<text>V</text>", true));
    EXPECT_EQ(texts(box->getView()), "V");
}

TEST_F(AMLBoxTest, ScreenResizeClosesAtTheNextEventNotWhileDrawing) {
    AMLBox* box = open(0.5f, 0.5f);
    env->drawAll();
    EXPECT_FALSE(box->isCloseRequested());
    driver->OnResize(core::dimension2d<u32>(600, 400));
    env->drawAll();
    ASSERT_EQ(findBox(), box) << "not while it draws";
    EXPECT_TRUE(box->isCloseRequested());
    box->OnEvent(dialog_test::keyEvent(KEY_KEY_A, L'a', true));
    EXPECT_EQ(findBox(), nullptr);
}

TEST_F(AMLBoxTest, WithoutClosingOnResizeItStaysFittedIntoTheScreen) {
    AMLBox* box = open(0.5f, 0.5f);
    box->setCloseOnScreenResize(false);
    driver->OnResize(core::dimension2d<u32>(600, 400));
    env->drawAll();
    box->OnEvent(dialog_test::keyEvent(KEY_KEY_A, L'a', true));
    ASSERT_EQ(findBox(), box);
    const Rect w = box->getWindow()->getRelativePosition();
    EXPECT_TRUE(w.UpperLeftCorner.X >= 0 && w.UpperLeftCorner.Y >= 0 && w.LowerRightCorner.X <= 600 &&
                w.LowerRightCorner.Y <= 400)
        << dialog_test::rectText(w);
}

}  // namespace
