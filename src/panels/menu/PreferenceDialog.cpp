#include "panels/menu/PreferenceDialog.h"

#include "gui/docs/AMLBox.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CallbackInsertGUIElement.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "panels/menu/PreferenceDialogHost.h"
#include "util/IniFile.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

const char* const PreferenceDialog::kProfileBoxes[5] = {"cdefault", "cglider", "cvfr", "cifr", "cifrhigh"};
const char* const PreferenceDialog::kProfileAreas[5] = {"sdefault", "sglider", "svfr", "sifr", "sifrhigh"};
const wchar_t* const PreferenceDialog::kProfileTexts[5] = {
    L"see also: Synthetic Vision / Moving Map Render Options and Menu -> Setup -> Panel Setup.",
    L"Like VFR Profile but with glider and ultralight / experimental airports.",
    L"Enables VFR typical chart elements (airspaces, landmarks, ...) but disables IFR airways/waypoints.",
    L"Enables low IFR airways/waypoints but disables VFR typical chart elements.",
    L"Enables high IFR airways/waypoints but disables VFR typical chart elements.",
};
const char* const PreferenceDialog::kStyleBoxes[3] = {"cdark", "clight", "clighttiles"};

namespace {

const wchar_t* const kNoProfile = L"Error: Please select your profile.";
const wchar_t* const kNoStyle = L"Error: Please select your preferred style.";
const wchar_t* const kNoAgreement = L"Error: Please read and accept the end-user licence agreement.";

// A layout reload inside the open dialog's screen change calls the dialog
// again; the open one carries on and rebuilds itself.
bool dialogOpen = false;
const PreferenceDialog* running = nullptr;

std::string pathOf(PreferenceDialogHost& host, const std::string& relative) {
    ICommonAppContext* app = host.getAppContext();
    return app ? app->getPath(relative) : relative;
}

}  // namespace

video::ITexture* getPreviewTex(PreferenceDialogHost& host, int style, int profile) {
    const std::string file = previewFile(style, profile);
    ICommonAppContext* app = host.getAppContext();
    if (file.empty() || !app || !app->getIrrlichtDevice()) return nullptr;
    return loadTextureFile(app->getIrrlichtDevice()->getVideoDriver(), app->getPath(file).c_str());
}

BeautifulGUIText* createFittingText(gui::IGUIEnvironment* gui, const std::wstring& text, const core::rect<s32>& rect,
                                    gui::IGUIElement* window) {
    gui::IGUISkin* skin = gui->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    const std::wstring wrapped =
        makeWordWrappedText(text, static_cast<u32>(std::max(0, rect.getWidth())), font, true, true);
    const video::SColor colour = skin ? skin->getColor(gui::EGDC_BUTTON_TEXT) : video::SColor(255, 255, 255, 255);
    auto* element = new BeautifulGUIText(wrapped.c_str(), colour, 0.0f, nullptr, false, false, gui, 0.0f, -1, 0.75f,
                                         nullptr, window, rect);
    element->drop();  // the window holds it
    return element;
}

void startPreferenceDialog(PreferenceDialogHost& host, bool fromLayoutLoad, bool reloaded) {
    if (dialogOpen) return;
    dialogOpen = true;
    {
        PreferenceDialog dialog(host, fromLayoutLoad, reloaded);
        running = &dialog;
        dialog.run();
        running = nullptr;
    }
    dialogOpen = false;
}

const PreferenceDialog* runningPreferenceDialog() { return running; }

PreferenceDialog::PreferenceDialog(PreferenceDialogHost& host, bool fromLayoutLoad, bool reloaded,
                                   const StoredPreferences* pending)
    : host(host), fromLayoutLoad(fromLayoutLoad), reloaded(reloaded) {
    ICommonAppContext* app = host.getAppContext();
    device = app ? app->getIrrlichtDevice() : nullptr;
    environment = device ? device->getGUIEnvironment() : nullptr;
    if (!environment) {
        done = true;
        return;
    }
    build(pending);
}

PreferenceDialog::~PreferenceDialog() { tearDown(); }

gui::IGUICheckBox* PreferenceDialog::box(const std::string& id) const {
    gui::IGUIElement* element = gui ? gui->getElement(id) : nullptr;
    return element && element->getType() == gui::EGUIET_CHECK_BOX ? static_cast<gui::IGUICheckBox*>(element) : nullptr;
}

int PreferenceDialog::firstChecked(const char* const* ids, int count) const {
    for (int i = 0; i < count; ++i) {
        if (gui::IGUICheckBox* b = box(ids[i]); b && b->isChecked()) return i;
    }
    return -1;
}

