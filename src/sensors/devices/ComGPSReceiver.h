// A GPS receiver that sends NMEA 0183 sentences over a serial line: the fix as
// GPS, position, altitude, heading (the ground track), ground speed, and the
// derivatives of track and altitude as turn rate and vertical speed. Polled
// once per frame on the main thread; never blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/devices/ASerialReceiver.h"
#include "sensors/wire/NMEA_Parser.h"
#include "util/SampleList.h"

class ComGPSReceiver : public ASerialReceiver {
public:
    // Sentences without a fix are taken after this long without one with a fix.
    static constexpr int PARSER_TIMEOUT_MS = 5000;

    // The derivatives are formed over samples at least 1 / sampleRate seconds
    // apart, sampleWindow seconds of them kept (3 x window x rate samples).
    // The clock times the lost-data test (the program clock when none is given).
    ComGPSReceiver(const std::string& portName, int bufferSize, int timeoutMs, int baudRate, double sampleWindow,
                   double sampleRate, MilliClock clock = nullptr);
    ComGPSReceiver(const ComGPSReceiver&) = delete;
    ComGPSReceiver& operator=(const ComGPSReceiver&) = delete;

    // Reads what the line holds; true when at least one sentence was taken.
    bool Update() override;
    ISensorData* getData(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes(); }
    // WRONG while the port is closed or nothing was taken for the time-out;
    // otherwise what the fix's quality allows for the type.
    WarningLevel getWarning(ISensorData::Type type) override;

    // The port is open and a sentence was taken within the time-out.
    bool isConnected() const;

    // The types in the order the sensor set-up lists them.
    static std::vector<ISensorData::Type> supportedTypes();

private:
    using Samples = SampleList<double>;

    // A value over time and its change per second. A sample is taken only
    // while the fix holds the value and its time. A receiver sends track and
    // altitude in different sentences of one fix: within one time of day the
    // value of the fix's last sentence stands. After a gap, and when the
    // time of day runs back (midnight, a receiver restart, a recording that
    // jumps), the series starts afresh with the sample as its first: a rate
    // between values on both sides of a gap, or across the jump, would be
    // made up (a track of 17 degrees from a stationary fix against 221 in
    // motion reads as a turn of 300 degrees per second).
    class Series {
    public:
        Series(double window, double spacing, bool angle);
        void take(bool held, double value, double t);
        // The newest rate and its time stamp (ms); from each fresh start 0 at 0
        // until two samples in a row.
        double rate() const { return samples->getDerivativeList()->getNewestValue(); }
        uint32_t rateStamp() const;

    private:
        void start(double value, double t);

        double window, spacing;
        bool angle;
        bool running = false;
        std::unique_ptr<Samples> samples;
    };

    void takeFix();

    GPS_Data gpsData;
    Altitude_Data altitudeData;
    Heading_Data headingData;
    Position_Data positionData;
    GroundSpeed_Data groundSpeedData;
    TurnRate_Data turnRateData;
    VerticalSpeed_Data verticalSpeedData;
    NMEA_Parser parser;
    uint32_t lastReceiveMs;
    Series altitudeSeries;
    Series trackSeries;
};
