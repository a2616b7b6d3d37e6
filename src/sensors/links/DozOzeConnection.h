// The Dozoze device's connection thread: it keeps a TCP connection to the
// device (an attempt every 2 s while there is none, the first at once; the
// connection dropped after 4 s without received bytes), sends the autopilot
// sentences the sensor hands over, and turns the device's text (satellite
// fixes and its own sentence, DozOzeParser) into records: the heading
// anchored to the ground track of the last fix, the turn rate derived from
// the heading and smoothed (its weight halving every 0.5 s). The rate is the
// heading's change over the time between the two device sentences, so a fix
// that arrives in a chunk of its own does not shorten it; after a new
// connection or a gap the rate starts again rather than spanning the outage.
//
// One pass (`pass`) is the thread's loop step; DozOzeConnectMain runs passes
// with the configured sleep between them until the stop flag is seen. Tests
// run passes themselves on stepped clocks. Only the state's members are
// touched under its mutex; parsing and deriving work on the thread's own
// working table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sensors/links/DozOzeData.h"
#include "sensors/links/DozOzeParser.h"
#include "sensors/links/RecordGate.h"
#include "sensors/wire/NMEA_Parser.h"

class ISocket;

class DozOzeConnection {
public:
    static constexpr double kRetrySeconds = 2.0;
    static constexpr double kSilenceSeconds = 4.0;
    static constexpr size_t kReceiveBufferSize = 65536;
    // A turn-rate step this soon after the last one (or after the last
    // received bytes) is skipped: it would divide by (almost) nothing.
    static constexpr double kMinimumStepSeconds = 0.001;
    // Device headings further apart than this give no rate between them.
    static constexpr double kRateGapSeconds = kSilenceSeconds;

    explicit DozOzeConnection(DozOzeConnectState* state);
    ~DozOzeConnection();
    DozOzeConnection(const DozOzeConnection&) = delete;
    DozOzeConnection& operator=(const DozOzeConnection&) = delete;

    // One pass without its sleep: the exchange with the state, then sending
    // and receiving, or a connection attempt when one is due. True when the
    // stop flag was set at its start.
    bool pass();
    // Bytes from the device at `now` (seconds), as a pass feeds them.
    void feed(const unsigned char* bytes, size_t count, double now);

    bool isConnected() const { return socket != nullptr; }
    const DozOzeData& working() const { return *table; }
    double filteredTurnRate() const { return turnRate; }

private:
    void deriveDeviceValues(double now);
    void takeFix();
    void tryConnect(double now);
    void restartRate();
    // Marks the type refused or not; true when it is not.
    bool refuse(ISensorData::Type type, bool refused);

    DozOzeConnectState* state;
    const DozOzeLinkSettings& link;
    std::unique_ptr<ISocket> socket;
    DozOzeParser deviceParser;
    NMEA_Parser parser;
    RecordGate gate;
    std::unique_ptr<DozOzeData> table;
    std::unique_ptr<DozOzeSentenceSet> taken;
    std::vector<unsigned char> buffer;
    bool attempted = false;
    double lastAttempt = 0.0;
    double lastReceived = 0.0;
    double headingAtFix = 0.0; // degrees
    double trackAtFix = 0.0;   // degrees
    double previousHeading = 0.0; // degrees
    double previousHeadingTime = 0.0; // seconds
    bool headingSeen = false;
    bool filterStarted = false;
    double filterTime = 0.0;
    double turnRate = 0.0; // degrees per second
};

// The thread body; returns once the stop flag is set.
void DozOzeConnectMain(DozOzeConnectState* state);
