// Keyboard shortcuts: which held keys match, which bound buttons may be
// clicked, the order of clicks, and bindings that go with their buttons or
// outlive their manager.
#include "gui/widgets/ShortcutManager.h"

#include "ShortcutTestSupport.h"
#include "WidgetTestSupport.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/ShortCutRemoveGUIElement.h"

#include <gtest/gtest.h>

#include <functional>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ShortcutManager {

using namespace irr;

class ShortcutTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        manager = new ShortcutManager(device);
        host.manager = manager;
        device->setEventReceiver(&host);
    }
    void TearDown() override {
        if (device) device->setEventReceiver(nullptr);
        delete manager;
        WidgetTest::TearDown();
    }

    void key(EKEY_CODE k, bool down) { device->postEventFromUser(keyEvent(k, down)); }
    void hit(EKEY_CODE k) {
        key(k, true);
        key(k, false);
    }
    gui::IGUIButton* stockButton(const core::rect<s32>& r, gui::IGUIElement* parent = nullptr) {
        return env->addButton(r, parent, -1, L"b");
    }

    ShortcutHost host;
    ShortcutManager* manager = nullptr;
};

struct HeldKeysCase {
    const char* name;
    std::vector<std::pair<EKEY_CODE, bool>> keys;  // key, down
    int ctrlSClicks;
    int f10Clicks;
};

TEST_F(ShortcutTest, HeldKeysMatchExactlyAndAHitCountsThemAsReleased) {
    const HeldKeysCase cases[] = {
        {"Ctrl then S", {{KEY_LCONTROL, true}, {KEY_KEY_S, true}}, 1, 0},
        {"S again or repeated while both are held",
         {{KEY_LCONTROL, true}, {KEY_KEY_S, true}, {KEY_KEY_S, true}, {KEY_KEY_S, true}}, 1, 0},
        {"released and pressed again",
         {{KEY_LCONTROL, true}, {KEY_KEY_S, true}, {KEY_KEY_S, false}, {KEY_LCONTROL, false},
          {KEY_LCONTROL, true}, {KEY_KEY_S, true}}, 2, 0},
        {"releasing Shift leaves exactly Ctrl and S",
         {{KEY_LCONTROL, true}, {KEY_LSHIFT, true}, {KEY_KEY_S, true}, {KEY_LSHIFT, false}}, 1, 0},
        {"Ctrl, Alt and S is no match", {{KEY_LCONTROL, true}, {KEY_LMENU, true}, {KEY_KEY_S, true}}, 0, 0},
        {"the right Ctrl key is another key", {{KEY_RCONTROL, true}, {KEY_KEY_S, true}}, 0, 0},
        {"every key-down of F10, repeats included", {{KEY_F10, true}, {KEY_F10, true}, {KEY_F10, true}}, 0, 3},
        {"a hit whose only button is hidden still empties the held keys",
         {{KEY_LCONTROL, true}, {KEY_KEY_A, true}, {KEY_KEY_A, false}, {KEY_KEY_S, true}}, 0, 0},
        {"a key code above 255 is never held", {{KEY_LCONTROL, true}, {static_cast<EKEY_CODE>(300), true},
                                                {KEY_KEY_S, true}}, 1, 0},
    };
    for (const HeldKeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh keys for every case: a new manager, the same buttons bound again.
        env->clear();
        delete manager;
        manager = host.manager = new ShortcutManager(device);
        host.events.clear();
        gui::IGUIButton* ctrlS = stockButton(R(10, 10, 60, 40));
        gui::IGUIButton* f10 = stockButton(R(70, 10, 120, 40));
        gui::IGUIButton* hidden = stockButton(R(130, 10, 180, 40));
        hidden->setVisible(false);
        manager->addShortcut({KEY_LCONTROL, KEY_KEY_S}, ctrlS, false, false, false);
        manager->addShortcut({KEY_F10}, f10, false, false, false);
        manager->addShortcut({KEY_LCONTROL, KEY_KEY_A}, hidden, false, false, false);
        for (const auto& k : c.keys) key(k.first, k.second);
        EXPECT_EQ(host.clicksOf(ctrlS), c.ctrlSClicks);
        EXPECT_EQ(host.clicksOf(f10), c.f10Clicks);
        EXPECT_EQ(host.clicksOf(hidden), 0);
    }
}

TEST_F(ShortcutTest, TheClickIsPostedAheadOfTheKeyEventThatCausedIt) {
    gui::IGUIButton* b = stockButton(R(10, 10, 60, 40));
    manager->addShortcut({KEY_F10}, b, false, false, false);
    key(KEY_F10, true);
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].EventType, EET_GUI_EVENT);
    EXPECT_EQ(host.events[0].GUIEvent.Caller, b);
    EXPECT_EQ(host.events[0].GUIEvent.Element, nullptr);
    EXPECT_EQ(host.events[1].EventType, EET_KEY_INPUT_EVENT);
    // The manager never consumes anything.
    EXPECT_FALSE(manager->OnEvent(keyEvent(KEY_F10, true)));
    EXPECT_FALSE(manager->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 1, 1)));
}

