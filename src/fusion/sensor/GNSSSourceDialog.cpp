#include "fusion/sensor/GNSSSourceDialog.h"

#include <irrlicht.h>

#include <filesystem>

#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/devices/Bluetooth.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "util/IniFile.h"

using namespace irr;

const char* const GNSSSourceDialog::LAYOUT =
    "EleCount = 7\n"
    "Ratio = 0.95\n"
    "[E0]\nType = Text\nId = selText\nRect = 0.03125,0.03125,0.96875,0.09375\n"
    "Text = Select\\ source\\ of\\ gps\\ data:\nHAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E1]\nType = CheckBox\nId = intCheck\nRect = 0.03125,0.125,0.96875,0.1875\n"
    "Text = Internal\\ gps\\ only\nDefault = 1\nExclusiveCounterParts = btCheck\nHides = -1\nSwitches = -1\n"
    "VisibilityDomain = 0\n"
    "[E2]\nType = CheckBox\nId = btCheck\nRect = 0.03125,0.21875,0.96875,0.28125\n"
    "Text = External\\ gps\\ (via\\ bluetooth)\nDefault = 0\nExclusiveCounterParts = intCheck\nHides = 1\n"
    "Switches = -1\nVisibilityDomain = 0\n"
    "[E3]\nType = ListBox\nId = btList\nRect = 0.03125,0.3125,0.96875,0.625\nText = \nVisibilityDomain = 1\n"
    "[E4]\nType = Button\nId = discoveryBut\nRect = 0.03125,0.65625,0.96875,0.71875\n"
    "Text = Start\\ Discovery\nVisibilityDomain = 1\n"
    "[E5]\nType = Text\nId = infoText\nRect = 0.03125,0.75,0.96875,0.875\n"
    "Text = Note:\\ Internal\\ gps\\ will\\ be\\ used\\ automatically\\ as\\ soon\\ as\\ external\\ gps\\ becomes\\ "
    "unavailable.\nHAlign = Center\nVAlign = Center\nVisibilityDomain = 1\n"
    "[E6]\nType = Button\nId = okBut\nRect = 0.03125,0.90625,0.96875,0.96875\nText = Ok\nVisibilityDomain = 0\n";

const char* const GNSSSourceDialog::DEFAULT_CONFIG =
    "RS232BaudRate = 4800\nRS232Device = /dev/ttyUSB0\nbtAddress = \nbtDevice = \nmode = 0\n";

namespace {
IniFile extConfigAt(const std::string& path) {
    if (std::filesystem::exists(path)) return IniFile(path);
    IniFile defaults;
    defaults.setFromString(GNSSSourceDialog::DEFAULT_CONFIG);
    return defaults;
}
}  // namespace

GNSSSourceDialog::GNSSSourceDialog(ISensorManagerHost& host, InternalSensorFusion::GNSSSourceChoice& choice)
    : host(host), choice(choice), configPath(host.getPath("data/extSensorConfig.ini")) {
    ICommonAppContext* app = host.getAppContext();
    IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    if (!device) return;
    const IniFile config = extConfigAt(configPath);
    mode = std::atoi(config.get("", "mode").c_str());

    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    backdrop = environment->addWindow(core::recti(0, 0, w, h), false, L"", nullptr, -1);
    backdrop->setDrawTitlebar(false);
    backdrop->getCloseButton()->setVisible(false);
    backdrop->setDraggable(false);

    IniFile layout;
    layout.setFromString(LAYOUT);
    window = addWindowForRatio(environment, &layout, core::recti(5, 5, w - 5, h - 5), true, nullptr, -1);
    window->setDraggable(false);
    const core::dimension2di size = window->getRelativePosition().getSize();
    gui = std::make_unique<GUI>(environment, &layout, core::recti(10, 10, size.Width - 20, size.Height - 20), window,
                                false);
    internalBox = static_cast<gui::IGUICheckBox*>(gui->getElement("intCheck"));
    externalBox = static_cast<gui::IGUICheckBox*>(gui->getElement("btCheck"));
    list = static_cast<gui::IGUIListBox*>(gui->getElement("btList"));
    discoveryButton = gui->getElement("discoveryBut");
    okButton = gui->getElement("okBut");
    environment->setFocus(okButton);
    list->setItemHeight(app->getRecommendedButtonHeight());
    initFromExtConfig(config, devices, list);
    host.setBackButton(static_cast<gui::IGUIButton*>(okButton));
}

GNSSSourceDialog::~GNSSSourceDialog() {
    if (!window) return;
    // The back key must not press a button that is gone.
    host.setBackButton(nullptr);
    gui.reset();
    window->remove();
    backdrop->remove();
}

gui::IGUIElement* GNSSSourceDialog::getElement(const std::string& id) const {
    return gui ? gui->getElement(id) : nullptr;
}

int GNSSSourceDialog::modeOfBoxes() const {
    if (internalBox && internalBox->isChecked()) return 0;
    if (externalBox && externalBox->isChecked()) return 1;
    return 2;
}

bool GNSSSourceDialog::run() {
    if (!window) return true;
    IrrlichtDevice* device = host.getAppContext()->getIrrlichtDevice();
    bool open = true;
    while (open && device->run()) {
        SEvent event;
        while (open && host.takeEvent(event)) {
            open = !processEvent(event);
            if (screenChanged) return false;
        }
        if (!open) break;
        if (host.yieldAndUpdate() != 0) return false;
        host.drawDialogFrame();
    }
    save();
    return true;
}

bool GNSSSourceDialog::processEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return false;
    gui->Update(event.GUIEvent);
    bool closed = false;
    if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        gui::IGUIElement* caller = event.GUIEvent.Caller;
        if (caller == discoveryButton) {
            runBluetoothDiscovery(host, devices, list);
        } else if (caller == okButton) {
            if (host.yieldAndUpdate() != 0) {
                screenChanged = true;
                return true;
            }
            host.showState(L"Please wait...");
            // Ok acts on the boxes as the pilot sees them.
            mode = modeOfBoxes();
            if (mode == 1) {
                closed = runBTConnectionCheck(host, choice.device, devices, list);
                if (closed) choice.external = true;
            } else {
                choice.external = false;
                closed = true;
            }
        }
    }
    mode = modeOfBoxes();
    return closed;
}

void GNSSSourceDialog::save() {
    host.showState(L"Please wait...");
    IniFile config = extConfigAt(configPath);
    mode = modeOfBoxes();
    config.set("", "mode", std::to_string(mode));
    if (mode == 1) storeExtConfig(config, devices, list);
    if (config.save(configPath))
        choice.savedFile = configPath;
    else
        host.log("The GPS source could not be saved to " + configPath + ".\n");
}

bool runGNSSSourceDialog(ISensorManagerHost& host, InternalSensorFusion::GNSSSourceChoice& choice) {
    GNSSSourceDialog dialog(host, choice);
    return dialog.run();
}
