// The progress page on a null device: throttled drawing, Cancel, the hidden
// GUI, the remaining-time lines; the time format.
#include "core/ProgressDialog.h"

#include "ContextFixture.h"
#include "core/HumanReadableTime.h"
#include "support/DebugOutputOn.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ProgressDialog {

using namespace irr;

namespace {

class ProgressDialogTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        dialog = new ProgressDialog(context);
        dialog->setClock([this] { return now; });
        // Whatever the context's start-up left queued is not the test's.
        while (context->getEventReceiver()->isEventAvailable()) context->getEventReceiver()->popEvent();
    }
    void TearDown() override {
        delete dialog;
        ContextTest::TearDown();
    }

    gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }

    void post(const SEvent& e) { device->postEventFromUser(e); }
    void clickCancel() {
        const core::position2d<s32> p = dialog->getCancelButton()->getAbsolutePosition().getCenter();
        post(mouseEvent(EMIE_MOUSE_MOVED, p.X, p.Y, 0));
        post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, EMBSM_LEFT));
        post(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
    }
    std::vector<EKEY_CODE> queuedKeys() {
        std::vector<EKEY_CODE> keys;
        for (const SEvent& e : context->getEventReceiver()->getEventQueue())
            if (e.EventType == EET_KEY_INPUT_EVENT) keys.push_back(e.KeyInput.Key);
        return keys;
    }

    double now = 100.0;
    ProgressDialog* dialog = nullptr;
};

// Records whether the Cancel button was visible whenever the GUI was drawn.
class VisibilityProbe : public gui::IGUIElement {
public:
    VisibilityProbe(gui::IGUIEnvironment* env, gui::IGUIElement* watched)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(0, 0, 0, 0)),
          watched(watched) {
        drop();
    }
    void draw() override { seen.push_back(watched->isVisible()); }
    std::vector<bool> seen;

private:
    gui::IGUIElement* watched;
};

}  // namespace

