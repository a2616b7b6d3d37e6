// The external Bluetooth GPS/GNSS receiver: the device list, the chosen
// device in the external sensor settings ("btDevice", "btAddress"), discovery
// and the connection check. Linux has no Bluetooth serial link here:
// discovery finds nothing and connecting fails.
#pragma once

#include <string>
#include <vector>

class IniFile;

struct BluetoothDevice {
    BluetoothDevice(std::string name, std::string address) : name(std::move(name)), address(std::move(address)) {}
    std::string name;
    std::string address;
};

// Puts the stored device into the list; its position, -1 when none is stored.
int initFromExtConfig(const IniFile& extConfig, std::vector<BluetoothDevice>& devices);
// Writes the device as the chosen one (in memory; the caller saves).
void storeExtConfig(IniFile& extConfig, const BluetoothDevice& device);
// The devices in reach.
std::vector<BluetoothDevice> runBluetoothDiscovery();
// Connects to the selected device (position in the list, -1 for none): true
// on success, otherwise false with the text for the pilot.
bool runBTConnectionCheck(const std::vector<BluetoothDevice>& devices, int selected, std::wstring& error);
