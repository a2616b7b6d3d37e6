#include "gdl90-flight/GDL90FlightFrames.h"

#include <algorithm>
#include <cmath>

#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/GDL90MessageIds.h"
// The uplink fixture's encoder of FIS-B text, shared with the weather tests.
#include "../tests/weather/UplinkEncoder.h"

#include <cstdio>

namespace {

using Frame = GDL90FlightFrames::Frame;

constexpr double DEGREES_PER_POSITION_LSB = 180.0 / 8388608.0; // 180 / 2^23

// The value rounded to the nearest step and clamped to [lo, hi]; NaN counts as 0.
long fit(double value, long lo, long hi) {
    if (std::isnan(value)) value = 0.0;
    value = std::clamp(value, static_cast<double>(lo), static_cast<double>(hi));
    return std::lround(value);
}

void put16(std::vector<uint8_t>& m, long value) {
    const auto v = static_cast<uint16_t>(value & 0xFFFF);
    m.push_back(static_cast<uint8_t>(v >> 8));
    m.push_back(static_cast<uint8_t>(v));
}

void put24(std::vector<uint8_t>& m, long value) {
    const auto v = static_cast<uint32_t>(value) & 0xFFFFFFu;
    m.push_back(static_cast<uint8_t>(v >> 16));
    m.push_back(static_cast<uint8_t>(v >> 8));
    m.push_back(static_cast<uint8_t>(v));
}

// Text cut or padded with `pad` to exactly `width` bytes.
void putText(std::vector<uint8_t>& m, const std::string& text, size_t width, char pad) {
    for (size_t i = 0; i < width; ++i) m.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
}

Frame framed(const std::vector<uint8_t>& message) {
    return createGDL90Message(message.data(), static_cast<uint32_t>(message.size()));
}

// Latitude and longitude in the 24-bit two's-complement format (180 degrees
// is 2^23): the latitude within the poles, the longitude in [-180, 180).
long latitudeWord(double degrees) {
    return fit(degrees / DEGREES_PER_POSITION_LSB, -4194304L, 4194304L);
}
long longitudeWord(double degrees) {
    return fit(normalizeDegrees180(degrees) / DEGREES_PER_POSITION_LSB, -8388608L, 8388607L);
}

} // namespace

const std::string GDL90FlightFrames::CALLSIGN = "QUARVEN";
const std::string GDL90FlightFrames::DEVICE_NAME = "Quarven";
const std::string GDL90FlightFrames::DEVICE_LONG_NAME = "Quarven flight";

Frame GDL90FlightFrames::heartbeat(std::optional<uint32_t> utc) {
    const bool timeValid = utc && *utc < 86400u;
    const uint32_t stamp = timeValid ? *utc : 0u;
    std::vector<uint8_t> m = {
        0x00,
        0x81, // GPS position valid, UAT initialised
        static_cast<uint8_t>((stamp & 0x10000u ? 0x80 : 0x00) | (timeValid ? 0x01 : 0x00)), // time stamp bit 16, UTC OK
        static_cast<uint8_t>(stamp),      // time stamp, low byte first
        static_cast<uint8_t>(stamp >> 8),
        0x00, 0x00};                       // no uplink or basic/long messages received
    return framed(m);
}

Frame GDL90FlightFrames::foreFlightId() {
    std::vector<uint8_t> m = {0x65, 0x00, 0x01}; // version 1
    for (int shift = 56; shift >= 0; shift -= 8)
        m.push_back(static_cast<uint8_t>(static_cast<uint64_t>(OWNSHIP_ADDRESS) >> shift));
    putText(m, DEVICE_NAME, 8, '\0');
    putText(m, DEVICE_LONG_NAME, 16, '\0');
    m.insert(m.end(), {0x00, 0x00, 0x00, 0x01}); // capabilities: geometric altitude is MSL
    return framed(m);
}

Frame GDL90FlightFrames::foreFlightAhrs(const FlightState& s) {
    std::vector<uint8_t> m = {0x65, 0x01};
    put16(m, fit(normalizeDegrees180(s.rollDegrees) * 10.0, -1800, 1800));
    put16(m, fit(s.pitchDegrees * 10.0, -900, 900));
    long heading = fit(normalizeDegrees360(s.headingDegrees) * 10.0, 0, 3600);
    if (heading == 3600) heading = 0; // 359.96 rounds up to north
    put16(m, heading);                // bit 15 clear: true heading
    put16(m, fit(s.indicatedAirspeedKnots, 0, 0x7FFF));
    put16(m, 0xFFFF); // true airspeed not available
    return framed(m);
}

