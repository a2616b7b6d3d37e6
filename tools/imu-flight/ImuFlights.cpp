#include "imu-flight/ImuFlights.h"

#include <cmath>
#include <stdexcept>

#include "util/angles.h"
#include "util/units.h"

namespace {
ImuSegment air(double duration, double knots, double fpm = 0.0, double turnDps = 0.0) {
    ImuSegment s;
    s.duration = duration;
    s.speedKnots = knots;
    s.verticalFpm = fpm;
    s.turnRateDps = turnDps;
    return s;
}

ImuSegment ground(double duration, double knots, double turnDps = 0.0, double ramp = 3.0) {
    ImuSegment s = air(duration, knots, 0.0, turnDps);
    s.onGround = true;
    s.ramp = ramp;
    return s;
}

ImuSegment slip(double duration, double knots, double bankDeg, double yawDeg) {
    ImuSegment s = air(duration, knots);
    s.slipBankDeg = bankDeg;
    s.slipYawDeg = yawDeg;
    return s;
}

// The circuit: each 90-degree turn at 3 degrees per second is ramped in and
// out alike, legs of equal length face each other, the climb and the
// descent cancel: it closes in position, altitude, heading and state.
std::vector<ImuSegment> circuit() {
    const double v = 90.0;
    return {air(10, v),       air(20, v, 500),    air(10, v),         air(30, v, 0, 3.0), air(8, v),
            slip(9, v, 8, 6), air(8, v),          air(30, v, 0, 3.0), air(15, v),         air(20, v, -500),
            air(15, v),       air(30, v, 0, 3.0), air(25, v),         air(30, v, 0, 3.0), air(10, v)};
}
} // namespace

double turnRateForBank(double bankDeg, double speedKnots) {
    return 9.81 * std::tan(bankDeg * kRadiansPerDegree) / (speedKnots * kMetresPerSecondPerKnot) * kDegreesPerRadian;
}

std::vector<std::string> imuFlightNames() { return {"demo", "rest-takeoff", "rest-level", "turns", "drift", "ten-minutes"}; }

ImuFlight imuFlightByName(const std::string& name) {
    ImuFlight f;
    if (name == "demo") {
        f.segments = circuit();
        f.startAltitudeM = 900.0;
    } else if (name == "ten-minutes") {
        for (int i = 0; i < 3; ++i)
            for (const ImuSegment& s : circuit()) f.segments.push_back(s);
        f.startAltitudeM = 900.0;
    } else if (name == "rest-takeoff") {
        ImuSegment roll = ground(15, 65, 0.0, 15.0);
        ImuSegment climb = air(10, 70, 700);
        climb.ramp = 4.0;
        f.segments = {ground(25, 0), ground(4, 12, 0, 3), ground(8, 12, 10.0), ground(4, 12), roll, climb};
        f.startTrackDeg = 260.0;
        f.startAltitudeM = 580.0;
    } else if (name == "rest-level") {
        ImuSegment roll = ground(15, 65, 0.0, 15.0);
        ImuSegment climb = air(10, 70, 700);
        climb.ramp = 4.0;
        f.segments = {ground(25, 0), ground(4, 12), roll, climb, air(40, 80)};
        f.startTrackDeg = 260.0;
        f.startAltitudeM = 580.0;
    } else if (name == "turns") {
        const double v = 100.0;
        ImuSegment outage = air(10, v);
        outage.gpsOutage = true;
        f.segments = {air(5, v),        air(10, v, 0, turnRateForBank(15, v)),
                      air(5, v),        air(10, v, 0, -turnRateForBank(30, v)),
                      air(5, v),        air(8, v, 0, turnRateForBank(45, v)),
                      air(5, v),        slip(8, v, 10, 8),
                      air(4, v),        air(8, v, 1000),
                      air(8, v, -1000), outage,
                      air(4, v)};
        f.startTrackDeg = 90.0;
        f.startAltitudeM = 1200.0;
    } else if (name == "drift") {
        const double v = 95.0;
        f.segments = {air(40, v), air(10, v, 0, 2.0), air(40, v), air(10, v, 0, -2.0), air(50, v)};
        f.startTrackDeg = 30.0;
        f.startAltitudeM = 1000.0;
    } else {
        throw std::invalid_argument("unknown flight: " + name);
    }
    return f;
}
