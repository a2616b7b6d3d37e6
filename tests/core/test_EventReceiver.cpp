#include "ContextFixture.h"

#include "gui/draw/EngineCompat.h"
#include "util/timing.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <ITimer.h>

#include <cstring>
#include <vector>

// Gives tests a joystick that the engine would report.
struct EventReceiverTestPeer {
    static void addJoystick(EventReceiver& r, irr::u8 number, irr::u32 updateTime) {
        irr::SJoystickInfo info;
        info.Joystick = number;
        info.Axes = 2;
        info.Buttons = 4;
        info.PovHat = irr::SJoystickInfo::POV_HAT_UNKNOWN;
        r.joystickInfos.push_back(info);
        irr::SEvent::SJoystickEvent zero;
        std::memset(&zero, 0, sizeof(zero));
        zero.Joystick = 0;
        r.joystickStates.push_back(zero);
        r.joystickUpdateTimes.push_back(updateTime);
    }
};

namespace {

irr::SEvent keyEvent(irr::EKEY_CODE key, bool pressed) {
    irr::SEvent e;
    std::memset(&e, 0, sizeof(e));
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = pressed;
    return e;
}

irr::SEvent mouseEvent(int x, int y) {
    irr::SEvent e;
    std::memset(&e, 0, sizeof(e));
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = irr::EMIE_LMOUSE_PRESSED_DOWN;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    return e;
}

irr::SEvent userEvent(int n) {
    irr::SEvent e;
    std::memset(&e, 0, sizeof(e));
    e.EventType = irr::EET_USER_EVENT;
    e.UserEvent.UserData1 = n;
    return e;
}

irr::SEvent joystickEvent(irr::u8 number, irr::s16 axis0, irr::u32 buttons) {
    irr::SEvent e;
    std::memset(&e, 0, sizeof(e));
    e.EventType = irr::EET_JOYSTICK_INPUT_EVENT;
    e.JoystickEvent.Joystick = number;
    e.JoystickEvent.Axis[0] = axis0;
    e.JoystickEvent.ButtonStates = buttons;
    return e;
}

// A sub-receiver that records what it sees and consumes what it is told to.
struct Recorder : irr::IEventReceiver {
    explicit Recorder(std::vector<int>* seen, int id, int consumeUserData = -1)
        : seen(seen), id(id), consume(consumeUserData) {}
    bool OnEvent(const irr::SEvent& e) override {
        seen->push_back(id);
        return e.EventType == irr::EET_USER_EVENT && e.UserEvent.UserData1 == consume;
    }
    std::vector<int>* seen;
    int id;
    int consume;
};

std::vector<irr::SEvent> drain(EventReceiver* r) {
    std::vector<irr::SEvent> events;
    while (r->isEventAvailable()) events.push_back(r->popEvent());
    return events;
}

}  // namespace

class EventReceiverTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        events = context->getEventReceiver();
        drain(events);
    }
    EventReceiver* events = nullptr;
};

TEST_F(EventReceiverTest, EventsComeOutOldestFirst) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(events->OnEvent(userEvent(i)));
    EXPECT_EQ(events->getEventQueue().size(), 3u);
    EXPECT_EQ(events->getEvent().UserEvent.UserData1, 0);
    EXPECT_EQ(events->getEventQueue().size(), 3u) << "getEvent leaves the event queued";
    const std::vector<irr::SEvent> out = drain(events);
    ASSERT_EQ(out.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].UserEvent.UserData1, i);
}

TEST_F(EventReceiverTest, AFullQueueIsDiscardedBeforeTheNextEvent) {
    EventReceiver limited(context->getIrrlichtDevice(), [this](const std::string& p) { return context->getPath(p); }, 200);
    for (int i = 0; i < 200; ++i) limited.OnEvent(userEvent(i));
    EXPECT_EQ(limited.getEventQueue().size(), 200u);
    limited.OnEvent(userEvent(200));
    const std::vector<irr::SEvent> out = drain(&limited);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].UserEvent.UserData1, 200);
    for (int i = 0; i < 5; ++i) limited.OnEvent(userEvent(i));
    EXPECT_EQ(drain(&limited).size(), 5u) << "the count restarts after popping";
}

TEST_F(EventReceiverTest, SubReceiversAreAskedInRegistrationOrderUntilOneConsumes) {
    std::vector<int> seen;
    Recorder first(&seen, 1, 7);
    Recorder second(&seen, 2, 8);
    events->addSubEventReceiver(&first);
    events->addSubEventReceiver(&second);

    EXPECT_TRUE(events->OnEvent(userEvent(7)));
    EXPECT_EQ(seen, (std::vector<int>{1})) << "the second is not asked once the first consumed";
    seen.clear();
    EXPECT_TRUE(events->OnEvent(userEvent(8)));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_FALSE(events->isEventAvailable()) << "consumed events are not queued";
    seen.clear();
    EXPECT_FALSE(events->OnEvent(userEvent(9)));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(drain(events).size(), 1u);

    events->removeSubEventReceiver(&first);
    events->removeSubEventReceiver(&first);  // not registered any more: nothing happens
    seen.clear();
    EXPECT_FALSE(events->OnEvent(userEvent(7)));
    EXPECT_EQ(seen, (std::vector<int>{2}));
    events->removeSubEventReceiver(&second);
}

