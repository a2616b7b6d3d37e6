// The hotspot set-up dialog on an EDT_NULL device with posted clicks, one
// pass of its loop at a time: its measures, the three outcomes, the key rules
// and the settings file, on this platform (no hotspot) and on a fake one with
// hotspot support.
#include "ContextFixture.h"

#include "core/ContextSensorManagerHost.h"
#include "core/FileTree.h"
#include "core/HotspotDialog.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/CMBox.h"
#include "support/InputEvents.h"
#include "support/MessageBoxes.h"
#include "sensors/devices/FakeWifiPlatform.h"
#include "sensors/devices/WifiControl.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_HotspotDialog {

using namespace irr;

namespace {

const wchar_t* const kSettingsByHand = L"Not supported on your operating system.\nPlease go to wifi settings manually.";
const wchar_t* const kKeyTooShort = L"Error: Key length too short. (Minimum: 8 characters)";

bool shown(gui::IGUIElement* e) {
    for (; e; e = e->getParent())
        if (!e->isVisible()) return false;
    return true;
}

unsigned permissions(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0 ? (s.st_mode & 0777) : 0;
}

class HotspotDialogTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        path = context->getPath("data/hotspot.ini");
        before = TempDir::read(path);
        ASSERT_FALSE(before.empty()) << "the first start writes the hotspot file";
    }
    // Posts the click and runs one pass; whether the dialog goes on.
    bool press(HotspotDialog& dialog, gui::IGUIElement* button) {
        skipPacing();
        device->postEventFromUser(buttonClickEvent(button));
        return dialog.step();
    }
    std::vector<std::wstring> boxes() { return openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()); }
    gui::IGUIButton* backButton() { return context->getEventReceiver()->getBackButton(); }
    // A Wi-Fi control over the fake platform, with the context's message boxes.
    std::unique_ptr<WifiControl> supportedWifi() {
        auto owned = std::make_unique<HotspotPlatform>();
        platform = owned.get();
        return std::make_unique<WifiControl>(
            [this](const std::wstring& text) { ContextSensorManagerHost(context).showMessageBox(text, 0.75f, 0.75f); },
            std::move(owned));
    }
    void typeInto(gui::IGUIEditBox* box, const wchar_t* text) { box->setText(text); }
    size_t rootChildren() { return device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(); }
    // Removes the message boxes, as their OK would.
    void closeBoxes() {
        std::vector<gui::IGUIElement*> holders;
        for (gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (dynamic_cast<CMBox*>(e) || !openMessageBoxTexts(e).empty()) holders.push_back(e);
        for (gui::IGUIElement* e : holders) e->remove();
    }

    std::string path;
    std::string before;
    HotspotPlatform* platform = nullptr;
};

