#include "fusion/BluetoothStreamSocket.h"

#include "sensors/devices/ConcurrentComSocket.h"
#include "sensors/devices/RFCommSocket.h"

namespace {
class BluetoothStreamSocket : public IStreamSocket {
public:
    BluetoothStreamSocket()
        : link(std::make_unique<RFCommSocket>()),
          connector(std::make_unique<ConcurrentComSocket>(link.get())) {}
    // The connection thread goes first (it closes the link as it ends), then the link.
    ~BluetoothStreamSocket() override {
        connector.reset();
        link.reset();
    }
    int tryConnectSocket(const std::string& address) override { return connector->tryConnectSocket(address); }
    int recv(char* buffer, int size) override { return connector->recv(buffer, size); }
    void closeSocket() override { connector->closeSocket(); }

private:
    std::unique_ptr<RFCommSocket> link;
    std::unique_ptr<ConcurrentComSocket> connector;
};
} // namespace

std::unique_ptr<IStreamSocket> createBluetoothStreamSocket() { return std::make_unique<BluetoothStreamSocket>(); }
