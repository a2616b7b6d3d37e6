// The commands of the calibration, radio and flight plan buttons, of the setup
// window's icons, of the setup list and the help list, and the boxes they ask
// first. What lies outside the panels' environment goes through the host.
//
// The lists and boxes answer by GUI events that the queue hands back to this
// menu later; it compares the caller with what it remembers and forgets each
// as soon as it answers. Commands that run frames of their own run guarded: a
// screen change meanwhile deletes this menu, and the command then ends
// consumed without touching it again.
#include "panels/menu/Menu.h"

#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ChooseFromListDialog.h"
#include "online/sync/SyncManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/menu/MenuHost.h"
#include "sensors/manager/IRadioManager.h"
#include "sensors/manager/InternalSensorPresets.h"
#include "sensors/manager/SensorManager.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>

#include <algorithm>

using namespace irr;

const Menu::WebPage Menu::kVideoTutorials = {"helpVideoTutorialsURL", "https://www.quarven.example.com/videos"};
const Menu::WebPage Menu::kQuestions = {"helpQuestionsURL", "https://www.quarven.example.com/faq"};
const Menu::WebPage Menu::kHomepage = {"helpHomepageURL", "https://www.quarven.example.com/"};
const Menu::WebPage Menu::kSupport = {"helpSupportURL", "https://www.quarven.example.com/support"};

