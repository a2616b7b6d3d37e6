// The set-up of an external Bluetooth GPS/GNSS receiver: the search, the
// chosen device in the external sensor settings ("btDevice", "btAddress")
// and the connection check, over a device list whose entry i is item i of
// the dialog's list box. Messages go to the pilot in message boxes; on Linux
// the search reports that Bluetooth is not available and no check succeeds.
#pragma once

#include <string>
#include <vector>

#include "sensors/devices/BluetoothDevice.h"

class IniFile;
class ISensorManagerHost;
namespace irr { namespace gui { class IGUIListBox; } }

// The search of the platform in use: appends what it finds to the list; one
// of IBluetoothPlatform's Discovery results.
int BluetoothDiscovery(std::vector<BluetoothDevice>* devices);

// The list box's text of an entry: "name | address".
std::wstring bluetoothItemText(const BluetoothDevice& device);

// The stored device as the one entry, listed and selected; nothing when no
// device is stored. Expects an empty list and list box.
void initFromExtConfig(const IniFile& settings, std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list);
// The selected entry as the chosen device, in memory (the caller saves);
// nothing without a selection.
void storeExtConfig(IniFile& settings, const std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list);
// Shows the waiting screen, then searches anew: the list and list box hold
// what was found, the first selected, or the pilot is told why there is nothing.
void runBluetoothDiscovery(ISensorManagerHost& host, std::vector<BluetoothDevice>& devices,
                           irr::gui::IGUIListBox* list);
// Opens and closes a connection to the selected entry. True when it opened;
// device is then a copy of the entry. Otherwise the pilot is told.
bool runBTConnectionCheck(ISensorManagerHost& host, BluetoothDevice& device,
                          const std::vector<BluetoothDevice>& devices, irr::gui::IGUIListBox* list);