TEST_F(EventReceiverTest, ASubReceiverMayRemoveAnotherWhileEventsAreOffered) {
    std::vector<int> seen;
    Recorder later(&seen, 2);
    struct Remover : irr::IEventReceiver {
        bool OnEvent(const irr::SEvent&) override {
            receiver->removeSubEventReceiver(victim);
            return false;
        }
        EventReceiver* receiver;
        irr::IEventReceiver* victim;
    } remover;
    remover.receiver = events;
    remover.victim = &later;
    events->addSubEventReceiver(&remover);
    events->addSubEventReceiver(&later);
    events->OnEvent(userEvent(1));
    EXPECT_TRUE(seen.empty()) << "a removed receiver is not asked any more";
    events->removeSubEventReceiver(&remover);
}

TEST_F(EventReceiverTest, KeyStatesFollowPressAndRelease) {
    EXPECT_FALSE(events->isKeyDown(irr::KEY_KEY_A));
    events->OnEvent(keyEvent(irr::KEY_KEY_A, true));
    EXPECT_TRUE(events->isKeyDown(irr::KEY_KEY_A));
    events->OnEvent(keyEvent(irr::KEY_KEY_A, false));
    EXPECT_FALSE(events->isKeyDown(irr::KEY_KEY_A));
    EXPECT_EQ(drain(events).size(), 2u) << "key events are queued as well";

    // Codes outside the table change no state and are still queued.
    events->OnEvent(keyEvent(static_cast<irr::EKEY_CODE>(300), true));
    EXPECT_FALSE(events->isKeyDown(static_cast<irr::EKEY_CODE>(300)));
    EXPECT_EQ(drain(events).size(), 1u);
}

TEST_F(EventReceiverTest, JoystickEventsUpdateTheStateAndAreNeverQueued) {
    EventReceiver receiver(context->getIrrlichtDevice(), [this](const std::string& p) { return context->getPath(p); }, 200);
    std::vector<int> seen;
    Recorder recorder(&seen, 1);
    receiver.addSubEventReceiver(&recorder);

    // Without activated joysticks they are consumed without effect.
    const irr::u32 knownCount = receiver.getJoystickCount();
    EXPECT_TRUE(receiver.OnEvent(joystickEvent(42, 5, 1)));

    EventReceiverTestPeer::addJoystick(receiver, 42, 1);
    const irr::u32 index = knownCount;
    EXPECT_TRUE(receiver.OnEvent(joystickEvent(42, 100, 3)));
    EXPECT_EQ(receiver.getJoystickStatus(index).Axis[0], 100);
    EXPECT_EQ(receiver.getJoystickStatus(index).ButtonStates, 3u);
    const irr::u32 changed = receiver.getLastJoystickUpdateTime(index);
    EXPECT_NE(changed, 1u);

    // An unchanged state keeps the time of the last change.
    delay(5);
    EXPECT_TRUE(receiver.OnEvent(joystickEvent(42, 100, 3)));
    EXPECT_EQ(receiver.getLastJoystickUpdateTime(index), changed);
    // A joystick that was not activated changes nothing.
    EXPECT_TRUE(receiver.OnEvent(joystickEvent(7, -100, 0)));
    EXPECT_EQ(receiver.getJoystickStatus(index).Axis[0], 100);

    EXPECT_TRUE(seen.empty()) << "sub-receivers never see joystick events";
    EXPECT_FALSE(receiver.isEventAvailable());
    receiver.removeSubEventReceiver(&recorder);
}

TEST_F(EventReceiverTest, MouseOnTheVisibleOverlayIsKeptFromTheGUIButQueued) {
    const irr::core::rect<irr::s32> box(10, 20, 110, 70);
    EXPECT_FALSE(events->OnEvent(mouseEvent(50, 50))) << "no box set yet";
    events->setMessageOverlayBox(&box);
    const struct {
        int x, y;
        bool inside;
    } points[] = {{50, 50, true}, {10, 20, true}, {110, 70, true}, {111, 50, false}, {50, 71, false}, {9, 20, false}};
    for (const auto& p : points) EXPECT_EQ(events->OnEvent(mouseEvent(p.x, p.y)), p.inside) << p.x << "," << p.y;
    EXPECT_FALSE(events->OnEvent(userEvent(1))) << "only mouse events are tested";
    EXPECT_EQ(drain(events).size(), 8u) << "overlay taps still reach the queue";

    events->setMessageOverlayVisible(false);
    EXPECT_FALSE(events->OnEvent(mouseEvent(50, 50)));
    events->setMessageOverlayVisible(true);
    EXPECT_TRUE(events->OnEvent(mouseEvent(50, 50)));
    events->setMessageOverlayBox(nullptr);
    EXPECT_FALSE(events->OnEvent(mouseEvent(50, 50)));
}

