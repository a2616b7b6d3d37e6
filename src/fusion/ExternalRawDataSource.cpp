#include "fusion/ExternalRawDataSource.h"

#include "fusion/BluetoothStreamSocket.h"
#include "fusion/FusionClock.h"
#include "sensors/devices/BluetoothDevice.h"
#include "sensors/wire/NMEA_Parser.h"
#include "util/mathUtils.h"

namespace {
const BluetoothDevice* bluetoothOf(const IDeviceDescriptor* device) {
    return device && device->getType() == BluetoothDevice::kType ? static_cast<const BluetoothDevice*>(device)
                                                                 : nullptr;
}
} // namespace

ExternalRawDataSource::ExternalRawDataSource(const IDeviceDescriptor* device, ThreadInfo*, int receiveBufferSize,
                                             int timeoutMs, int holdTimeMs, std::unique_ptr<IStreamSocket> socket)
    : socket(socket ? std::move(socket) : createBluetoothStreamSocket()),
      supported(bluetoothOf(device) != nullptr),
      timeoutMs(timeoutMs),
      receiveBuffer(receiveBufferSize > 0 ? receiveBufferSize : 1),
      lastAttempt(FusionClock::getMilliSecs()),
      parser(std::make_unique<NMEA_Parser>(NMEA_Parser::TALKER_ANY, holdTimeMs, FusionClock::getSecs)) {
    if (const BluetoothDevice* bluetooth = bluetoothOf(device)) {
        address = bluetooth->address;
        name = "Bluetooth device: " + bluetooth->name + " | " + bluetooth->address;
    } else {
        // Only Bluetooth receivers are known here: such a source stays down.
        name = "Unsupported device";
        compatibility = 1;
    }
}

ExternalRawDataSource::~ExternalRawDataSource() { socket->closeSocket(); }

bool ExternalRawDataSource::receiveAndLockData(ThreadInfo*, unsigned int nowMs) {
    if (!supported) {
        mutex.lock();
        return true;
    }
    if (linkState == NEVER_TRIED || (linkState == LINK_DOWN && TimeDiff(nowMs, lastAttempt) > retryIntervalMs))
        attemptConnection(nowMs);
    if (linkState == LINK_UP) readAndParse(nowMs);
    mutex.lock();
    return true;
}

void ExternalRawDataSource::attemptConnection(unsigned int nowMs) {
    lastAttempt = nowMs;
    switch (socket->tryConnectSocket(address)) {
    case 1:
    case 2:
        linkState = LINK_UP;
        connectedAt = lastData = nowMs;
        break;
    case 3: linkState = LINK_DOWN; break;
    case 0:
        linkState = LINK_DOWN;
        socket->closeSocket();
        break;
    default: break; // unknown answer: a source never tried tries again at its next call
    }
}

void ExternalRawDataSource::readAndParse(unsigned int nowMs) {
    const int n = socket->recv(receiveBuffer.data(), static_cast<int>(receiveBuffer.size()));
    const int count = n > static_cast<int>(receiveBuffer.size()) ? static_cast<int>(receiveBuffer.size()) : n;
    rawNMEA.assign(receiveBuffer.data(), count > 0 ? count : 0);
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            if (parser->doStep(receiveBuffer[i])) {
                gps = parser->getGPSData();
                gpsAvail = true;
                compatibility = 0;
            }
        }
        lastData = nowMs;
    }
    if (TimeDiff(nowMs, lastData) > timeoutMs && TimeDiff(nowMs, connectedAt) > timeoutMs + 10000) {
        if (compatibility == 2) compatibility = 1;
        linkState = LINK_DOWN;
        socket->closeSocket();
        lastAttempt = nowMs;
    }
}

bool ExternalRawDataSource::getGPS(GPS_Data& out) {
    out = gps;
    return gpsAvail;
}