Frame GDL90FlightFrames::stratuxAhrs(const FlightState& s) {
    std::vector<uint8_t> m = {0x4C, 0x45, 0x01, 0x01};
    put16(m, fit(normalizeDegrees180(s.rollDegrees) * 10.0, -1800, 1800));
    put16(m, fit(s.pitchDegrees * 10.0, -900, 900));
    long heading = fit(normalizeDegrees360(s.headingDegrees) * 10.0, 0, 3600);
    if (heading == 3600) heading = 0;
    put16(m, heading);
    put16(m, fit(s.slipSkidDegrees * 100.0, -32767, 32766));
    put16(m, fit(s.yawRateDegreesPerSecond * 10.0, -32767, 32766));
    put16(m, fit(loadFactor(s) * 10.0, -32767, 32766));
    put16(m, fit(s.indicatedAirspeedKnots, 0, 0x7FFE));
    put16(m, 0xFFFF); // no pressure altitude
    put16(m, 0x7FFF); // no vertical speed
    return framed(m);
}

Frame GDL90FlightFrames::ownshipReport(const FlightState& s) {
    std::vector<uint8_t> m = {0x0A, 0x00}; // no alert, ADS-B with ICAO address
    put24(m, OWNSHIP_ADDRESS);
    put24(m, latitudeWord(s.latitude));
    put24(m, longitudeWord(s.longitude));

    const long speed = fit(s.groundSpeedKnots, 0, 0xFFE);
    // Standing still, the track says nothing: mark it not valid.
    const uint8_t trackType = speed > 0 ? 0x01 : 0x00; // true track angle
    const uint8_t misc = 0x08 | trackType;             // airborne, updated (not extrapolated)
    const long altitude = fit((s.altitudeFeet + 1000.0) / 25.0, 0, 0xFFE);
    m.push_back(static_cast<uint8_t>(altitude >> 4));
    m.push_back(static_cast<uint8_t>((altitude & 0x0F) << 4 | misc));
    m.push_back(static_cast<uint8_t>(NIC << 4 | NACP));

    const long vertical = fit(s.verticalSpeedFpm / 64.0, -509, 509) & 0xFFF; // +-32576 fpm
    m.push_back(static_cast<uint8_t>(speed >> 4));
    m.push_back(static_cast<uint8_t>((speed & 0x0F) << 4 | vertical >> 8));
    m.push_back(static_cast<uint8_t>(vertical));
    m.push_back(static_cast<uint8_t>(fit(normalizeDegrees360(s.trackDegrees) * 256.0 / 360.0, 0, 256) & 0xFF));
    m.push_back(0x01); // emitter category: light aircraft
    putText(m, CALLSIGN, 8, ' ');
    m.push_back(0x00); // no emergency
    return framed(m);
}

Frame GDL90FlightFrames::ownshipGeometricAltitude(const FlightState& s) {
    std::vector<uint8_t> m = {0x0B};
    put16(m, fit(s.altitudeFeet / 5.0, -32768, 32767));
    put16(m, VFOM_METRES); // no vertical warning
    return framed(m);
}

Frame GDL90FlightFrames::levilGpsStatus() {
    std::vector<uint8_t> m = {0x4C, 0x45, 0x07, 0x01, 0x03, LEVIL_SATELLITES}; // version 1, SBAS fix
    put16(m, 100);                                                           // power 10.0 (0.1 steps)
    m.insert(m.end(), {0x0A, 0x00});                                         // 10 outputs a second
    return framed(m);
}

std::vector<std::string> GDL90FlightFrames::demoMetars(std::time_t utc) {
    std::tm parts{};
    gmtime_r(&utc, &parts);
    char stamp[8];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02dZ", parts.tm_mday, parts.tm_hour, parts.tm_min);
    const std::string time = stamp;
    return {"METAR LOWI " + time + " 27012KT 9999 FEW030 BKN070 08/M02 Q1021",
            "METAR EDDM " + time + " 24018G28KT 6000 -RA BKN014 OVC030 12/08 Q1013",
            "METAR LOWS " + time + " 31005KT 3000 BR OVC008 06/05 Q1019"};
}

Frame GDL90FlightFrames::weatherUplink(std::time_t utc) {
    std::tm parts{};
    gmtime_r(&utc, &parts);
    uplink_fixture::SiteHeader site;
    site.latitude = 47.26;
    site.longitude = 11.35;
    uplink_fixture::UplinkBuilder builder(site);
    const uplink_fixture::ApduTime time{0, 0, 0, parts.tm_hour, parts.tm_min, 0};
    for (const std::string& metar : demoMetars(utc)) builder.dlacText(413, time, metar);
    std::vector<uint8_t> m = {gdl90id::UAT_UPLINK, 0xFF, 0xFF, 0xFF}; // no time of reception
    const std::vector<uint8_t> payload = builder.build();
    m.insert(m.end(), payload.begin(), payload.end());
    return framed(m);
}

std::vector<Frame> GDL90FlightFrames::update(const FlightState& state, std::optional<uint32_t> utc) {
    return {heartbeat(utc),      foreFlightId(), foreFlightAhrs(state), stratuxAhrs(state), ownshipReport(state),
            ownshipGeometricAltitude(state)};
}
