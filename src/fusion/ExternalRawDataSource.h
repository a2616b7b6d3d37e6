// An external satellite receiver that sends NMEA 0183 over a serial Bluetooth
// link. It keeps the link up (an attempt per second while down, a silence
// time-out with a grace of 10 s after the link came up), feeds every byte to
// an NMEA parser and keeps the newest fix, which survives a dropped link. It
// offers a fix and nothing else. Used by the fusion thread alone.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "fusion/IRawSource.h"
#include "fusion/IStreamSocket.h"

class IDeviceDescriptor;
class NMEA_Parser;

class ExternalRawDataSource : public IRawSource {
public:
    // The device must be a Bluetooth device (BluetoothDevice); any other
    // descriptor, or none, gives a source that never connects and reports
    // itself incompatible. The receive buffer's size in bytes, the silence
    // time-out and the parser's hold time in milliseconds. Without a socket it
    // makes the platform's Bluetooth serial socket behind a connection thread
    // (ConcurrentComSocket over RFCommSocket), which on Linux never connects.
    ExternalRawDataSource(const IDeviceDescriptor* device, ThreadInfo* thread, int receiveBufferSize, int timeoutMs,
                          int holdTimeMs, std::unique_ptr<IStreamSocket> socket = nullptr);
    ~ExternalRawDataSource() override;

    // Link upkeep and reading, then the lock.
    bool receiveAndLockData(ThreadInfo* thread, unsigned int nowMs) override;
    void unLock() override { mutex.unlock(); }
    // False only when the link timed out before any fix came.
    bool getCompatibility() override { return compatibility != 1; }
    bool getAcc(irr::core::vector3d<double>&) override { return false; }
    bool getGyro(irr::core::vector3d<double>&) override { return false; }
    bool getMag(irr::core::vector3d<double>&) override { return false; }
    bool getUnCalibratedMag(irr::core::vector3d<double>&) override { return false; }
    bool getGPS(GPS_Data& out) override;
    bool getIntegratedMatrix(Matrix3x3&) override { return false; }
    bool getDeltaMatrix(Matrix3x3&, double&, double&) override { return false; }
    std::string getRawNMEA() override { return rawNMEA; }
    void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3&) override {}
    void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
    void setMagCalibration(ThreadInfo*, double, double, double) override {}
    void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
    bool receiveUnCorrectedAcc(ThreadInfo*, irr::core::vector3d<double>&) override { return false; }
    bool getConnectivity() override { return linkState == LINK_UP; }
    std::string getName() override { return name; }

    // 0 never tried, 1 connected, 2 down.
    enum LinkState { NEVER_TRIED = 0, LINK_UP = 1, LINK_DOWN = 2 };
    int getLinkState() const { return linkState; }

private:
    void attemptConnection(unsigned int nowMs);
    void readAndParse(unsigned int nowMs);

    std::unique_ptr<IStreamSocket> socket;
    bool supported;
    int timeoutMs;
    std::vector<char> receiveBuffer;
    int linkState = NEVER_TRIED;
    int retryIntervalMs = 1000;
    unsigned int connectedAt = 0;
    unsigned int lastData = 0;
    unsigned int lastAttempt;
    std::string address;
    std::string name;
    std::unique_ptr<NMEA_Parser> parser;
    std::mutex mutex;
    // 2 not yet known, 0 a fix was parsed, 1 the link timed out before any fix.
    int compatibility = 2;
    std::string rawNMEA;
    GPS_Data gps;
    bool gpsAvail = false;
};
