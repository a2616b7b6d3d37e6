// The window in which the pilot picks the external Bluetooth GPS/GNSS
// receiver: a device list, "Search", "Ok" (checks the connection) and
// "Cancel", built from "media/GUI/bluetooth.gui".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sensors/devices/Bluetooth.h"

class Context;
class GUI;
class IniFile;
namespace irr {
struct SEvent;
namespace gui { class IGUIElement; class IGUIListBox; class IGUIWindow; }
}

// The connection check of the selected device (position in the list, -1 for none).
using BluetoothConnectionCheck =
    std::function<bool(const std::vector<BluetoothDevice>& devices, int selected, std::wstring& error)>;

class BluetoothDeviceWindow {
public:
    // Shows the window with the device stored in extConfig listed and selected.
    BluetoothDeviceWindow(Context* context, IniFile* extConfig,
                          const BluetoothConnectionCheck& check = runBTConnectionCheck);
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
    void fillList();

    Context* context;
    IniFile* extConfig;
    BluetoothConnectionCheck check;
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
