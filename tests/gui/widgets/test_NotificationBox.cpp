#include "gui/widgets/NotificationBox.h"

#include "DialogTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

namespace {

class NotificationBoxTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        device->getTimer()->stop();
        device->setEventReceiver(&caller);
    }
    void TearDown() override {
        if (device) device->setEventReceiver(nullptr);
        NullDeviceTest::TearDown();
    }

    gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }

    NotificationBox* open(u32 duration, const wchar_t* yes = L"Yes", const wchar_t* no = L"No") {
        NotificationBox* box = new NotificationBox(duration, device, L"External power lost.", 0.75f, 0.75f, yes, no,
                                                   -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        box->setPositiveCallback([this] { ++positives; });
        box->setNegativeCallback([this] { ++negatives; });
        return box;
    }

    // One frame of the GUI at the given GUI clock time (ms).
    void frameAt(u32 ms) {
        device->getTimer()->setTime(ms);
        env()->drawAll();
    }

    bool boxInTree(gui::IGUIElement* from = nullptr) {
        if (!from) from = env()->getRootGUIElement();
        for (gui::IGUIElement* child : from->getChildren())
            if (dynamic_cast<NotificationBox*>(child) || boxInTree(child)) return true;
        return false;
    }

    RecordingReceiver caller;
    int positives = 0;
    int negatives = 0;
};

}  // namespace

TEST_F(NotificationBoxTest, CaptionsOverTheWholeCountdownAndTheAnswerAtTheTimeOut) {
    NotificationBox* box = open(120000);
    const u32 t0 = 50000;  // the countdown starts with the first frame, not at construction
    const struct {
        u32 after;
        const wchar_t* caption;
    } steps[] = {
        {0, L"Yes (120)"},      {500, L"Yes (120)"},    {501, L"Yes (119)"},    {60000, L"Yes (60)"},
        {118500, L"Yes (2)"},   {118501, L"Yes (1)"},   {119500, L"Yes (1)"},   {119501, L"Yes (0)"},
        {120000, L"Yes (0)"},
    };
    for (const auto& step : steps) {
        frameAt(t0 + step.after);
        EXPECT_STREQ(box->getPositiveButton()->getText(), step.caption) << step.after;
        EXPECT_STREQ(box->getNegativeButton()->getText(), L"No") << "only the counting button changes";
    }
    EXPECT_EQ(positives, 0);
    frameAt(t0 + 120001);
    EXPECT_EQ(positives, 1);
    EXPECT_EQ(negatives, 0);
    EXPECT_FALSE(boxInTree());
    ASSERT_EQ(caller.guiEvents(gui::EGET_MESSAGEBOX_YES).size(), 1u);
    frameAt(t0 + 200000);
    EXPECT_EQ(positives, 1) << "answered once";
}

TEST_F(NotificationBoxTest, ATapBeforeTheTimeOutAnswersAndTheCountdownNeverFires) {
    NotificationBox* box = open(120000);
    frameAt(1000);
    frameAt(5000);
    clickOn(device, box->getNegativeButton());
    EXPECT_EQ(negatives, 1);
    EXPECT_FALSE(boxInTree());
    frameAt(200000);
    EXPECT_EQ(positives, 0);
    EXPECT_EQ(negatives, 1);
}

TEST_F(NotificationBoxTest, ZeroDurationAnswersOnTheSecondFrameOfAnotherTime) {
    open(0);
    frameAt(700);
    frameAt(700);
    EXPECT_EQ(positives, 0);
    EXPECT_TRUE(boxInTree());
    frameAt(701);
    EXPECT_EQ(positives, 1);
    EXPECT_FALSE(boxInTree());
}

TEST_F(NotificationBoxTest, ABoxWithoutButtonsJustGoesAtTheTimeOut) {
    NotificationBox* box = open(2000, nullptr, nullptr);
    EXPECT_EQ(box->getPositiveButton(), nullptr);
    EXPECT_EQ(box->getNegativeButton(), nullptr);
    frameAt(0);
    frameAt(2000);
    EXPECT_TRUE(boxInTree());
    frameAt(2001);
    EXPECT_FALSE(boxInTree());
    EXPECT_EQ(positives + negatives, 0);
    EXPECT_TRUE(caller.guiEvents(gui::EGET_MESSAGEBOX_YES).empty());
}

TEST_F(NotificationBoxTest, CountingDownOnTheNegativeButtonAnswersNo) {
    NotificationBox* box = open(10000);
    box->countDownOnNegative();
    frameAt(100);
    EXPECT_STREQ(box->getNegativeButton()->getText(), L"No (10)");
    EXPECT_STREQ(box->getPositiveButton()->getText(), L"Yes");
    frameAt(10101);
    EXPECT_EQ(negatives, 1);
    EXPECT_EQ(positives, 0);
    EXPECT_EQ(caller.guiEvents(gui::EGET_MESSAGEBOX_NO).size(), 1u);
    EXPECT_FALSE(boxInTree());
}

TEST_F(NotificationBoxTest, BoxesThatAnswerWhileDrawnLeaveTheirSiblingsDrawn) {
    // Two boxes and a plain window: the first box goes while the GUI is being
    // drawn; the others keep being drawn and answered in their turn.
    open(100);
    RecordingElement* other = new RecordingElement(env(), core::rect<s32>(0, 0, 10, 10));
    NotificationBox* second = open(300);
    frameAt(0);
    frameAt(101);
    EXPECT_EQ(positives, 1);
    EXPECT_TRUE(boxInTree());
    EXPECT_STREQ(second->getPositiveButton()->getText(), L"Yes (0)");
    frameAt(301);
    EXPECT_EQ(positives, 2);
    EXPECT_FALSE(boxInTree());
    EXPECT_EQ(other->getParent(), env()->getRootGUIElement());
}
