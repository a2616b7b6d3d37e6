// Shortcuts pressed on a real keyboard: xdotool types into the test window
// under X (Xvfb), and the engine's X11 device delivers the keys.
#include "support/ClickTools.h"
#include "ShortcutTestSupport.h"
#include "WidgetTestSupport.h"
#include "gui/widgets/BeautifulGUIButton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

using namespace irr;

class RealKeysTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(missingClickTools(), "");
        env = device->getGUIEnvironment();
        manager = new ShortcutManager(device);
        host.manager = manager;
        device->setEventReceiver(&host);
        window = std::to_string(reinterpret_cast<unsigned long>(driver->getExposedVideoData().OpenGLLinux.X11Window));
        // Bare Xvfb has no window manager to give the window the keyboard.
        ASSERT_EQ(xdotool("windowmap --sync " + window + " windowfocus " + window), 0);
        pump();
    }
    void TearDown() override {
        if (device) {
            device->setEventReceiver(nullptr);
            env->clear();
        }
        delete manager;
        GLDeviceTest::TearDown();
    }

    static int xdotool(const std::string& args) { return std::system(("xdotool " + args).c_str()); }
    // Lets the device read what the X server has for it.
    void pump() {
        for (int i = 0; i < 30; ++i) {
            device->run();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The engine key codes of the key-down events received since the last call.
    std::vector<EKEY_CODE> keysDown() {
        std::vector<EKEY_CODE> out;
        for (const SEvent& e : host.events) {
            if (e.EventType == EET_KEY_INPUT_EVENT && e.KeyInput.PressedDown) out.push_back(e.KeyInput.Key);
        }
        host.events.clear();
        return out;
    }

    gui::IGUIEnvironment* env = nullptr;
    ShortcutManager* manager = nullptr;
    ShortcutHost host;
    std::string window;
};

TEST_F(RealKeysTest, EachPressClicksEachBoundButtonOnce) {
    auto* toolkit = new BeautifulGUIButton(env, 1, 1, false, true, false, {}, {}, -1, nullptr, nullptr,
                                           R(10, 10, 100, 60));
    toolkit->drop();
    gui::IGUIButton* stock = env->addButton(R(110, 10, 200, 60), nullptr, -1, L"Back");
    manager->addShortcut({KEY_F5}, toolkit, false, false, false);
    manager->addShortcut({KEY_ESCAPE}, stock, false, false, false);
    env->drawAll();

    ASSERT_EQ(xdotool("key --window " + window + " --clearmodifiers F5"), 0);
    pump();
    EXPECT_EQ(host.clicksOf(toolkit), 1);
    EXPECT_EQ(host.clicksOf(stock), 0);
    ASSERT_EQ(xdotool("key Escape"), 0);
    pump();
    ASSERT_EQ(xdotool("key F5 Escape Escape"), 0);
    pump();
    EXPECT_EQ(host.clicksOf(toolkit), 2);
    EXPECT_EQ(host.clicksOf(stock), 3);
}

// Shortcuts compare key codes exactly, so a binding must name the side: the
// engine's X11 device reports each modifier key by its side and never the
// side-less codes KEY_SHIFT, KEY_CONTROL and KEY_MENU.
TEST_F(RealKeysTest, ModifierKeysHaveCodesOfTheirOwnPerSide) {
    const std::map<std::string, EKEY_CODE> expected = {
        {"Shift_L", KEY_LSHIFT},     {"Shift_R", KEY_RSHIFT}, {"Control_L", KEY_LCONTROL},
        {"Control_R", KEY_RCONTROL}, {"Alt_L", KEY_LMENU},    {"Alt_R", KEY_RMENU},
        {"Super_L", KEY_LWIN},       {"Super_R", KEY_RWIN},
    };
    for (const auto& k : expected) {
        ASSERT_EQ(xdotool("key " + k.first), 0);
        pump();
        const std::vector<EKEY_CODE> codes = keysDown();
        // xdotool holds the left key of a modifier while it types the right
        // one, so a right key arrives after its left twin.
        ASSERT_FALSE(codes.empty()) << k.first;
        EXPECT_EQ(codes.back(), k.second) << k.first;
        for (EKEY_CODE c : codes) {
            EXPECT_TRUE(c != KEY_SHIFT && c != KEY_CONTROL && c != KEY_MENU) << k.first << " gave " << c;
        }
    }
}

TEST_F(RealKeysTest, CtrlSMatchesTheLeftControlKeyOnly) {
    gui::IGUIButton* sided = env->addButton(R(10, 10, 100, 60), nullptr, -1, L"Save");
    gui::IGUIButton* sideless = env->addButton(R(110, 10, 200, 60), nullptr, -1, L"Never");
    manager->addShortcut({KEY_LCONTROL, KEY_KEY_S}, sided, false, false, false);
    manager->addShortcut({KEY_CONTROL, KEY_KEY_S}, sideless, false, false, false);
    ASSERT_EQ(xdotool("key Control_L+s"), 0);
    pump();
    EXPECT_EQ(host.clicksOf(sided), 1);
    EXPECT_EQ(host.clicksOf(sideless), 0);
}
