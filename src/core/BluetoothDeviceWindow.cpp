#include "core/BluetoothDeviceWindow.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/InputSystem.h"
#include "panels/Skin.h"
#include "util/IniFile.h"

#include <irrlicht.h>

using namespace irr;

BluetoothDeviceWindow::BluetoothDeviceWindow(Context* context, IniFile* extConfig, ISensorManagerHost* host)
    : contextHost(context), host(host ? host : &contextHost), extConfig(extConfig) {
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
    initFromExtConfig(*extConfig, devices, list);
}

BluetoothDeviceWindow::~BluetoothDeviceWindow() {
    gui.reset();
    window->remove();
}

gui::IGUIElement* BluetoothDeviceWindow::getElement(const std::string& id) const { return gui->getElement(id); }

void BluetoothDeviceWindow::processEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return;
    gui->Update(event.GUIEvent);
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller == getElement("bdiscovery")) {
        runBluetoothDiscovery(*host, devices, list);
    } else if (caller == getElement("bok")) {
        // The connect blocks the loop; this frame is all the pilot sees meanwhile.
        host->showState(L"Please wait...");
        BluetoothDevice chosen("", "");
        if (runBTConnectionCheck(*host, chosen, devices, list)) {
            storeExtConfig(*extConfig, devices, list);
            connected = true;
            open = false;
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
