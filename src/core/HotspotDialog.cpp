#include "core/HotspotDialog.h"

#include "core/Context.h"
#include "core/ContextSensorManagerHost.h"
#include "core/EventReceiver.h"
#include "core/FileTree.h"
#include "core/Logger.h"
#include "core/StandardConfig.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/InputSystem.h"
#include "panels/PanelManager.h"
#include "sensors/devices/WifiControl.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <algorithm>

using namespace irr;

namespace {

const wchar_t* const kChoiceText =
    L"For successful receiving/sending of UDP packets it is required to establish a network connection. Usually "
    L"one device is used to create a wifi hotspot and all other devices connect to this hotspot.\nNote: Not all "
    L"devices support creation of hotspots.";
const wchar_t* const kHotspotText =
    L"A network connection must be established for successful UDP Forwarding. Do you wish to create a wifi hotspot?";
const wchar_t* const kKeyTooShort = L"Error: Key length too short. (Minimum: 8 characters)";
// The first start writes one key for every installation: a hotspot with it is open to anyone who knows it.
const wchar_t* const kPlaceholderKey =
    L"Error: Please choose a key of your own. (The key written at the first start is the same on every "
    L"installation.)";
const wchar_t* const kNotCreated = L"Error: The hotspot could not be created.";
constexpr size_t kMinimumKeyBytes = 8;

const std::string& placeholderKey() {
    static const std::string key = [] {
        IniFile standard;
        standard.setFromString(standardHotspotINI);
        return standard.get("", "Key");
    }();
    return key;
}

// Saves the settings without the key ever standing in a file that others may
// read: the file is made owner-only first (or created so), and the atomic save
// keeps the mode of the file it replaces.
bool savePrivately(const IniFile& settings, const std::string& path) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0) {
        if (::chmod(path.c_str(), 0600) != 0) return false;
    } else if (!writeStringToPrivateFile(path, "")) {
        return false;
    }
    return settings.save(path);
}

gui::IGUIWindow* addDialogWindow(gui::IGUIEnvironment* environment, const core::recti& rect) {
    gui::IGUIWindow* window = environment->addWindow(rect, true, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    return window;
}

gui::IGUIStaticText* addText(gui::IGUIEnvironment* environment, const wchar_t* text, const core::recti& rect,
                             gui::IGUIElement* parent, bool wrap) {
    gui::IGUIStaticText* element = environment->addStaticText(text, rect, false, wrap, parent, -1, false);
    element->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    return element;
}

}  // namespace

HotspotDialogLayout hotspotDialogLayout(int W, int S, int H, int dialogSize) {
    // The wider window is 2D + 30 pixels.
    const int D = std::max(0, std::min(dialogSize, (W - 30) / 2));
    const int cx = W / 2, cy = S / 2;
    HotspotDialogLayout l;
    l.choice = core::recti(cx - D - 10, cy - (8 * H + 75) / 2, cx + D + 10, cy + (8 * H + 75) / 2);
    l.hotspot = core::recti(cx - D - 15, cy - (6 * H + 55) / 2, cx + D + 15, cy + (6 * H + 55) / 2);
    l.choiceText = core::recti(10, 10, 2 * D + 10, 5 * H + 30);
    l.createHotspot = core::recti(10, 5 * H + 35, 2 * D + 10, 6 * H + 35);
    l.connectExisting = core::recti(10, 6 * H + 40, 2 * D + 10, 7 * H + 40);
    l.choiceCancel = core::recti(10, 7 * H + 45, 2 * D + 10, 8 * H + 45);
    l.hotspotText = core::recti(10, 10, 2 * D + 20, 3 * H + 10);
    l.ssidLabel = core::recti(10, 3 * H + 15, D + 10, 4 * H + 15);
    l.ssidEdit = core::recti(D + 20, 3 * H + 15, 2 * D + 20, 4 * H + 15);
    l.keyLabel = core::recti(10, 4 * H + 20, D + 10, 5 * H + 20);
    l.keyEdit = core::recti(D + 20, 4 * H + 20, 2 * D + 20, 5 * H + 20);
    l.hotspotCancel = core::recti(10, 5 * H + 25, D + 10, 6 * H + 25);
    l.create = core::recti(D + 20, 5 * H + 25, 2 * D + 20, 6 * H + 25);
    return l;
}