// The bound button lies in a window; the case arranges what is around it.
struct UsableCase {
    const char* name;
    std::function<void(gui::IGUIEnvironment*, gui::IGUIElement* window, gui::IGUIButton* button)> arrange;
    bool ignoreVisibility, ignoreEnabled, ignoreOverlay;
    bool clicked;
};

TEST_F(ShortcutTest, OnlyAButtonThePilotCanSeeAndUseIsClicked) {
    using Env = gui::IGUIEnvironment;
    using E = gui::IGUIElement;
    using B = gui::IGUIButton;
    auto nothing = [](Env*, E*, B*) {};
    // The button's absolute rectangle is (150, 150, 250, 200).
    const UsableCase cases[] = {
        {"free", nothing, false, false, false, true},
        {"a later dialog overlapping one pixel row",
         [](Env* env, E*, B*) { env->addWindow(R(100, 199, 300, 260)); }, false, false, false, false},
        {"the same with the overlay test off", [](Env* env, E*, B*) { env->addWindow(R(100, 199, 300, 260)); },
         false, false, true, true},
        {"a later dialog touching its bottom edge",
         [](Env* env, E*, B*) { env->addWindow(R(100, 200, 300, 260)); }, false, false, false, true},
        {"a later dialog touching its right edge",
         [](Env* env, E*, B*) { env->addWindow(R(250, 100, 300, 260)); }, false, false, false, true},
        {"a hidden later dialog over it",
         [](Env* env, E*, B*) { env->addWindow(R(0, 0, 400, 400))->setVisible(false); }, false, false, false, true},
        {"a dialog added before its window",
         [](Env* env, E* window, B*) {
             env->addWindow(R(0, 0, 400, 400));
             env->getRootGUIElement()->bringToFront(window);
         },
         false, false, false, true},
        {"a later sibling in its own window",
         [](Env* env, E* window, B*) { env->addStaticText(L"over", R(60, 60, 80, 80), false, true, window); }, false,
         false, false, false},
        {"the child of a later dialog reaching over it",
         [](Env* env, E*, B*) {
             gui::IGUIWindow* far = env->addWindow(R(400, 400, 500, 500));
             env->addStaticText(L"reach", R(-220, -220, -190, -190), false, true, far);
         },
         false, false, false, false},
        {"in a hidden panel", [](Env*, E* window, B*) { window->setVisible(false); }, false, false, false, false},
        {"in a hidden panel, visibility not tested", [](Env*, E* window, B*) { window->setVisible(false); }, true,
         false, false, true},
        {"disabled", [](Env*, E*, B* b) { b->setEnabled(false); }, false, false, false, false},
        {"disabled, enabled state not tested", [](Env*, E*, B* b) { b->setEnabled(false); }, false, true, false,
         true},
        {"a sub-element of a disabled window",
         [](Env*, E* window, B* b) {
             b->setSubElement(true);
             window->setEnabled(false);
         },
         false, false, false, false},
    };
    for (const UsableCase& c : cases) {
        SCOPED_TRACE(c.name);
        env->clear();
        host.events.clear();
        gui::IGUIWindow* window = env->addWindow(R(100, 100, 300, 300));
        gui::IGUIButton* button = stockButton(R(50, 50, 150, 100), window);
        manager->addShortcut({KEY_F10}, button, c.ignoreVisibility, c.ignoreEnabled, c.ignoreOverlay);
        c.arrange(env, window, button);
        key(KEY_F10, true);
        EXPECT_EQ(host.clicksOf(button), c.clicked ? 1 : 0);
    }
}

TEST_F(ShortcutTest, ButtonsOfOneShortcutAreClickedInBindingOrder) {
    gui::IGUIButton* first = stockButton(R(10, 10, 60, 40));
    auto* second = adopt(new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, kStyleItem, nullptr, nullptr,
                                                R(70, 10, 120, 40)));
    manager->addShortcut({KEY_LCONTROL, KEY_KEY_S}, second, false, false, false);
    manager->addShortcut({KEY_LCONTROL, KEY_KEY_S}, first, false, false, false);
    manager->addShortcut({KEY_KEY_S, KEY_LCONTROL}, second, false, false, false);  // bound twice: two clicks
    key(KEY_LCONTROL, true);
    key(KEY_KEY_S, true);
    const std::vector<gui::IGUIElement*> expected = {second, first, second};
    EXPECT_EQ(host.clicked(), expected);
}

TEST_F(ShortcutTest, AShortcutClickIsNoTapOfTheToolkitButton) {
    auto* parent = adopt(new RecordingWidget(env, R(0, 0, 300, 300)));
    auto* button = adopt(new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, kStyleItem, nullptr, parent,
                                                R(10, 10, 60, 40)));
    int taps = 0;
    button->setOnClickCallback([&](IAggregatableGUIElement*) { ++taps; });
    manager->addShortcut({KEY_F10}, button, false, false, false);
    key(KEY_F10, true);
    EXPECT_EQ(host.clicksOf(button), 1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(parent->countGui(gui::EGET_BUTTON_CLICKED), 0);  // only the queue sees the click
}

