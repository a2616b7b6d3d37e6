#include "sensors/devices/Bluetooth.h"

#include "util/IniFile.h"

int initFromExtConfig(const IniFile& extConfig, std::vector<BluetoothDevice>& devices) {
    const std::string& address = extConfig.get("", "btAddress");
    if (address.empty()) return -1;
    devices.emplace_back(extConfig.get("", "btDevice"), address);
    return static_cast<int>(devices.size()) - 1;
}

void storeExtConfig(IniFile& extConfig, const BluetoothDevice& device) {
    extConfig.set("", "btDevice", device.name);
    extConfig.set("", "btAddress", device.address);
}

std::vector<BluetoothDevice> runBluetoothDiscovery() { return {}; }

bool runBTConnectionCheck(const std::vector<BluetoothDevice>& devices, int selected, std::wstring& error) {
    if (selected < 0 || selected >= static_cast<int>(devices.size())) {
        error = L"Error: No Bluetooth\u00AE device selected.";
        return false;
    }
    error = L"Error: Could not connect to the Bluetooth\u00AE device.";
    return false;
}
