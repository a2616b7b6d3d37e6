// What both serial receiver sensors share: the serial device, opened once at
// construction with reads that return at once, the receive buffer, the clock
// and time-out by which data counts as lost, and the new-data flag. A device
// that does not open is never tried again; the sensor then reports its data
// as lost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sensors/manager/ISensor.h"
#include "util/MilliClock.h"
#include "util/RS232.h"
#include "util/mathUtils.h"

class ASerialReceiver : public ISensor {
public:
    // Most bytes one read takes. A larger buffer size is cut to this and a
    // negative one (a damaged settings section) reads as 0, so neither can
    // fail the start-up; with 0 nothing is ever read.
    static constexpr int MAX_BUFFER_SIZE = 1 << 20;

    std::string getName() override { return namePrefix + path; }
    bool lastTimeUpdated(ISensorData::Type) override { return newData; }
    bool isDataTypeSupported(ISensorData::Type type) override { return getData(type) != nullptr; }
    bool isUsableForAutomaticLogging() const override { return true; }

protected:
    // The clock: the program clock when none is given.
    ASerialReceiver(std::string namePrefix, const std::string& path, int bufferSize, int timeoutMs, int baudRate,
                    MilliClock clock);

    // Clears the new-data flag, then reads what the line holds: the bytes
    // read (in bytes()), less than 1 for a closed port, nothing or a read error.
    int readLine();
    const unsigned char* bytes() const { return buffer.data(); }
    bool isOpen() const { return open; }
    // The port is open and the stamp lies within the time-out.
    bool isCurrent(uint32_t stampMs) const { return open && TimeDiff(clock(), stampMs) < timeoutMs; }

    MilliClock clock;
    bool newData = false;

private:
    std::string namePrefix;
    std::string path;
    std::vector<unsigned char> buffer;
    int timeoutMs;
    RS232 port;
    bool open = false;
};
