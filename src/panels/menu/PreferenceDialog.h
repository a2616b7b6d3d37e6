// The first-run preferences dialog: the usage profile, the 2D chart style with
// a preview picture of the pair, the agreement and whether to skip the dialog
// at the next start-up. It runs its own frames until the pilot confirms a
// valid choice (or the device closes), and only then writes
// "data/preferences.ini" and applies the choice.
//
// A screen change while it is open rebuilds it for the new screen with the
// boxes as the pilot left them; nothing is written until OK. The layout
// reload of that screen change calls the dialog again: that nested call
// returns at once, since the open dialog carries on.
// Main thread only.
#pragma once

#include "panels/menu/Preferences.h"

#include <SColor.h>
#include <rect.h>

#include <array>
#include <memory>
#include <string>

class BeautifulGUIImage;
class BeautifulGUIText;
class GUI;
class PreferenceDialogHost;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUICheckBox; class IGUIElement; class IGUIEnvironment; class IGUIWindow; }
namespace video { class ITexture; class IVideoDriver; }
}

// fromLayoutLoad: the panel layout just loaded (remembered preferences may
// then apply at once); reloaded: that load was a reload. From the menu the
// dialog always shows. Returns when it is closed.
void startPreferenceDialog(PreferenceDialogHost& host, bool fromLayoutLoad, bool reloaded);

class PreferenceDialog;
// The dialog startPreferenceDialog is running, null when none: the dialog
// blocks its caller (the layout load of the start-up among them), so a test
// driver finds it only this way while it stands.
const PreferenceDialog* runningPreferenceDialog();

// The preview picture of the pair from the driver's texture cache (loaded on
// first use); null when either is out of range or the picture is missing.
irr::video::ITexture* getPreviewTex(PreferenceDialogHost& host, int style, int profile);

// The text word-wrapped to the rectangle's width in the skin's font and
// button-text colour, a child of the window at the rectangle.
BeautifulGUIText* createFittingText(irr::gui::IGUIEnvironment* gui, const std::wstring& text,
                                    const irr::core::rect<irr::s32>& rect, irr::gui::IGUIElement* window);

class PreferenceDialog {
public:
    // The profiles' check boxes and description rectangles, in value order.
    static const char* const kProfileBoxes[5];
    static const char* const kProfileAreas[5];
    static const wchar_t* const kProfileTexts[5];
    static const char* const kStyleBoxes[3];

    // Builds the dialog's window; pending: the boxes of a dialog rebuilt
    // after a screen change (null: from the stored file).
    PreferenceDialog(PreferenceDialogHost& host, bool fromLayoutLoad, bool reloaded,
                     const StoredPreferences* pending = nullptr);
    ~PreferenceDialog();
    PreferenceDialog(const PreferenceDialog&) = delete;
    PreferenceDialog& operator=(const PreferenceDialog&) = delete;

    // Runs the frames until done; false when the device stopped first.
    bool run();
    // One pass of the loop; false once it should end (done or the device stopped).
    bool step();

    bool isDone() const { return done; }
    // The boxes as they are now (5 / 3: none checked).
    StoredPreferences current() const;

    // For tests and the screen tour.
    irr::gui::IGUIWindow* window() const { return dialogWindow; }
    GUI* layout() const { return gui.get(); }
    irr::gui::IGUICheckBox* box(const std::string& id) const;
    irr::video::ITexture* previewTexture() const { return preview; }
    const irr::core::rect<irr::s32>& profileArea(int profile) const { return areas[profile]; }
    // Takes one GUI event as the loop does.
    void onEvent(const irr::SEvent& event);

private:
    void build(const StoredPreferences* pending);
    void tearDown();
    void confirm();
    void showAgreement();
    void refreshPreview();
    int firstChecked(const char* const* ids, int count) const;
    bool onClickArea(const irr::SEvent& event);

    PreferenceDialogHost& host;
    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* environment;
    bool fromLayoutLoad;
    bool reloaded;
    bool done = false;
    irr::gui::IGUIWindow* dialogWindow = nullptr;
    std::unique_ptr<GUI> gui;
    std::array<irr::core::rect<irr::s32>, 5> areas{};
    BeautifulGUIImage* previewImage = nullptr;
    irr::video::ITexture* preview = nullptr;
};