TEST_F(ProgressDialogTest, DrawsAtMostEvery50msAndTheRemainingTimeOnlyWithAnEstimate) {
    const struct {
        double t;
        double progress;
        bool draws;
    } calls[] = {
        {100.03, 0.0, false},  // 30 ms after the start
        {100.06, 0.1, true},
        {100.09, 0.1, false},
        {100.48, 0.2, true},   // too early for an estimate
        {100.52, 0.2, false},  // no drawing, but the estimator takes this sample
        {100.54, 0.0, true},   // no progress gained here: the estimate is the previous call's
    };
    int draws = 0;
    for (const auto& call : calls) {
        now = call.t;
        EXPECT_FALSE(dialog->renderAll(L"Building the index", call.progress));
        draws += call.draws;
        EXPECT_EQ(dialog->getDrawCount(), draws) << call.t;
        if (call.t < 100.5 && call.draws) {
            EXPECT_EQ(dialog->getLastText(), L"Building the index") << call.t;
        }
    }
    const std::wstring text = dialog->getLastText();
    EXPECT_EQ(text.rfind(L"Building the index\n\nRemaining time (rough estimate):\n", 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_EQ(text.substr(text.size() - 8, 6), L"00:00:") << "hh:mm:ss";
}

TEST_F(ProgressDialogTest, CancelBetweenDrawsDropsEarlierEventsAndKeepsLaterOnes) {
    dialog->hideOtherGUI();
    dialog->setGUIVisible(true);
    now = 100.1;
    EXPECT_FALSE(dialog->renderAll(L"job", 0.1));  // lays the button out
    post(keyDownEvent(KEY_KEY_A));
    now = 100.12;
    clickCancel();
    post(keyDownEvent(KEY_KEY_B));
    EXPECT_FALSE(dialog->renderAll(L"job", 0.2)) << "no drawing yet: nothing is looked at";
    EXPECT_EQ(queuedKeys(), (std::vector<EKEY_CODE>{KEY_KEY_A, KEY_KEY_B}));
    now = 100.2;
    DebugOutputOn diagnostics;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(dialog->renderAll(L"job", 0.3));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cancel pressed\n"), std::string::npos);
    EXPECT_EQ(queuedKeys(), (std::vector<EKEY_CODE>{KEY_KEY_B}));
    EXPECT_EQ(context->getEventReceiver()->getEventQueue().size(), 1u) << "only what came after the click";
    now = 100.3;
    EXPECT_FALSE(dialog->renderAll(L"job", 0.4)) << "one click, one cancel";
    EXPECT_FALSE(context->getEventReceiver()->isEventAvailable()) << "other events are dropped";
}

TEST_F(ProgressDialogTest, CancelButtonPlacedFromTheScreenAndTheWideButtonWidth) {
    now = 100.1;
    dialog->renderAll(L"job", 0.0);
    const s32 bw3 = context->getScreenMetrics().wideWidth, bh = context->getRecommendedButtonHeight();
    EXPECT_EQ(dialog->getCancelButton()->getAbsolutePosition(),
              core::rect<s32>((1280 - bw3) / 2, 540, (1280 + bw3) / 2, 540 + bh));
    EXPECT_STREQ(dialog->getCancelButton()->getText(), L"Cancel");
    EXPECT_FALSE(dialog->getCancelButton()->isVisible()) << "hidden until the job can be cancelled";
}

TEST_F(ProgressDialogTest, PutOutProgressDrawsWithoutCancelAndLeavesItsVisibility) {
    VisibilityProbe* probe = new VisibilityProbe(env(), dialog->getCancelButton());
    for (const bool visible : {true, false}) {
        dialog->setGUIVisible(visible);
        probe->seen.clear();
        now += 0.1;
        dialog->putOutProgress(L"job", 0.5);
        EXPECT_EQ(probe->seen, std::vector<bool>{false}) << "drawn once, without Cancel";
        EXPECT_EQ(dialog->getCancelButton()->isVisible(), visible);
    }
    // A click queued meanwhile cannot cancel a job that reports through the interface.
    dialog->setGUIVisible(true);
    clickCancel();
    now += 0.1;
    IProgressOutput* output = dialog;
    output->putOutProgress(L"job", 0.6);
    EXPECT_TRUE(dialog->getCancelButton()->isVisible());
}

TEST_F(ProgressDialogTest, HidesAndShowsAgainExactlyTheVisibleRootChildren) {
    gui::IGUIElement* a = env()->addStaticText(L"a", core::rect<s32>(0, 0, 10, 10));
    gui::IGUIElement* b = env()->addStaticText(L"b", core::rect<s32>(0, 0, 10, 10));
    gui::IGUIElement* c = env()->addStaticText(L"c", core::rect<s32>(0, 0, 10, 10));
    b->setVisible(false);
    dialog->setGUIVisible(true);
    dialog->hideOtherGUI();
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(dialog->getCancelButton()->isVisible());
    gui::IGUIButton* cancel = dialog->getCancelButton();
    delete dialog;
    dialog = nullptr;
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible()) << "hidden before, hidden after";
    EXPECT_TRUE(c->isVisible());
    for (gui::IGUIElement* child : env()->getRootGUIElement()->getChildren()) EXPECT_NE(child, cancel);
}

TEST(HumanReadableTime, Table) {
    const struct {
        std::uint64_t seconds;
        bool days;
        const char* text;
    } cases[] = {
        {0, true, "00:00:00"},          {59, true, "00:00:59"},        {3725, true, "01:02:05"},
        {86399, true, "23:59:59"},      {86400, true, "1d 00:00:00"},  {90061, true, "1d 01:01:01"},
        {90061, false, "25:01:01"},     {360000, false, "100:00:00"},  {950400, true, "11d 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getHumanReadableTime<char>(c.seconds, c.days), c.text) << c.seconds;
        const std::string narrow = c.text;
        EXPECT_EQ(getHumanReadableTime<wchar_t>(c.seconds, c.days), std::wstring(narrow.begin(), narrow.end()));
    }
}

}  // namespace test_ProgressDialog
