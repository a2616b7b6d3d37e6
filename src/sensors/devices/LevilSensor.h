// A Levil AHRS on a serial line, sending its attitude as "$RPYL" sentences:
// roll, pitch and heading, the direction and size of the acceleration, the
// turn rate, a status and one value more. No checksum, so the sensor cannot
// vouch for its data: while valid sentences arrive every type is MAYBE_WRONG.
// Polled once per frame on the main thread; never blocks.
#pragma once

#include <string>
#include <vector>

#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/devices/ASerialReceiver.h"
#include "sensors/wire/LevilOutputParser.h"

class LevilSensor : public ASerialReceiver {
public:
    // The clock stamps the records and times the lost-data test (the program clock when none is given).
    LevilSensor(const std::string& path, int bufferSize, int timeoutMs, int baudRate, MilliClock clock = nullptr);

    // Reads what the line holds; true when a valid sentence completed in it.
    bool Update() override;
    ISensorData* getData(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
    // WRONG before the first valid sentence and once none came for the
    // time-out; else MAYBE_WRONG. Bytes that form no valid sentence (noise, a
    // wrong baud rate, sentences whose status marks them invalid) do not
    // count: with them the records would stand as live at their last values.
    WarningLevel getWarning(ISensorData::Type type) override;
    std::string getSensorDetails() override;

    // The port is open and a valid sentence arrived within the time-out.
    bool isConnected() const;

    // The types in the order the sensor set-up lists them.
    static std::vector<ISensorData::Type> supportedTypes();

private:
    // Takes the last complete sentence when it is a valid "$RPYL" one,
    // stamped with the time of this read.
    bool takeSentence(uint32_t readMs);

    Attitude_Data attitudeData;
    Acceleration_Data accelerationData;
    Heading_Data headingData;
    TurnRate_Data turnRateData;
    uint32_t lastSentenceMs = 0;
    bool sentenceTaken = false;
    LevilOutputParser parser;
};
