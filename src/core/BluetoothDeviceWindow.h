// The window in which the pilot picks the external Bluetooth GPS/GNSS
// receiver: a device list, "Search", "Ok" (checks the connection) and
// "Cancel", built from "media/GUI/bluetooth.gui".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ContextSensorManagerHost.h"
#include "sensors/devices/Bluetooth.h"

class Context;
class GUI;
class IniFile;
namespace irr {
struct SEvent;
namespace gui { class IGUIElement; class IGUIListBox; class IGUIWindow; }
}

class BluetoothDeviceWindow {
public:
    // Shows the window with the device stored in extConfig listed and selected.
    // The search's and the check's waiting screens and message boxes go
    // through host; null: the context's.
    BluetoothDeviceWindow(Context* context, IniFile* extConfig, ISensorManagerHost* host = nullptr);
    ~BluetoothDeviceWindow();
    BluetoothDeviceWindow(const BluetoothDeviceWindow&) = delete;
    BluetoothDeviceWindow& operator=(const BluetoothDeviceWindow&) = delete;

    void processEvent(const irr::SEvent& event);
    bool isOpen() const { return open; }
    // A device passed the check and is stored in extConfig (in memory).
    bool isConnected() const { return connected; }
    void close() { open = false; }

    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIListBox* getList() const { return list; }
    irr::gui::IGUIElement* getElement(const std::string& id) const;

private:
    ContextSensorManagerHost contextHost;
    ISensorManagerHost* host;
    IniFile* extConfig;
    irr::gui::IGUIWindow* window = nullptr;
    std::unique_ptr<GUI> gui;
    irr::gui::IGUIListBox* list = nullptr;
    std::vector<BluetoothDevice> devices;
    bool open = true;
    bool connected = false;
};

// Runs the window in a frame loop of its own until the pilot leaves it. True
// when a device passed the connection check; Cancel, a screen change or a
// stopped device give false and leave extConfig as it was.
bool runBluetoothDeviceWindow(Context* context, IniFile* extConfig);
