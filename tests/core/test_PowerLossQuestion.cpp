// The sensor manager's question after the external power was lost, as the
// running program asks it: unattended it must never turn the cockpit off.
#include "core/ContextSensorManagerHost.h"

#include "ContextFixture.h"
#include "gui/widgets/NotificationBox.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PowerLossQuestion {

using namespace irr;

namespace {

class PowerLossQuestionTest : public ContextTest {
protected:
    NotificationBox* findBox(gui::IGUIElement* from = nullptr) {
        if (!from) from = device->getGUIEnvironment()->getRootGUIElement();
        for (gui::IGUIElement* child : from->getChildren()) {
            if (auto* box = dynamic_cast<NotificationBox*>(child)) return box;
            if (NotificationBox* box = findBox(child)) return box;
        }
        return nullptr;
    }
    void frameAt(u32 ms) {
        device->getTimer()->setTime(ms);
        device->getGUIEnvironment()->drawAll();
    }
    void tap(gui::IGUIElement* e) {
        const core::position2d<s32> p = e->getAbsolutePosition().getCenter();
        device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, p.X, p.Y, 0));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, EMBSM_LEFT));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
    }
};

}  // namespace

TEST_F(PowerLossQuestionTest, NoShutdownAfterTheCountdownOneAfterATapOnYes) {
    device->getTimer()->stop();
    ContextSensorManagerHost host(context);
    int shutdowns = 0;

    host.offerTurnOff([&] { ++shutdowns; });
    NotificationBox* box = findBox();
    ASSERT_NE(box, nullptr);
    frameAt(1000);
    EXPECT_STREQ(box->getNegativeButton()->getText(), L"No (120)") << "the countdown runs on \"No\"";
    EXPECT_STREQ(box->getPositiveButton()->getText(), L"Yes");
    frameAt(1000 + ContextSensorManagerHost::kTurnOffQuestionMillis);
    EXPECT_STREQ(box->getNegativeButton()->getText(), L"No (0)");
    frameAt(1001 + ContextSensorManagerHost::kTurnOffQuestionMillis);
    EXPECT_EQ(findBox(), nullptr) << "answered by itself";
    EXPECT_EQ(shutdowns, 0) << "run on battery";

    host.offerTurnOff([&] { ++shutdowns; });
    box = findBox();
    ASSERT_NE(box, nullptr);
    frameAt(300000);
    tap(box->getPositiveButton());
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(findBox(), nullptr);
    frameAt(900000);
    EXPECT_EQ(shutdowns, 1);
}

}  // namespace test_PowerLossQuestion
