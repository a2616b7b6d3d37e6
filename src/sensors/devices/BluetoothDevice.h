// The devices a raw data source can open: the interface, and the Bluetooth
// serial device that an external GPS receiver is.
#pragma once

#include <string>
#include <utility>

class IDeviceDescriptor {
public:
    // The kind of device.
    virtual int getType() const = 0;
    virtual ~IDeviceDescriptor() {}
};

// A Bluetooth serial (RFCOMM) device: its name and its address, the latter in
// the form the platform's discovery gives and RFCommSocket::connectSocket takes.
class BluetoothDevice : public IDeviceDescriptor {
public:
    static constexpr int kType = 0;

    BluetoothDevice(std::string name, std::string address) : name(std::move(name)), address(std::move(address)) {}
    int getType() const override { return kType; }

    std::string name;
    std::string address;
};