TEST_F(EventReceiverTest, BackKeyLeavesAFocusedEditBox) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIEditBox* edit = gui->addEditBox(L"x", irr::core::rect<irr::s32>(0, 0, 100, 30));
    gui->setFocus(edit);
    EXPECT_FALSE(events->OnEvent(keyEvent(kKeyBrowserBack, true))) << "only the release counts";
    drain(events);
    EXPECT_TRUE(events->OnEvent(keyEvent(kKeyBrowserBack, false)));
    EXPECT_EQ(gui->getFocus(), nullptr);
    // Only the engine's focus-lost notice is queued, not the key.
    for (const irr::SEvent& e : drain(events)) EXPECT_NE(e.EventType, irr::EET_KEY_INPUT_EVENT);
    edit->remove();
}

TEST_F(EventReceiverTest, BackKeyClicksTheRegisteredVisibleButtonOnce) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIButton* button = gui->addButton(irr::core::rect<irr::s32>(0, 0, 100, 30), nullptr, -1, L"Back");
    events->setBackButton(button);
    EXPECT_TRUE(events->OnEvent(keyEvent(kKeyBrowserBack, false)));
    const std::vector<irr::SEvent> out = drain(events);
    ASSERT_EQ(out.size(), 1u) << "the click is queued, the key is not";
    EXPECT_EQ(out[0].EventType, irr::EET_GUI_EVENT);
    EXPECT_EQ(out[0].GUIEvent.EventType, irr::gui::EGET_BUTTON_CLICKED);
    EXPECT_EQ(out[0].GUIEvent.Caller, button);
    EXPECT_EQ(events->getBackButton(), nullptr);

    // The next release finds no registration: the key event is queued.
    EXPECT_FALSE(events->OnEvent(keyEvent(kKeyBrowserBack, false)));
    const std::vector<irr::SEvent> next = drain(events);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].EventType, irr::EET_KEY_INPUT_EVENT);
    button->remove();
}

TEST_F(EventReceiverTest, BackKeyDropsAButtonThatIsHiddenOrGone) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 300, 200));
    irr::gui::IGUIButton* button = gui->addButton(irr::core::rect<irr::s32>(10, 30, 100, 60), window, -1, L"Back");
    window->setVisible(false);
    events->setBackButton(button);
    EXPECT_FALSE(events->OnEvent(keyEvent(kKeyBrowserBack, false)));
    EXPECT_EQ(events->getBackButton(), nullptr);
    std::vector<irr::SEvent> out = drain(events);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].EventType, irr::EET_KEY_INPUT_EVENT);

    // A registered button that was removed from the GUI is never touched.
    window->setVisible(true);
    events->setBackButton(button);
    window->remove();
    EXPECT_FALSE(events->OnEvent(keyEvent(kKeyBrowserBack, false)));
    EXPECT_EQ(events->getBackButton(), nullptr);
    out = drain(events);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].EventType, irr::EET_KEY_INPUT_EVENT);
}

TEST_F(EventReceiverTest, InsertKeyEventsStillReachSubReceiversAndTheQueue) {
    std::vector<int> seen;
    Recorder recorder(&seen, 1);
    events->addSubEventReceiver(&recorder);
    EXPECT_FALSE(events->OnEvent(keyEvent(irr::KEY_INSERT, true)));
    // The null driver gives no screenshot image: nothing is written, nothing fails.
    EXPECT_FALSE(events->OnEvent(keyEvent(irr::KEY_INSERT, false)));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(drain(events).size(), 2u);
    events->removeSubEventReceiver(&recorder);
}

TEST_F(EventReceiverTest, FindGUIElementSearchesTheWholeTree) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIWindow* window = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 300, 200));
    irr::gui::IGUIButton* deep = gui->addButton(irr::core::rect<irr::s32>(10, 30, 100, 60), window);
    irr::gui::IGUIButton* other = gui->addButton(irr::core::rect<irr::s32>(0, 0, 10, 10));
    EXPECT_TRUE(findGUIElement(gui->getRootGUIElement(), deep));
    EXPECT_TRUE(findGUIElement(window, window));
    EXPECT_FALSE(findGUIElement(window, other));
    EXPECT_FALSE(findGUIElement(nullptr, other));
    window->remove();
    other->remove();
}
