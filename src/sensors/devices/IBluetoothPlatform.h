// What the platform offers of Bluetooth: the search for serial devices and
// RFCOMM streams to them. Linux has neither here (the search reports that
// Bluetooth is not available, and there is no stream); tests set a platform of
// their own.
#pragma once

#include <memory>
#include <vector>

#include "sensors/devices/BluetoothDevice.h"
#include "sensors/devices/IComSocket.h"

class IBluetoothPlatform {
public:
    // The results of a search.
    enum Discovery : int {
        SEARCHED = 0,       // devices holds the compatible devices found (maybe none)
        NOT_AVAILABLE = 1,  // Bluetooth is not available or switched off
        SEARCH_ERROR = 2,   // the search failed
    };

    // Appends every compatible device found; blocks for the length of the search.
    virtual int discover(std::vector<BluetoothDevice>& devices) = 0;
    // A new, unconnected RFCOMM stream (its connectSocket takes a device
    // address); null where the platform has none.
    virtual std::unique_ptr<IComSocket> openRFComm() = 0;
    virtual ~IBluetoothPlatform() {}
};

// The platform in use: the one of this system unless a test set its own.
IBluetoothPlatform& bluetoothPlatform();
// Tests only: the platform in use from now on (not owned); null puts this
// system's back. Set it while no Bluetooth function runs.
void setBluetoothPlatformForTesting(IBluetoothPlatform* platform);
