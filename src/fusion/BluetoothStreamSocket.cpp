#include "fusion/BluetoothStreamSocket.h"

namespace {
class NoBluetoothLink : public IStreamSocket {
public:
    int tryConnectSocket(const std::string&) override { return 3; }
    int recv(char*, int) override { return 0; }
    void closeSocket() override {}
};
} // namespace

std::unique_ptr<IStreamSocket> createBluetoothStreamSocket() { return std::make_unique<NoBluetoothLink>(); }