HotspotDialog::HotspotDialog(Context* context, WifiControl& wifi)
    : context(context), wifi(wifi), path(context->getPath("data/hotspot.ini")),
      settings(std::make_unique<IniFile>(path)) {
    IrrlichtDevice* device = context->getIrrlichtDevice();
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    layout = hotspotDialogLayout(static_cast<int>(screen.Width), static_cast<int>(screen.Height),
                                 context->getRecommendedButtonHeight(), context->getScreenMetrics().wideWidth);

    choice = addDialogWindow(environment, layout.choice);
    choiceText = addText(environment, kChoiceText, layout.choiceText, choice, true);
    createHotspot = environment->addButton(layout.createHotspot, choice, -1, L"Create a hotspot");
    // Only where the platform can make one.
    createHotspot->setEnabled(wifi.isHotspotSupported());
    connectExisting = environment->addButton(layout.connectExisting, choice, -1, L"Connect to an existing hotspot");
    choiceCancel = environment->addButton(layout.choiceCancel, choice, -1, L"Cancel");

    hotspot = addDialogWindow(environment, layout.hotspot);
    addText(environment, kHotspotText, layout.hotspotText, hotspot, true);
    addText(environment, L"Hotspot name (SSID):", layout.ssidLabel, hotspot, false);
    // Id -3: a one-line text field for the text input.
    ssidBox = environment->addEditBox(convertUtf8ToWString(settings->get("", "SSID")).c_str(), layout.ssidEdit, true,
                                      hotspot, -3);
    addText(environment, L"Key (8 characters or more):", layout.keyLabel, hotspot, false);
    keyBox = environment->addEditBox(convertUtf8ToWString(settings->get("", "Key")).c_str(), layout.keyEdit, true,
                                     hotspot, -3);
    // The key is a secret: masked while typed, and the on-screen keyboard does not preview a masked box.
    keyBox->setPasswordBox(true);
    hotspotCancel = environment->addButton(layout.hotspotCancel, hotspot, -1, L"Cancel");
    create = environment->addButton(layout.create, hotspot, -1, L"Create");
    showPage(false);
}

HotspotDialog::~HotspotDialog() {
    // The windows take their elements with them; each modal screen goes with its window.
    choice->remove();
    hotspot->remove();
}

void HotspotDialog::showPage(bool hotspotPage) {
    choice->setVisible(!hotspotPage);
    hotspot->setVisible(hotspotPage);
    if (EventReceiver* events = context->getEventReceiver())
        events->setBackButton(hotspotPage ? hotspotCancel : choiceCancel);
}

void HotspotDialog::end(int value) {
    ended = true;
    result = value;
}

void HotspotDialog::tell(const std::wstring& text) { ContextSensorManagerHost(context).showMessageBox(text, 0.75f, 0.75f); }

void HotspotDialog::placeWindows() {
    choice->setRelativePosition(layout.choice);
    // The on-screen keyboard would cover the hotspot page's fields and its
    // Create button: while it is shown the page stands above it.
    core::recti page = layout.hotspot;
    if (InputSystem* input = context->inputSystem()) page += core::vector2di(0, liftAboveKeyboard(page, input->getFreeBottom()));
    hotspot->setRelativePosition(page);
}

void HotspotDialog::createTheHotspot() {
    const std::string ssid = convertWStringToUtf8String(ssidBox->getText());
    const std::string key = convertWStringToUtf8String(keyBox->getText());
    // WPA counts the key in bytes.
    if (key.size() < kMinimumKeyBytes) {
        tell(kKeyTooShort);
        return;
    }
    if (key == placeholderKey()) {
        tell(kPlaceholderKey);
        return;
    }
    settings->set("", "SSID", ssid);
    settings->set("", "Key", key);
    if (!savePrivately(*settings, path)) writeLog("Could not save " + path + "\n", Logger::kToBoth, 0);
    // The flag switches the hotspot on.
    const bool created = wifi.setWPAHotspot(ssid, key, true);
    writeLog("Creating Hotspot...\n", Logger::kToBoth, 0);
    if (!created) {
        tell(kNotCreated);
        end(CANCELLED);
        return;
    }
    end(CREATED);
}

void HotspotDialog::onClick(gui::IGUIElement* button) {
    if (button == create) {
        createTheHotspot();
    } else if (button == hotspotCancel) {
        showPage(false);
    } else if (button == createHotspot) {
        // A disabled button sends no click; a posted one is refused all the same.
        if (createHotspot->isEnabled()) showPage(true);
    } else if (button == connectExisting) {
        wifi.gotoWifiSettings();
        end(JOIN_EXISTING);
    } else if (button == choiceCancel) {
        end(CANCELLED);
    }
}

void HotspotDialog::drawFrame() {
    IrrlichtDevice* device = context->getIrrlichtDevice();
    video::IVideoDriver* driver = device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, video::SColor(255, 128, 128, 128));
    PanelManager* panels = context->panelManager();
    if (panels) panels->Render();
    device->getGUIEnvironment()->drawAll();
    if (panels) panels->RenderAfterGUI();
    if (context->inputSystem()) context->inputSystem()->render();
    driver->endScene();
}

bool HotspotDialog::step() {
    if (ended) return false;
    if (!context->getIrrlichtDevice()->run()) {
        end(CANCELLED);
        return false;
    }
    placeWindows();
    EventReceiver* events = context->getEventReceiver();
    while (!ended && events && events->isEventAvailable()) {
        const SEvent event = events->popEvent();
        if (context->panelManager()) context->panelManager()->processEvent(event);
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED)
            onClick(event.GUIEvent.Caller);
    }
    if (ended) return false;
    if (context->yieldAndUpdate() != 0) {
        end(CANCELLED);
        return false;
    }
    drawFrame();
    return true;
}

int HotspotDialog::run() {
    while (step()) {
    }
    return result;
}

int runHotspotSetup(Context* context) {
    if (!context || !context->getIrrlichtDevice() || !context->wifiControl()) return HotspotDialog::CANCELLED;
    HotspotDialog dialog(context, *context->wifiControl());
    return dialog.run();
}
