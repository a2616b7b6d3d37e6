// The dialog that asks the pilot how the network for UDP forwarding is made:
// create a WPA hotspot on this device (where the platform can), or join one
// through the system's Wi-Fi settings. It keeps the hotspot's name and key in
// "data/hotspot.ini" (owner-only; written only when a hotspot is created).
#pragma once

#include <rect.h>

#include <memory>
#include <string>

class Context;
class IniFile;
class WifiControl;
namespace irr { namespace gui { class IGUIButton; class IGUIEditBox; class IGUIElement; class IGUIStaticText; class IGUIWindow; } }

// Where everything goes, from the screen size, the recommended button height
// and the context's dialog size. Windows in screen pixels, elements relative
// to their window.
struct HotspotDialogLayout {
    irr::core::recti choice, hotspot;
    irr::core::recti choiceText, createHotspot, connectExisting, choiceCancel;
    irr::core::recti hotspotText, ssidLabel, ssidEdit, keyLabel, keyEdit, hotspotCancel, create;
};

// On a screen narrower than the windows would be, the dialog size shrinks so
// that both fit the width.
HotspotDialogLayout hotspotDialogLayout(int screenWidth, int screenHeight, int buttonHeight, int dialogSize);


class HotspotDialog {
public:
    enum Result { CANCELLED = 0, CREATED = 1, JOIN_EXISTING = 2 };

    // Builds both windows over the screen, the choice shown; reads "data/hotspot.ini".
    HotspotDialog(Context* context, WifiControl& wifi);
    // Removes every element of the dialog.
    ~HotspotDialog();
    HotspotDialog(const HotspotDialog&) = delete;
    HotspotDialog& operator=(const HotspotDialog&) = delete;

    // One pass of the dialog's loop: the queued events, the housekeeping, one
    // frame. False once the dialog has ended.
    bool step();
    // Passes until the dialog ends; its result.
    int run();
    bool hasEnded() const { return ended; }
    int getResult() const { return result; }

    irr::gui::IGUIWindow* getChoiceWindow() const { return choice; }
    irr::gui::IGUIWindow* getHotspotWindow() const { return hotspot; }
    irr::gui::IGUIButton* getCreateHotspotButton() const { return createHotspot; }
    irr::gui::IGUIButton* getConnectButton() const { return connectExisting; }
    irr::gui::IGUIButton* getChoiceCancelButton() const { return choiceCancel; }
    irr::gui::IGUIButton* getHotspotCancelButton() const { return hotspotCancel; }
    irr::gui::IGUIButton* getCreateButton() const { return create; }
    irr::gui::IGUIEditBox* getSSIDBox() const { return ssidBox; }
    irr::gui::IGUIEditBox* getKeyBox() const { return keyBox; }
    irr::gui::IGUIStaticText* getChoiceText() const { return choiceText; }

private:
    void onClick(irr::gui::IGUIElement* button);
    void createTheHotspot();
    void showPage(bool hotspotPage);
    void placeWindows();
    void drawFrame();
    void end(int value);
    void tell(const std::wstring& text);

    Context* context;
    WifiControl& wifi;
    std::string path;
    std::unique_ptr<IniFile> settings;
    HotspotDialogLayout layout;
    irr::gui::IGUIWindow* choice = nullptr;
    irr::gui::IGUIWindow* hotspot = nullptr;
    irr::gui::IGUIStaticText* choiceText = nullptr;
    irr::gui::IGUIButton* createHotspot = nullptr;
    irr::gui::IGUIButton* connectExisting = nullptr;
    irr::gui::IGUIButton* choiceCancel = nullptr;
    irr::gui::IGUIButton* hotspotCancel = nullptr;
    irr::gui::IGUIButton* create = nullptr;
    irr::gui::IGUIEditBox* ssidBox = nullptr;
    irr::gui::IGUIEditBox* keyBox = nullptr;
    bool ended = false;
    int result = CANCELLED;
};

// Runs the dialog over the context's Wi-Fi control until the pilot leaves it:
// 0 cancelled (also a screen change or a stopped device, or a hotspot that
// could not be created), 1 a hotspot was created, 2 the pilot joins an
// existing network. After 1 a caller waits for isHotspotEnabled, after 2 for
// isWifiConnected.
int runHotspotSetup(Context* context);