StoredPreferences PreferenceDialog::current() const {
    StoredPreferences state;
    const int profile = firstChecked(kProfileBoxes, 5);
    const int style = firstChecked(kStyleBoxes, 3);
    state.profile = profile < 0 ? StoredPreferences::kNoProfile : profile;
    state.style = style < 0 ? StoredPreferences::kNoStyle : style;
    gui::IGUICheckBox* accept = box("caccept");
    gui::IGUICheckBox* remember = box("cremember");
    state.accepted = accept && accept->isChecked();
    state.remember = remember && remember->isChecked();
    return state;
}

void PreferenceDialog::build(const StoredPreferences* pending) {
    const StoredPreferences stored =
        pending ? *pending : readPreferences(pathOf(host, "data/preferences.ini"), [this](const std::string& line) {
            host.log(line);
        });
    if (!pending && appliesSilently(stored, fromLayoutLoad, reloaded)) {
        // Nothing is built: a window made and removed at once would leave its
        // focus event behind in the queue, naming an element that is gone.
        host.applyPreferences(stored.style, stored.profile);
        done = true;
        return;
    }
    IniFile layout;
    // Half a portrait screen's width cuts the longer captions: portrait has a one-column layout of its own.
    readIniWithAssetSupport(device->getFileSystem(),
                            pathOf(host, host.isPortrait() ? "media/GUI/optimized_new_portrait.gui"
                                                           : "media/GUI/optimized_new.gui"),
                            layout);
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    const s32 W = static_cast<s32>(screen.Width), H = static_cast<s32>(screen.Height);
    dialogWindow = environment->addWindow(core::rect<s32>(0, 0, W, H), false, L"", nullptr, -1);
    host.trackWindow("Prefs", dialogWindow);
    dialogWindow->setDraggable(false);
    dialogWindow->getCloseButton()->setVisible(false);
    dialogWindow->setDrawTitlebar(false);
    // Stretched over the screen rather than kept in its ratio.
    gui = std::make_unique<GUI>(environment, &layout, core::rect<s32>(10, 10, W - 10, H - 10), dialogWindow, false);

    if (gui::IGUIElement* ok = gui->getElement("bok")) ok->setID(host.getButtonStyle("confirmation"));
    if (gui::IGUICheckBox* accept = box("caccept")) accept->setEnabled(fromLayoutLoad);
    if (gui::IGUIElement* title = gui->getElement("ttitle")) title->setText(L"Quarven 3.2 - Preferences");

    for (int i = 0; i < 5; ++i) areas[i] = gui->getSpecialRectangle(kProfileAreas[i]);
    std::array<core::rect<s32>, 2> panes = {gui->getSpecialRectangle("stotal0"), gui->getSpecialRectangle("stotal1")};
    for (core::rect<s32>& pane : panes) {
        pane.UpperLeftCorner.X -= 5;
        pane.LowerRightCorner.X += 5;
    }

    auto* clickArea = new CallbackInsertGUIElement(environment, dialogWindow, nullptr,
                                                   [this](const SEvent& e) { return onClickArea(e); }, nullptr, nullptr);
    dialogWindow->sendToBack(clickArea);
    clickArea->drop();
    for (int i = 0; i < 5; ++i) dialogWindow->sendToBack(createFittingText(environment, kProfileTexts[i], areas[i], dialogWindow));

    gui::IGUISkin* skin = environment->getSkin();
    const video::SColor paneColour = skin ? skin->getColor(gui::EGDC_3D_HIGH_LIGHT) : video::SColor(255, 64, 64, 64);
    gui::IGUIWindow* owner = dialogWindow;
    gui::IGUIEnvironment* env = environment;
    auto* paneArea = new CallbackInsertGUIElement(
        environment, dialogWindow,
        [env, owner, paneColour, panes] {
            gui::IGUISkin* s = env->getSkin();
            if (!s) return;
            const core::position2d<s32> at = owner->getAbsolutePosition().UpperLeftCorner;
            for (core::rect<s32> pane : panes) s->draw3DSunkenPane(owner, paneColour, false, true, pane + at, nullptr);
        },
        nullptr, nullptr, nullptr);
    dialogWindow->sendToBack(paneArea);
    paneArea->drop();

    host.setMenuVisible(false);
    environment->setFocus(dialogWindow);

    if (pending || stored.profile != StoredPreferences::kNoProfile) {
        const auto check = [this](const char* id, bool on) {
            if (gui::IGUICheckBox* b = box(id)) b->setChecked(on);
        };
        // A rebuilt dialog shows exactly what was checked; a stored choice
        // out of range falls on the last box of its group.
        const bool profileShown = !pending || (stored.profile >= 0 && stored.profile < 5);
        const bool styleShown = !pending || (stored.style >= 0 && stored.style < 3);
        if (profileShown) check(kProfileBoxes[stored.profile >= 0 && stored.profile < 4 ? stored.profile : 4], true);
        if (styleShown) check(kStyleBoxes[stored.style >= 0 && stored.style < 2 ? stored.style : 2], true);
        check("caccept", stored.accepted);
        check("cremember", stored.remember);
    }
    preview = getPreviewTex(host, stored.style, stored.profile);
    ICommonAppContext* app = host.getAppContext();
    previewImage = new BeautifulGUIImage(app ? app->getDrawer() : nullptr, preview, environment, 0.0f, true, -1,
                                         video::SColor(255, 255, 255, 255), nullptr, dialogWindow,
                                         gui->getSpecialRectangle("spreview"));
    previewImage->drop();
}

