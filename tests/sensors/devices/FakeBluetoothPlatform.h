// A Bluetooth platform for tests: its search gives a chosen result and
// devices, its RFCOMM streams lead to one FakeComSocket (which connects,
// fails or blocks as told). Set as the platform in use while it lives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeComSocket.h"
#include "sensors/devices/IBluetoothPlatform.h"

class FakeBluetoothPlatform : public IBluetoothPlatform {
public:
    FakeBluetoothPlatform() { setBluetoothPlatformForTesting(this); }
    ~FakeBluetoothPlatform() override { setBluetoothPlatformForTesting(nullptr); }
    FakeBluetoothPlatform(const FakeBluetoothPlatform&) = delete;
    FakeBluetoothPlatform& operator=(const FakeBluetoothPlatform&) = delete;

    int result = SEARCHED;
    std::vector<BluetoothDevice> found;
    int searches = 0;
    int streams = 0;
    // Runs as each search starts.
    std::function<void()> onSearch;
    // Where every stream's calls go.
    FakeComSocket link;

    int discover(std::vector<BluetoothDevice>& devices) override {
        ++searches;
        if (onSearch) onSearch();
        devices.insert(devices.end(), found.begin(), found.end());
        return result;
    }
    std::unique_ptr<IComSocket> openRFComm() override {
        ++streams;
        return std::make_unique<Stream>(link);
    }

private:
    struct Stream : IComSocket {
        explicit Stream(FakeComSocket& link) : link(link) {}
        bool connectSocket(std::string address) override { return link.connectSocket(std::move(address)); }
        int send(const char* buffer, int length) override { return link.send(buffer, length); }
        int recv(char* buffer, int size) override { return link.recv(buffer, size); }
        int getAvailableBytes() override { return link.getAvailableBytes(); }
        void closeSocket() override { link.closeSocket(); }
        FakeComSocket& link;
    };
};