TEST(HotspotDialogLayout, WindowsAndElementsFollowScreenButtonAndDialogSize) {
    struct Case {
        int w, s, h, d;
        core::recti choice, hotspot, create;
    };
    const Case cases[] = {
        // Landscape: D and H as the context makes them (0.37947 and 0.049410625 of the square root of the area).
        {1280, 720, 47, 364, {266, 135, 1014, 585}, {261, 192, 1019, 528}, {384, 260, 748, 307}},
        {1024, 600, 39, 297, {205, 107, 819, 493}, {200, 156, 824, 444}, {317, 220, 614, 259}},
        // Portrait: the dialog narrows to the screen (D 345 for 720 pixels), the windows stay on it.
        {720, 1280, 47, 364, {5, 415, 715, 865}, {0, 472, 720, 808}, {365, 260, 710, 307}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.s));
        const HotspotDialogLayout l = hotspotDialogLayout(c.w, c.s, c.h, c.d);
        EXPECT_EQ(l.choice, c.choice);
        EXPECT_EQ(l.hotspot, c.hotspot);
        EXPECT_EQ(l.create, c.create);
        const int D = (l.choice.getWidth() - 20) / 2, H = c.h;
        EXPECT_EQ(l.choiceText, core::recti(10, 10, 2 * D + 10, 5 * H + 30));
        EXPECT_EQ(l.createHotspot, core::recti(10, 5 * H + 35, 2 * D + 10, 6 * H + 35));
        EXPECT_EQ(l.connectExisting, core::recti(10, 6 * H + 40, 2 * D + 10, 7 * H + 40));
        EXPECT_EQ(l.choiceCancel, core::recti(10, 7 * H + 45, 2 * D + 10, 8 * H + 45));
        EXPECT_EQ(l.hotspotText, core::recti(10, 10, 2 * D + 20, 3 * H + 10));
        EXPECT_EQ(l.ssidLabel, core::recti(10, 3 * H + 15, D + 10, 4 * H + 15));
        EXPECT_EQ(l.ssidEdit, core::recti(D + 20, 3 * H + 15, 2 * D + 20, 4 * H + 15));
        EXPECT_EQ(l.keyLabel, core::recti(10, 4 * H + 20, D + 10, 5 * H + 20));
        EXPECT_EQ(l.keyEdit, core::recti(D + 20, 4 * H + 20, 2 * D + 20, 5 * H + 20));
        EXPECT_EQ(l.hotspotCancel, core::recti(10, 5 * H + 25, D + 10, 6 * H + 25));
        // Every element lies inside its window, and the windows on the screen.
        for (const core::recti& e : {l.choiceText, l.createHotspot, l.connectExisting, l.choiceCancel})
            EXPECT_LE(e.LowerRightCorner.X, l.choice.getWidth());
        for (const core::recti& e : {l.hotspotText, l.ssidEdit, l.keyEdit, l.create})
            EXPECT_LE(e.LowerRightCorner.X, l.hotspot.getWidth());
        for (const core::recti& w : {l.choice, l.hotspot}) {
            EXPECT_GE(w.UpperLeftCorner.X, 0);
            EXPECT_LE(w.LowerRightCorner.X, c.w);
        }
    }
}