TEST_F(ShortcutTest, ADestroyedButtonTakesItsBindingsWithIt) {
    gui::IGUIButton* gone = stockButton(R(10, 10, 60, 40));
    gui::IGUIButton* stays = stockButton(R(70, 10, 120, 40));
    manager->addShortcut({KEY_F10}, gone, false, false, false);
    manager->addShortcut({KEY_LCONTROL, KEY_KEY_S}, gone, false, false, false);
    manager->addShortcut({KEY_F10}, stays, false, false, false);
    ASSERT_EQ(gone->getChildren().size(), 2u);  // one remover per binding
    gone->remove();
    key(KEY_F10, true);
    EXPECT_EQ(host.clicked(), std::vector<gui::IGUIElement*>{stays});

    // {Ctrl, S} no longer exists: pressing it is no hit, so the keys stay held
    // and Shift then completes a longer shortcut.
    gui::IGUIButton* longer = stockButton(R(130, 10, 180, 40));
    manager->addShortcut({KEY_LCONTROL, KEY_KEY_S, KEY_LSHIFT}, longer, false, false, false);
    key(KEY_LCONTROL, true);
    key(KEY_KEY_S, true);
    key(KEY_LSHIFT, true);
    EXPECT_EQ(host.clicksOf(longer), 1);
}

TEST_F(ShortcutTest, RemoveShortcutsDropsTheBindingsAndDisarmsTheirRemovers) {
    gui::IGUIButton* stock = stockButton(R(10, 10, 60, 40));
    auto* toolkit = adopt(new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, kStyleItem, nullptr, nullptr,
                                                 R(70, 10, 120, 40)));
    manager->addShortcut({KEY_F10}, stock, false, false, false);
    manager->addShortcut({KEY_F10}, toolkit, false, false, false);
    manager->removeShortcuts(stock);
    manager->removeShortcuts(toolkit);
    key(KEY_F10, true);
    EXPECT_TRUE(host.clicked().empty());
    // The buttons outlive the manager; their removers must not call back (AddressSanitizer watches).
    delete manager;
    manager = host.manager = nullptr;
    stock->remove();
    toolkit->remove();
}

TEST_F(ShortcutTest, ButtonsOutliveADeletedManager) {
    gui::IGUIButton* stock = stockButton(R(10, 10, 60, 40));
    auto* toolkit = adopt(new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, kStyleItem, nullptr, nullptr,
                                                 R(70, 10, 120, 40)));
    manager->addShortcut({KEY_F10}, stock, false, false, false);
    manager->addShortcut({KEY_F9}, stock, false, false, false);
    manager->addShortcut({KEY_F10}, toolkit, false, false, false);
    EXPECT_EQ(stock->getChildren().size(), 2u);
    delete manager;
    manager = host.manager = nullptr;
    // The removers are gone from the buttons; the buttons are untouched.
    EXPECT_TRUE(stock->getChildren().empty());
    EXPECT_TRUE(toolkit->getChildren().empty());
    EXPECT_EQ(stock->getParent(), root);
    env->clear();
}

TEST_F(ShortcutTest, TheRemoverTakesNoPointerInput) {
    gui::IGUIButton* b = stockButton(R(10, 10, 60, 40));
    manager->addShortcut({KEY_F10}, b, false, false, false);
    auto* remover = static_cast<ShortCutRemoveGUIElement*>(*b->getChildren().begin());
    EXPECT_EQ(remover->getBoundElement(), b);
    EXPECT_EQ(remover->getID(), -1);
    // It sits on the button's top-left corner, where the button must still be the one hit.
    EXPECT_EQ(root->getElementFromPoint(core::position2di(10, 10)), b);
}

TEST(ShortcutKeys, OrderAndEqualityAreByTheKeySet) {
    using S = ShortcutManager::Shortcut;
    EXPECT_TRUE(S({KEY_KEY_S, KEY_LCONTROL}) == S({KEY_LCONTROL, KEY_KEY_S, KEY_KEY_S}));
    EXPECT_FALSE(S({KEY_KEY_S}) == S({KEY_KEY_S, KEY_LCONTROL}));
    S s({KEY_KEY_S});
    s.setKey(KEY_LCONTROL, true);
    EXPECT_TRUE(s == S({KEY_LCONTROL, KEY_KEY_S}));
    s.setKey(static_cast<EKEY_CODE>(256), true);  // ignored
    EXPECT_TRUE(s == S({KEY_LCONTROL, KEY_KEY_S}));
    s.clear();
    EXPECT_TRUE(s == S());
    // Byte by byte, as unsigned numbers: key 7 (bit 0x80 of byte 0) sorts after key 0.
    EXPECT_TRUE(S({static_cast<EKEY_CODE>(0)}) < S({static_cast<EKEY_CODE>(7)}));
    EXPECT_FALSE(S({static_cast<EKEY_CODE>(7)}) < S({static_cast<EKEY_CODE>(0)}));
}

}  // namespace test_ShortcutManager
