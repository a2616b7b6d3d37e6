// The Bluetooth serial (RFCOMM) stream to a device, addressed by the device
// address. It never connects where the platform has no RFCOMM streams (Linux).
#pragma once

#include <memory>

#include "sensors/devices/IComSocket.h"

class RFCommSocket : public IComSocket {
public:
    // Takes a stream from the platform in use (bluetoothPlatform()).
    RFCommSocket();
    ~RFCommSocket() override;
    RFCommSocket(const RFCommSocket&) = delete;
    RFCommSocket& operator=(const RFCommSocket&) = delete;

    bool connectSocket(std::string address) override;
    int send(const char* buffer, int length) override;
    int recv(char* buffer, int size) override;
    int getAvailableBytes() override;
    void closeSocket() override;
    void* getPlatformDependentInformation() override;

private:
    std::unique_ptr<IComSocket> stream;
};
