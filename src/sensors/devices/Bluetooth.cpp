#include "sensors/devices/Bluetooth.h"

#include "sensors/devices/IBluetoothPlatform.h"
#include "sensors/devices/RFCommSocket.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

namespace {

void tell(ISensorManagerHost& host, const std::wstring& text) { host.showMessageBox(text, 0.75f, 0.75f); }

// The entry of the list box's selection; null when nothing (or nothing listed) is selected.
const BluetoothDevice* selectedEntry(const std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list) {
    const int selected = list ? list->getSelected() : -1;
    if (selected < 0 || selected >= static_cast<int>(devices.size())) return nullptr;
    return &devices[static_cast<size_t>(selected)];
}

}  // namespace

int BluetoothDiscovery(std::vector<BluetoothDevice>* devices) { return bluetoothPlatform().discover(*devices); }

std::wstring bluetoothItemText(const BluetoothDevice& device) {
    return convertUtf8ToWString(device.name) + L" | " + convertUtf8ToWString(device.address);
}

void initFromExtConfig(const IniFile& settings, std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list) {
    const std::string& name = settings.get("", "btDevice");
    if (name.empty()) return;
    devices.emplace_back(name, settings.get("", "btAddress"));
    if (!list) return;
    list->addItem(bluetoothItemText(devices.back()).c_str());
    list->setSelected(0);
}

void storeExtConfig(IniFile& settings, const std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list) {
    const BluetoothDevice* chosen = selectedEntry(devices, list);
    if (!chosen) return;
    settings.set("", "btDevice", chosen->name);
    settings.set("", "btAddress", chosen->address);
}

void runBluetoothDiscovery(ISensorManagerHost& host, std::vector<BluetoothDevice>& devices,
                           irr::gui::IGUIListBox* list) {
    host.yieldAndUpdate();
    host.showState(L"Searching for Bluetooth\u00AE devices. Please wait...");
    devices.clear();
    if (list) list->clear();
    switch (BluetoothDiscovery(&devices)) {
    case IBluetoothPlatform::NOT_AVAILABLE:
        // A platform that says so has found nothing it could list.
        devices.clear();
        tell(host, L"Error: Bluetooth\u00AE not available or switched off.");
        return;
    case IBluetoothPlatform::SEARCH_ERROR:
        devices.clear();
        tell(host, L"Error while searching for devices.");
        return;
    default:
        break;
    }
    if (devices.empty()) {
        tell(host, L"No compatible Bluetooth\u00AE devices found.");
        return;
    }
    if (!list) return;
    for (const BluetoothDevice& device : devices) list->addItem(bluetoothItemText(device).c_str());
    list->setSelected(0);
}

bool runBTConnectionCheck(ISensorManagerHost& host, BluetoothDevice& device,
                          const std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list) {
    const BluetoothDevice* selected = selectedEntry(devices, list);
    if (!selected) {
        tell(host, L"Error: No Bluetooth\u00AE device selected.");
        return false;
    }
    RFCommSocket socket;
    const bool connected = socket.connectSocket(selected->address);
    if (connected)
        device = *selected;
    else
        tell(host, L"Error: Unable to connect to: " + bluetoothItemText(*selected));
    socket.closeSocket();
    return connected;
}
