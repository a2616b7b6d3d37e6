#include "sensors/devices/IBluetoothPlatform.h"

#include <atomic>

namespace {

// Linux: the program reaches no Bluetooth serial link.
class LinuxBluetoothPlatform : public IBluetoothPlatform {
public:
    int discover(std::vector<BluetoothDevice>&) override { return NOT_AVAILABLE; }
    std::unique_ptr<IComSocket> openRFComm() override { return nullptr; }
};

LinuxBluetoothPlatform linuxPlatform;
// A connection source on the fusion thread may ask for a stream while the
// main thread searches.
std::atomic<IBluetoothPlatform*> testPlatform{nullptr};

}  // namespace

IBluetoothPlatform& bluetoothPlatform() {
    IBluetoothPlatform* platform = testPlatform.load();
    return platform ? *platform : linuxPlatform;
}

void setBluetoothPlatformForTesting(IBluetoothPlatform* platform) { testPlatform = platform; }