void PreferenceDialog::tearDown() {
    if (!dialogWindow) return;
    gui.reset();
    dialogWindow->remove();
    dialogWindow = nullptr;
    previewImage = nullptr;
    host.setMenuVisible(true);
}

bool PreferenceDialog::run() {
    while (step()) {
    }
    return done;
}

bool PreferenceDialog::step() {
    if (done) return false;
    DialogLoopPass pass;
    pass.onEvent = [this](const SEvent& event) {
        if (event.EventType == EET_GUI_EVENT && dialogWindow) onEvent(event);
    };
    const DialogLoopResult result = runDialogLoopPass(host, pass);
    if (result == kDialogDeviceStopped || done) return false;
    if (result == kDialogScreenChanged) {
        // The new screen gets a dialog of its size with the boxes as they were.
        const StoredPreferences pending = current();
        tearDown();
        build(&pending);
    }
    return true;
}

void PreferenceDialog::onEvent(const SEvent& event) {
    gui->Update(event.GUIEvent);
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        if (caller && caller == gui->getElement("bok")) confirm();
        else if (caller && caller == gui->getElement("beula")) showAgreement();
    } else if (event.GUIEvent.EventType == gui::EGET_CHECKBOX_CHANGED) {
        refreshPreview();
    }
}

void PreferenceDialog::confirm() {
    const StoredPreferences chosen = current();
    const wchar_t* refusal = chosen.profile == StoredPreferences::kNoProfile ? kNoProfile
                             : chosen.style == StoredPreferences::kNoStyle   ? kNoStyle
                             : !chosen.accepted                              ? kNoAgreement
                                                                             : nullptr;
    if (refusal) {
        host.showMessageBox(refusal, 0.75f, 0.75f);
        return;
    }
    const std::string path = pathOf(host, "data/preferences.ini");
    if (!writePreferences(path, chosen)) host.log("preferences.ini: could not write " + path + "; the choice holds until the program ends");
    host.applyPreferences(chosen.style, chosen.profile);
    done = true;
}

void PreferenceDialog::showAgreement() {
    ICommonAppContext* app = host.getAppContext();
    if (!app) return;
    AMLBox* agreement = new AMLBox(app, 4, 4, 10, nullptr, "", 1.0f, 1.0f, L"OK", -1, true, -1, nullptr);
    agreement->setNotClipped(true);
    dialogWindow->addChild(agreement);
    agreement->gotoFile(app->getPath("media/eula.aml"));
}

void PreferenceDialog::refreshPreview() {
    const StoredPreferences chosen = current();
    if (chosen.profile == StoredPreferences::kNoProfile || chosen.style == StoredPreferences::kNoStyle) return;
    host.recordProfileChoice(optSettingsToString[chosen.profile]);
    if (preview) device->getVideoDriver()->removeTexture(preview);
    preview = getPreviewTex(host, chosen.style, chosen.profile);
    if (previewImage) previewImage->setTexture(preview);
}

bool PreferenceDialog::onClickArea(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP) return false;
    const core::position2d<s32> at =
        core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y) - dialogWindow->getAbsolutePosition().UpperLeftCorner;
    for (int i = 0; i < 5; ++i) {
        const core::rect<s32>& r = areas[i];
        if (at.X < r.UpperLeftCorner.X || at.X > r.LowerRightCorner.X || at.Y < r.UpperLeftCorner.Y ||
            at.Y > r.LowerRightCorner.Y)
            continue;
        gui::IGUICheckBox* target = box(kProfileBoxes[i]);
        if (!target) return false;
        target->setChecked(!target->isChecked());
        SEvent changed{};
        changed.EventType = EET_GUI_EVENT;
        changed.GUIEvent.Caller = target;
        changed.GUIEvent.Element = nullptr;
        changed.GUIEvent.EventType = gui::EGET_CHECKBOX_CHANGED;
        dialogWindow->OnEvent(changed);
        return true;
    }
    return false;
}
