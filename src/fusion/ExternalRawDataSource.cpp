#include "fusion/ExternalRawDataSource.h"

#include "fusion/BluetoothStreamSocket.h"
#include "fusion/FusionClock.h"
#include "sensors/devices/Bluetooth.h"
#include "sensors/wire/NMEA_Parser.h"
#include "util/mathUtils.h"

ExternalRawDataSource::ExternalRawDataSource(const BluetoothDevice& device, ThreadInfo*, int receiveBufferSize,
                                             int timeoutMs, int holdTimeMs, std::unique_ptr<IStreamSocket> socket)
    : socket(socket ? std::move(socket) : createBluetoothStreamSocket()),
      timeoutMs(timeoutMs),
      receiveBuffer(receiveBufferSize > 0 ? receiveBufferSize : 1),
      lastAttempt(FusionClock::getMilliSecs()),
      address(device.address),
      name("Bluetooth device: " + device.name + " | " + device.address),
      parser(std::make_unique<NMEA_Parser>(NMEA_Parser::TALKER_ANY, holdTimeMs, FusionClock::getSecs)) {}

ExternalRawDataSource::~ExternalRawDataSource() { socket->closeSocket(); }

bool ExternalRawDataSource::receiveAndLockData(ThreadInfo*, unsigned int nowMs) {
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
