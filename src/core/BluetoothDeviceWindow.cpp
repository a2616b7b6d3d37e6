#include "core/BluetoothDeviceWindow.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/InputSystem.h"
#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

using namespace irr;

BluetoothDeviceWindow::BluetoothDeviceWindow(Context* context, IniFile* extConfig,
                                             const BluetoothConnectionCheck& check)
    : context(context), extConfig(extConfig), check(check) {
    IrrlichtDevice* device = context->getIrrlichtDevice();
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), context->getPath("media/GUI/bluetooth.gui"), layout);
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    window = addWindowForRatio(environment, &layout, core::recti(0, 0, screen.Width, screen.Height), true, nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    const core::recti inside(core::vector2di(0, 0), window->getRelativePosition().getSize());
    gui = std::make_unique<GUI>(environment, &layout, inside, window, false);
    list = static_cast<gui::IGUIListBox*>(gui->getElement("lbtList"));
    if (list) list->setItemHeight(context->getRecommendedButtonHeight());
    const int stored = initFromExtConfig(*extConfig, devices);
    fillList();
    if (list) list->setSelected(stored);
}

BluetoothDeviceWindow::~BluetoothDeviceWindow() {
    gui.reset();
    window->remove();
}

gui::IGUIElement* BluetoothDeviceWindow::getElement(const std::string& id) const { return gui->getElement(id); }

void BluetoothDeviceWindow::fillList() {
    if (!list) return;
    list->clear();
    for (const BluetoothDevice& d : devices)
        list->addItem(convertUtf8ToWString(d.name + " (" + d.address + ")").c_str());
}

void BluetoothDeviceWindow::processEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return;
    gui->Update(event.GUIEvent);
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller == getElement("bdiscovery")) {
        devices = runBluetoothDiscovery();
        fillList();
    } else if (caller == getElement("bok")) {
        showState(context->getIrrlichtDevice(), L"Please wait...");
        std::wstring error;
        const int selected = list ? list->getSelected() : -1;
        const bool listed = selected >= 0 && selected < static_cast<int>(devices.size());
        if (check(devices, selected, error) && listed) {
            storeExtConfig(*extConfig, devices[selected]);
            connected = true;
            open = false;
        } else {
            new CMBox(context->getIrrlichtDevice(), error, 0.5f, 0.5f, L"OK", nullptr, -1, -1, true,
                      gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        }
    } else if (caller == getElement("bcancel")) {
        open = false;
    }
}

bool runBluetoothDeviceWindow(Context* context, IniFile* extConfig) {
    IrrlichtDevice* device = context->getIrrlichtDevice();
    video::IVideoDriver* driver = device->getVideoDriver();
    BluetoothDeviceWindow window(context, extConfig);
    const video::SColor background = context->skin() ? context->skin()->getColor("bg") : video::SColor(255, 128, 128, 128);
    while (window.isOpen() && device->run()) {
        EventReceiver* events = context->getEventReceiver();
        if (events && events->isEventAvailable()) {
            window.processEvent(events->popEvent());
            continue;
        }
        if (context->yieldAndUpdate() != 0) break;
        beginSceneClearColorAndDepth(driver, background);
        device->getGUIEnvironment()->drawAll();
        if (context->inputSystem()) context->inputSystem()->render();
        driver->endScene();
    }
    return window.isConnected();
}
