// The context's own shortcut manager in front of its real event queue.
#include "core/ContextFixture.h"
#include "gui/widgets/ShortcutManager.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

SEvent keyEvent(EKEY_CODE key, bool down) {
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    return e;
}

}  // namespace

using ShortcutQueueTest = ContextTest;

TEST_F(ShortcutQueueTest, TheClickIsQueuedAheadOfTheKeyThatCausedIt) {
    ASSERT_NE(context->shortcutManager(), nullptr);
    gui::IGUIButton* button =
        device->getGUIEnvironment()->addButton(core::rect<s32>(10, 10, 60, 40), nullptr, -1, L"F5");
    context->shortcutManager()->addShortcut({KEY_F5}, button, false, false, false);
    EventReceiver* queue = context->getEventReceiver();
    while (queue->isEventAvailable()) queue->popEvent();

    device->postEventFromUser(keyEvent(KEY_F5, true));
    device->postEventFromUser(keyEvent(KEY_F5, false));
    ASSERT_TRUE(queue->isEventAvailable());
    const SEvent click = queue->popEvent();
    ASSERT_EQ(click.EventType, EET_GUI_EVENT);
    EXPECT_EQ(click.GUIEvent.EventType, gui::EGET_BUTTON_CLICKED);
    EXPECT_EQ(click.GUIEvent.Caller, button);
    ASSERT_TRUE(queue->isEventAvailable());
    const SEvent down = queue->popEvent();
    ASSERT_EQ(down.EventType, EET_KEY_INPUT_EVENT);
    EXPECT_TRUE(down.KeyInput.PressedDown);
    ASSERT_TRUE(queue->isEventAvailable());
    EXPECT_EQ(queue->popEvent().EventType, EET_KEY_INPUT_EVENT);  // the release, and no second click
    EXPECT_FALSE(queue->isEventAvailable());
}

TEST_F(ShortcutQueueTest, ButtonsLeftAfterTheContextAreDestroyedSafely) {
    gui::IGUIButton* button =
        device->getGUIEnvironment()->addButton(core::rect<s32>(10, 10, 60, 40), nullptr, -1, L"F5");
    button->grab();
    context->shortcutManager()->addShortcut({KEY_F5}, button, false, false, false);
    delete context;  // deletes the manager first
    context = nullptr;
    EXPECT_TRUE(button->getChildren().empty());
    button->remove();
    button->drop();
}
