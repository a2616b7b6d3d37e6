#include "xplane-flight/XPlaneFlightDatagram.h"

#include <cmath>

#include "util/airData.h"
#include "util/angles.h"
#include "util/units.h"

namespace {

constexpr double kSeaLevelPressure = 1013.25;  // hPa
constexpr double kSeaLevelTemperature = 15.0;  // degrees Celsius
constexpr double kLapseRate = 0.0065;          // degrees per metre
constexpr double kMilesPerNM = 1.150779448;    // statute miles
constexpr double kEarthRadiusNM = 3440.065;

float f(double value) { return static_cast<float>(value); }

xplane::Record record(int32_t index, std::array<float, 8> values) {
    xplane::Record r;
    r.index = index;
    r.values = values;
    return r;
}

} // namespace

namespace XPlaneFlightDatagram {

const std::array<Circler, 2>& circlers() {
    // One close to the airport above the demo flight's 3000 ft, one wider
    // and higher, the other way round.
    static const std::array<Circler, 2> list{{{47.2603, 11.3439, 2.0, 120.0, 4500.0, 0.0},
                                              {47.2800, 11.4100, 3.0, -150.0, 6000.0, 180.0}}};
    return list;
}

void positionOf(const Circler& c, double seconds, double& latitude, double& longitude) {
    const double bearing = (c.startBearing + 360.0 * seconds / c.periodSeconds) / kDegreesPerRadian;
    const double arc = c.radiusNM / kEarthRadiusNM * kDegreesPerRadian; // degrees of latitude
    latitude = c.centreLatitude + arc * std::cos(bearing);
    longitude = c.centreLongitude + arc * std::sin(bearing) / std::cos(c.centreLatitude / kDegreesPerRadian);
}

std::vector<xplane::Record> records(const FlightState& s, std::time_t utc, double seconds) {
    std::tm time{};
    gmtime_r(&utc, &time);
    // The middle of the second: a float of hours resolves a few milliseconds,
    // and the receiver truncates, so the second's start could read as the one before.
    const double hours = time.tm_hour + time.tm_min / 60.0 + (time.tm_sec + 0.5) / 3600.0;
    const double metres = s.altitudeFeet * kMetresPerFoot;
    const double pressure = calcPressureFromAltitude(metres, kSeaLevelPressure);
    const double temperature = kSeaLevelTemperature - kLapseRate * metres;
    const double ias = s.indicatedAirspeedKnots, gs = s.groundSpeedKnots;
    std::vector<xplane::Record> list{
        // Times: real, total, mission, timer, -, zulu, local, hobbs (hours).
        record(1, {0, 0, 0, 0, 0, f(hours), f(hours), 0}),
        // Speeds: indicated, equivalent, true air speed, ground speed in knots, -, the same in miles an hour.
        record(3, {f(ias), f(ias), f(ias), f(gs), 0, f(ias * kMilesPerNM), f(ias * kMilesPerNM), f(gs * kMilesPerNM)}),
        // Outside air: pressure (inches of mercury), -, temperature (degrees Celsius).
        record(6, {f(pressure / kHectopascalsPerInchOfMercury), 0, f(temperature), 0, 0, 0, 0, 0}),
        // Body rates in radians per second: pitch, roll, yaw.
        record(16, {0, 0, f(s.yawRateDegreesPerSecond / kDegreesPerRadian), 0, 0, 0, 0, 0}),
        // Pitch, roll, true and magnetic heading in degrees.
        record(17, {f(s.pitchDegrees), f(s.rollDegrees), f(s.headingDegrees), f(s.headingDegrees), 0, 0, 0, 0}),
        // Angles; the last is the sideslip, whose sign puts the ball where the
        // GDL90 and FlightGear senders put it (ball right: positive slip-skid).
        record(18, {0, 0, 0, 0, 0, 0, 0, f(-s.slipSkidDegrees)}),
        // Latitude, longitude, altitude above mean sea level in feet.
        record(20, {f(s.latitude), f(s.longitude), f(s.altitudeFeet), 0, 0, 0, 0, 0}),
        // The vertical speed in metres per second in value 4.
        record(21, {0, 0, 0, 0, f(s.verticalSpeedFpm * kMetresPerSecondPerFootPerMinute), 0, 0, 0}),
        // No localizer or glideslope tuned: both needles centred.
        record(99, {0, 0, 0, 0, 0, 0, 0, 0}),
    };
    xplane::Record lat = record(22, {}), lon = record(23, {}), alt = record(24, {});
    for (size_t i = 0; i < circlers().size(); ++i) {
        double la, lo;
        positionOf(circlers()[i], seconds, la, lo);
        lat.values[i] = f(la);
        lon.values[i] = f(lo);
        alt.values[i] = f(circlers()[i].altitudeFeet);
    }
    list.push_back(lat);
    list.push_back(lon);
    list.push_back(alt);
    return list;
}

std::vector<uint8_t> datagram(const FlightState& state, std::time_t utc, double seconds) {
    return xplane::encode(records(state, utc, seconds));
}

} // namespace XPlaneFlightDatagram