TEST(HotspotDialogLayout, ThePageLiftsAboveTheKeyboardButNotOffTheScreen) {
    struct Case {
        core::recti window;
        int freeBottom, lift;
    };
    const Case cases[] = {
        {{261, 192, 1019, 528}, 800, 0},    // the keyboard is below it
        {{261, 192, 1019, 528}, 528, 0},    // just touching
        {{261, 192, 1019, 528}, 400, -128},
        {{261, 192, 1019, 528}, 312, -192},  // would need 216: stops at the top of the screen
        {{0, 0, 100, 400}, 100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(liftAboveKeyboard(c.window, c.freeBottom), c.lift) << c.freeBottom;
}

TEST_F(HotspotDialogTest, TheDialogStandsWhereItsLayoutSays) {
    HotspotDialog dialog(context, *context->wifiControl());
    const Context::ScreenMetrics& m = context->getScreenMetrics();
    const HotspotDialogLayout l = hotspotDialogLayout(1280, 720, m.buttonHeight, m.wideWidth);
    EXPECT_EQ(l.choice, core::recti(266, 135, 1014, 585));
    EXPECT_EQ(dialog.getChoiceWindow()->getAbsolutePosition(), l.choice);
    EXPECT_EQ(dialog.getHotspotWindow()->getAbsolutePosition(), l.hotspot);
    EXPECT_EQ(dialog.getCreateButton()->getRelativePosition(), l.create);
    EXPECT_EQ(dialog.getKeyBox()->getRelativePosition(), l.keyEdit);
    EXPECT_TRUE(shown(dialog.getChoiceWindow()));
    EXPECT_FALSE(shown(dialog.getHotspotWindow()));
    const std::wstring text = dialog.getChoiceText()->getText(), note = L"\nNote: Not all devices support creation of hotspots.";
    ASSERT_GT(text.size(), note.size());
    EXPECT_EQ(text.substr(text.size() - note.size()), note);
    EXPECT_TRUE(dialog.getKeyBox()->isPasswordBox()) << "the key is never shown in the clear";
    EXPECT_EQ(backButton(), dialog.getChoiceCancelButton());
    // Moved, a window goes back where it belongs at the next pass.
    dialog.getChoiceWindow()->move(core::vector2di(40, 40));
    EXPECT_TRUE(dialog.step());
    EXPECT_EQ(dialog.getChoiceWindow()->getAbsolutePosition(), l.choice);
}

TEST_F(HotspotDialogTest, OnThisPlatformThePilotCancelsOrJoinsAnExistingNetwork) {
    const size_t start = rootChildren();
    {
        HotspotDialog dialog(context, *context->wifiControl());
        EXPECT_FALSE(dialog.getCreateHotspotButton()->isEnabled());
        // A click that reaches it all the same does nothing.
        EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
        EXPECT_FALSE(shown(dialog.getHotspotWindow()));
        EXPECT_FALSE(press(dialog, dialog.getChoiceCancelButton()));
        EXPECT_EQ(dialog.getResult(), HotspotDialog::CANCELLED);
        EXPECT_TRUE(boxes().empty());
    }
    EXPECT_EQ(rootChildren(), start) << "the dialog took all its elements along";
    {
        HotspotDialog dialog(context, *context->wifiControl());
        EXPECT_FALSE(press(dialog, dialog.getConnectButton()));
        EXPECT_EQ(dialog.getResult(), HotspotDialog::JOIN_EXISTING);
    }
    EXPECT_EQ(boxes(), std::vector<std::wstring>{kSettingsByHand});
    EXPECT_EQ(TempDir::read(path), before);
    EXPECT_EQ(permissions(path), 0600u);
}

TEST_F(HotspotDialogTest, AScreenChangeCancels) {
    auto wifi = supportedWifi();
    HotspotDialog dialog(context, *wifi);
    EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
    typeInto(dialog.getKeyBox(), L"12345678");
    driver->OnResize(core::dimension2du(720, 1280));
    EXPECT_FALSE(dialog.step());
    EXPECT_EQ(dialog.getResult(), HotspotDialog::CANCELLED);
    EXPECT_EQ(platform->hotspotCalls, 0);
    EXPECT_EQ(TempDir::read(path), before);
}

TEST_F(HotspotDialogTest, AStoppedDeviceCancels) {
    auto wifi = supportedWifi();
    HotspotDialog dialog(context, *wifi);
    EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
    typeInto(dialog.getKeyBox(), L"12345678");
    device->postEventFromUser(buttonClickEvent(dialog.getCreateButton()));
    device->closeDevice();
    EXPECT_EQ(dialog.run(), HotspotDialog::CANCELLED);
    EXPECT_EQ(platform->hotspotCalls, 0) << "a click still queued is not acted on";
    EXPECT_EQ(TempDir::read(path), before);
}

TEST_F(HotspotDialogTest, ThePagesSwitchKeepingTheTypedTextsAndTheBackButtonFollows) {
    auto wifi = supportedWifi();
    HotspotDialog dialog(context, *wifi);
    ASSERT_TRUE(dialog.getCreateHotspotButton()->isEnabled());
    EXPECT_STREQ(dialog.getSSIDBox()->getText(), L"ssid of your hotspot");
    EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
    EXPECT_FALSE(shown(dialog.getChoiceWindow()));
    EXPECT_TRUE(shown(dialog.getHotspotWindow()));
    EXPECT_EQ(backButton(), dialog.getHotspotCancelButton());
    typeInto(dialog.getSSIDBox(), L"Cockpit");
    typeInto(dialog.getKeyBox(), L"longer key");
    EXPECT_TRUE(press(dialog, dialog.getHotspotCancelButton()));
    EXPECT_TRUE(shown(dialog.getChoiceWindow()));
    EXPECT_FALSE(shown(dialog.getHotspotWindow()));
    EXPECT_EQ(backButton(), dialog.getChoiceCancelButton());
    EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
    EXPECT_STREQ(dialog.getSSIDBox()->getText(), L"Cockpit");
    EXPECT_STREQ(dialog.getKeyBox()->getText(), L"longer key");
    EXPECT_FALSE(press(dialog, dialog.getConnectButton())) << "a hidden page's button still counts as posted";
    EXPECT_EQ(dialog.getResult(), HotspotDialog::JOIN_EXISTING);
    EXPECT_EQ(platform->settingsOpened, 1);
    EXPECT_EQ(platform->hotspotCalls, 0);
    EXPECT_EQ(TempDir::read(path), before);
}

TEST_F(HotspotDialogTest, TheKeyIsCountedInBytesAndThePlaceholderIsRefused) {
    struct Case {
        const wchar_t* key;
        const wchar_t* box;  // null: accepted
    };
    const Case cases[] = {
        {L"1234567", kKeyTooShort},
        {L"12345678", nullptr},
        {L"\u00e4\u00f6\u00fc\u00df", nullptr},  // four two-byte characters: 8 bytes
        {L"\u00e4\u00f6\u00fcx", kKeyTooShort},   // 7 bytes
        {L"", kKeyTooShort},
        // The first start's key is one key for every installation.
        {L"enter your psk",
         L"Error: Please choose a key of your own. (The key written at the first start is the same on every "
         L"installation.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(convertWStringToUtf8String(c.key));
        auto wifi = supportedWifi();
        HotspotDialog dialog(context, *wifi);
        EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
        typeInto(dialog.getSSIDBox(), L"Cockpit");
        typeInto(dialog.getKeyBox(), c.key);
        const bool goesOn = press(dialog, dialog.getCreateButton());
        if (c.box) {
            EXPECT_TRUE(goesOn);
            EXPECT_EQ(boxes(), std::vector<std::wstring>{c.box});
            EXPECT_TRUE(shown(dialog.getHotspotWindow())) << "the pilot stays on the page";
            EXPECT_STREQ(dialog.getKeyBox()->getText(), c.key);
            EXPECT_EQ(platform->hotspotCalls, 0);
            EXPECT_EQ(TempDir::read(path), before);
            closeBoxes();
        } else {
            EXPECT_FALSE(goesOn);
            EXPECT_EQ(dialog.getResult(), HotspotDialog::CREATED);
            EXPECT_EQ(platform->key, convertWStringToUtf8String(c.key));
            EXPECT_TRUE(boxes().empty());
            writeStringToFile(path, before);
        }
    }
}

TEST_F(HotspotDialogTest, ACreatedHotspotIsSavedOwnerOnlyAndLoggedWithoutItsKey) {
    // A file someone made readable to others is made owner-only before the key goes in.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    auto wifi = supportedWifi();
    HotspotDialog dialog(context, *wifi);
    EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
    typeInto(dialog.getSSIDBox(), L"Cockpit D-EABC");
    typeInto(dialog.getKeyBox(), L"s3cret-w\u00f6rd");
    EXPECT_FALSE(press(dialog, dialog.getCreateButton()));
    EXPECT_EQ(dialog.getResult(), HotspotDialog::CREATED);
    EXPECT_EQ(platform->ssid, "Cockpit D-EABC");
    EXPECT_EQ(platform->key, "s3cret-w\xc3\xb6rd");
    EXPECT_TRUE(platform->flag);
    const IniFile saved(path);
    EXPECT_EQ(saved.get("", "SSID"), "Cockpit D-EABC");
    EXPECT_EQ(saved.get("", "Key"), "s3cret-w\xc3\xb6rd");
    EXPECT_EQ(saved.sections.size(), 1u);
    EXPECT_EQ(saved.getSection("").size(), 2u) << "the keys and the format are those of the first start";
    EXPECT_EQ(permissions(path), 0600u);
    const std::string log = logText();
    EXPECT_NE(log.find("Creating Hotspot...\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "the key never reaches the log";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(HotspotDialogTest, AHotspotThatCannotBeMadeIsNotReportedAsMade) {
    auto wifi = supportedWifi();
    platform->hotspotFails = true;
    HotspotDialog dialog(context, *wifi);
    EXPECT_TRUE(press(dialog, dialog.getCreateHotspotButton()));
    typeInto(dialog.getKeyBox(), L"12345678");
    EXPECT_FALSE(press(dialog, dialog.getCreateButton()));
    EXPECT_EQ(dialog.getResult(), HotspotDialog::CANCELLED);
    EXPECT_EQ(platform->hotspotCalls, 1);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: The hotspot could not be created."});
}

TEST_F(HotspotDialogTest, TheBackKeyCancelsTheContextsDialog) {
    // The dialog's buttons exist only inside runHotspotSetup: its first frame posts the back key.
    new FrameHook(device->getGUIEnvironment(), [this](int frame) {
        if (frame != 1) return;
        SEvent back{};
        back.EventType = EET_KEY_INPUT_EVENT;
        back.KeyInput.Key = static_cast<EKEY_CODE>(0xA6);
        back.KeyInput.PressedDown = false;
        device->postEventFromUser(back);
    });
    skipPacing();
    EXPECT_EQ(runHotspotSetup(context), HotspotDialog::CANCELLED);
    EXPECT_EQ(TempDir::read(path), before);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace

}  // namespace test_HotspotDialog
