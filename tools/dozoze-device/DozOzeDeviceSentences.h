// What the Dozoze stand-in says about a moment of the demo flight: the
// device's own "PFBX" sentence (pitch, roll, heading split into whole
// degrees and the rest, altitude, vertical speed, QNH, airspeed and the
// acceleration along the flight path) and a satellite fix as GGA and RMC.
#pragma once

#include <ctime>
#include <string>

#include "gdl90-flight/FlightState.h"

// The QNH the stand-in reports (hPa).
constexpr double kDozOzeDeviceQnh = 1013.25;

std::string dozOzePfbx(const FlightState& state, double qnh = kDozOzeDeviceQnh, double accelerationG = 0.0);
// GGA then RMC, each "$...*hh\r\n", at the UTC time `utc` plus `milliseconds`.
std::string dozOzeFix(const FlightState& state, std::time_t utc, int milliseconds = 0);

// The lines of a received byte stream: complete lines come out without
// their line end; the unfinished rest stays for the next call.
class LineSplitter {
public:
    template <class Sink>
    void feed(const char* bytes, size_t count, Sink sink) {
        for (size_t i = 0; i < count; ++i) {
            const char c = bytes[i];
            if (c == '\n') {
                if (!pending.empty() && pending.back() == '\r') pending.pop_back();
                sink(pending);
                pending.clear();
            } else if (pending.size() < 4096) {
                pending += c;
            }
        }
    }

private:
    std::string pending;
};