namespace {

// The setup list's entries and their usage counters; the last entry's text
// depends on whether exit is replaced by shutdown.
enum SetupEntry {
    kPreferences,
    kAircraftSetup,
    kPanelSetup,
    kGeneralSetup,
    kBuiltInSettings,
    kEditCharts,
    kForwarding,
    kRestoreDefault,
    kExit,
    kSetupEntryCount
};
const wchar_t* const kSetupTexts[kSetupEntryCount - 1] = {
    L"Preferences", L"Aircraft Setup", L"Panel Setup", L"General Setup", L"Built In Settings",
    L"Edit Charts", L"Forwarding",     L"Restore Default Config"};
const int kSetupCounters[kSetupEntryCount] = {18, 19, 20, 21, 22, 23, 24, 25, 27};

enum HelpEntry { kManual, kVideos, kQuestionsPage, kHomepagePage, kSupportPage, kFeedback, kHelpEntryCount };
const wchar_t* const kHelpTexts[kHelpEntryCount] = {
    L"Manual (offline)",
    L"Video tutorials (YouTube)",
    L"Frequently asked questions (open in web browser)",
    L"Homepage (open in web browser)",
    L"Contact support (open in web browser)",
    L"Send feedback to developers"};

// Only web addresses go to the browser: a setting naming a file or a program
// must not have the desktop opener start it.
bool isWebAddress(const std::string& address) {
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

template <class T>
void forget(T*& element) {
    if (!element) return;
    element->drop();
    element = nullptr;
}

CMBox* confirmation(IrrlichtDevice* device, const wchar_t* text, const wchar_t* yes, const wchar_t* no, int noStyle) {
    auto* box = new CMBox(device, text, 0.75f, 0.75f, yes, no, -1, noStyle, true, gui::EGUIA_UPPERLEFT,
                          gui::EGUIA_UPPERLEFT);
    // Held until its answer has come back through the queue, so that no later
    // element can take its address meanwhile.
    box->grab();
    return box;
}

}  // namespace

bool Menu::onCalibrationButton() {
    SensorManager* sensors = environment.sensorManager();
    bool calibrated = false;
    if (!runGuarded([sensors, &calibrated] { calibrated = sensors && sensors->OnCalibrationButtonPressed(); }))
        return false;
    if (!calibrated)
        new CMBox(device, L"The sensor currently in use does not support calibration.", 0.75f, 0.75f, L"OK", nullptr,
                  -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    return true;
}

bool Menu::onRadioButton() {
    if (radio->isVisible()) {
        updateRadios();
        radio->setVisible(false);
        return true;
    }
    SensorManager* sensors = environment.sensorManager();
    IRadioManager* radios = sensors ? sensors->getActiveRadioManager() : nullptr;
    if (radios && radios->getRadioCount() > 0) {
        showRadioWindow();
        return true;
    }
    hideMenuWindows();
    showNoRadiosBox();
    return true;
}

void Menu::showNoRadiosBox() {
    if (noRadiosBox) return;
    Skin* skin = environment.skin();
    noRadiosBox = confirmation(device, L"Error: No radios connected (Veltrin required).", L"Ok",
                               L"Get the Veltrin online", skin ? skin->getButtonStyle("confirmation") : -1);
}

bool Menu::onFlightPlanButton() {
    const bool wasShown = flightPlan->isVisible();
    hideMenuWindows();
    if (wasShown) {
        flightPlan->setRelativePosition(leftColumn);
        return true;
    }
    showFlightPlanWindow();
    return true;
}

bool Menu::onSetupIcon(const std::string& id, int counter) {
    host.countUse(counter);
    PanelManager* shell = environment.panelManager();
    MenuHost& guardHost = host;
    if (id == "bsetup") {
        if (shell) shell->hideAllPanelGUI();
        hideSideWindows();
        openSetupList();
    } else if (id == "bchange") {
        if (shell) shell->hideAllPanelGUI();
        setup->setVisible(false);
        setVisible(false);
        showState(device, L"Please wait...");
        if (!runGuarded([&guardHost] { guardHost.reselectSensors(); })) return false;
        setVisible(true);
    } else if (id == "bqnh") {
        showAltimeterSettings();
    } else if (id == "bweather") {
        if (shell) shell->hideAllPanelGUI();
        hideMenuWindows();
        if (!runGuarded([&guardHost] { guardHost.showWeatherDialog(); })) return false;
    } else if (id == "bupdatechart") {
        if (shell) shell->hideAllPanelGUI();
        hideSideWindows();
        if (!runGuarded([&guardHost] { guardHost.showPackageManager(); })) return false;
    } else if (id == "bsync") {
        const bool wasShown = sync && sync->isVisible();
        hideMenuWindows();
        if (sync && wasShown) {
            sync->setVisible(false);
        } else if (sync) {
            // In front first: once shown, its modal window keeps anything from being brought forward.
            bringToFront(gui, sync);
            sync->setVisible(true);
        }
    } else if (id == "blogbook") {
        hideMenuWindows();
        if (!runGuarded([&guardHost] { guardHost.showLogbook(); })) return false;
    } else if (id == "bmanual") {
        if (shell) shell->hideAllPanelGUI();
        hideSideWindows();
        openHelpList();
    }
    return true;
}

void Menu::openSetupList() {
    closeSetupList();
    std::vector<std::wstring> texts(std::begin(kSetupTexts), std::end(kSetupTexts));
    texts.push_back(host.replaceExitByShutdown() ? L"Shutdown" : L"Exit");
    Skin* skin = environment.skin();
    std::vector<int> styles(kSetupEntryCount, -1);
    styles[kExit] = skin ? skin->getButtonStyle("cancellation") : -1;
    setupList = createChooseFromListDialog(device, setupListEntries, styles, texts, L"Setup", 4, 0, true, true);
    setupList->grab();
    // The message box takes no taps while the list is open.
    if (MessageOverlay* overlay = environment.messageOverlay()) overlay->setSuppressed(true);
}

void Menu::openHelpList() {
    closeHelpList();
    const std::vector<std::wstring> texts(std::begin(kHelpTexts), std::end(kHelpTexts));
    helpList = createChooseFromListDialog(device, helpListEntries, std::vector<int>(texts.size(), -1), texts, L"Help:",
                                          4, 0, true, true);
    helpList->grab();
}

void Menu::closeSetupList() {
    if (!setupList) return;
    // A list closed by a tap outside it has removed itself already.
    setupList->remove();
    forget(setupList);
    setupListEntries.clear();
    if (MessageOverlay* overlay = environment.messageOverlay()) overlay->setSuppressed(false);
}

void Menu::closeHelpList() {
    if (!helpList) return;
    helpList->remove();
    forget(helpList);
    helpListEntries.clear();
}

bool Menu::onCommandEvent(const SEvent& event, bool& passOn) {
    if (event.EventType != EET_GUI_EVENT) return false;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (!caller) return false;
    const gui::EGUI_EVENT_TYPE type = event.GUIEvent.EventType;
    if (type == gui::EGET_BUTTON_CLICKED) {
        // The entry's position in its list; the list is gone before its action runs.
        const auto position = [caller](const std::vector<gui::IGUIButton*>& entries) {
            return static_cast<size_t>(std::find(entries.begin(), entries.end(), caller) - entries.begin());
        };
        if (const size_t entry = position(setupListEntries); entry < setupListEntries.size()) {
            closeSetupList();
            passOn = runSetupEntry(entry);
            return true;
        }
        if (const size_t entry = position(helpListEntries); entry < helpListEntries.size()) {
            closeHelpList();
            passOn = runHelpEntry(entry);
            return true;
        }
        return false;
    }
    const bool yes = type == gui::EGET_MESSAGEBOX_YES;
    if (!yes && type != gui::EGET_MESSAGEBOX_NO && type != gui::EGET_ELEMENT_CLOSED) return false;
    if (!yes && setupList && caller == setupList) {
        closeSetupList();
        return true;
    }
    if (!yes && helpList && caller == helpList) {
        closeHelpList();
        return true;
    }
    if (caller != restoreBox && caller != exitBox && caller != noRadiosBox) return false;
    passOn = onBoxAnswer(caller, yes);
    return true;
}

bool Menu::runSetupEntry(size_t entry) {
    if (entry >= kSetupEntryCount) return true;
    host.countUse(kSetupCounters[entry]);
    PanelManager* shell = environment.panelManager();
    MenuHost& guardHost = host;
    switch (entry) {
        case kPreferences:
            if (!runGuarded([&guardHost] { guardHost.startPreferenceDialog(false, false); })) return false;
            return true;
        case kAircraftSetup:
            if (shell) shell->hideAllPanelGUI();
            host.showAircraftSetup();
            return true;
        case kPanelSetup: {
            if (shell) shell->hideAllPanelGUI();
            setEnabled(false);
            bool reloaded = false;
            if (!runGuarded([&guardHost, &reloaded] { reloaded = guardHost.selectPanelSettings(); })) return false;
            // Stored and reloaded: this menu has been replaced.
            if (reloaded) return false;
            setEnabled(true);
            return true;
        }
        case kGeneralSetup: {
            if (shell) shell->hideAllPanelGUI();
            setEnabled(false);
            bool saved = false;
            // The form ends like Cancel on a screen change, which has deleted this menu too.
            if (!runGuarded([this, &saved] { saved = generalSetup(); })) return false;
            if (saved) return false;
            setEnabled(true);
            return true;
        }
        case kBuiltInSettings:
            if (!runGuarded([&guardHost] { guardHost.editBuiltInSettings(); })) return false;
            return true;
        case kEditCharts:
            showCustomElementWindow();
            return true;
        case kForwarding:
            showForwardingWindow();
            return true;
        case kRestoreDefault:
            if (!restoreBox)
                restoreBox = confirmation(device, L"Do you really want to restore the default configuration?", L"Yes",
                                          L"No", -1);
            return true;
        case kExit:
            if (!exitBox)
                exitBox = confirmation(device,
                                       host.replaceExitByShutdown() ? L"Do you wish to shut down?"
                                                                    : L"Do you wish to exit Quarven?",
                                       L"Yes", L"No", -1);
            return true;
        default:
            return true;
    }
}

bool Menu::runHelpEntry(size_t entry) {
    switch (entry) {
        case kManual: {
            PanelEnvironment& env = environment;
            if (!runGuarded([&env] { env.showManualPageAndWait("index.hti"); })) return false;
            return true;
        }
        case kVideos:
        case kQuestionsPage:
        case kHomepagePage:
        case kSupportPage: {
            const WebPage& page = entry == kVideos           ? kVideoTutorials
                                  : entry == kQuestionsPage ? kQuestions
                                  : entry == kHomepagePage  ? kHomepage
                                                            : kSupport;
            const std::string configured = host.setting(page.key);
            openWebPage(configured.empty() ? page.address : configured);
            return true;
        }
        case kFeedback:
            host.showProvideFeedback();
            return true;
        default:
            return true;
    }
}

void Menu::openWebPage(const std::string& address) {
    if (isWebAddress(address) && host.openBrowser(address)) return;
    host.showMessageBox(L"The web browser could not be started.", 0.75f, 0.75f);
}

bool Menu::onBoxAnswer(gui::IGUIElement* caller, bool yes) {
    if (caller == restoreBox) {
        forget(restoreBox);
        if (!yes) return true;
        showState(device, L"Please wait...");
        // Rebuilds the panels and so this menu: nothing of it is touched after.
        host.restoreDefaultConfig();
        return false;
    }
    if (caller == exitBox) {
        forget(exitBox);
        if (!yes) return true;
        // Decided again at the answer: the setting may have changed while the box was open.
        if (host.replaceExitByShutdown()) host.tryShutdown();
        else host.requestExit();
        return true;
    }
    forget(noRadiosBox);
    if (yes) return true;
    if (MessageOverlay* overlay = environment.messageOverlay())
        overlay->setMessage(this, std::string("Browser starting..."), 1, 5000);
    openWebPage(MirdanZedozudiVeltrinConfig::productPageURL);
    return true;
}
