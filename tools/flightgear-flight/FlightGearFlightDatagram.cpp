#include "flightgear-flight/FlightGearFlightDatagram.h"

#include <cmath>

#include "gdl90-flight/FlightState.h"
#include "util/airData.h"
#include "util/angles.h"
#include "util/units.h"

namespace {

constexpr double kStandardGravity = 9.80665;    // m/s^2
constexpr double kSeaLevelPressure = 1013.25;   // hPa
constexpr double kSeaLevelTemperature = 15.0;   // degrees Celsius
constexpr double kLapseRate = 0.0065;           // degrees per metre

} // namespace

FlightGearData FlightGearFlightDatagram::data(const FlightState& state, std::time_t utc) {
    FlightGearData d;
    d.pitch = state.pitchDegrees / kDegreesPerRadian;
    d.heading = state.headingDegrees / kDegreesPerRadian;
    d.roll = state.rollDegrees / kDegreesPerRadian;
    // The load along the body's down axis and the side force of the slip; the
    // sensor turns them into its record's axes (y = -g in level flight).
    const double load = loadFactor(state) * kStandardGravity;
    d.acceleration[0] = 0.0;
    d.acceleration[1] = -load * std::sin(state.slipSkidDegrees / kDegreesPerRadian);
    d.acceleration[2] = load;
    d.groundTrack = state.trackDegrees;
    d.groundSpeed = state.groundSpeedKnots;
    d.altitude = state.altitudeFeet * kMetresPerFoot;
    d.latitude = state.latitude;
    d.longitude = state.longitude;
    d.verticalSpeed = state.verticalSpeedFpm * kMetresPerSecondPerFootPerMinute;
    d.outsideTemperature = kSeaLevelTemperature - kLapseRate * d.altitude;
    std::tm time{};
    gmtime_r(&utc, &time);
    d.hour = time.tm_hour;
    d.minute = time.tm_min;
    d.second = time.tm_sec;
    d.day = time.tm_mday;
    d.month = time.tm_mon + 1;
    d.year = time.tm_year + 1900;
    d.outsidePressure = calcPressureFromAltitude(d.altitude, kSeaLevelPressure);
    d.indicatedAirspeed = state.indicatedAirspeedKnots;
    return d;
}

std::vector<uint8_t> FlightGearFlightDatagram::datagram(const FlightState& state, std::time_t utc) {
    std::vector<uint8_t> bytes(FlightGearData::DATAGRAM_SIZE);
    data(state, utc).encode(bytes.data());
    return bytes;
}
