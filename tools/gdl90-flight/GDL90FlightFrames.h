// The GDL90 frames (flags, stuffing, check sequence) a ForeFlight-compatible
// receiver with an AHRS sends for one flight state. Values outside a field's
// range are clamped to it; angles are wrapped.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "gdl90-flight/FlightState.h"

class GDL90FlightFrames {
public:
    using Frame = std::vector<uint8_t>;

    static constexpr uint32_t OWNSHIP_ADDRESS = 0xABCDEF; // ICAO address of the own aircraft
    static const std::string CALLSIGN;                     // "QUARVEN"
    static const std::string DEVICE_NAME;                  // ForeFlight ID short name (8 bytes)
    static const std::string DEVICE_LONG_NAME;             // ForeFlight ID long name (16 bytes)
    static constexpr uint8_t NIC = 8;                      // containment radius under 0.1 NM
    static constexpr uint8_t NACP = 9;                     // position accuracy better than 30 m
    static constexpr uint16_t VFOM_METRES = 10;

    // Heartbeat with a valid GPS position; the UTC time stamp (seconds since
    // midnight, below 86400) when given.
    static Frame heartbeat(std::optional<uint32_t> utcSecondsSinceMidnight = std::nullopt);
    // ForeFlight device identification; its capability bit says that the
    // ownship geometric altitude is MSL.
    static Frame foreFlightId();
    // ForeFlight AHRS: roll, pitch, true heading, indicated airspeed (true
    // airspeed not available).
    static Frame foreFlightAhrs(const FlightState& state);
    // Stratux AHRS: roll, pitch, true heading, slip/skid, yaw rate, load
    // factor and indicated airspeed; no pressure altitude or vertical speed.
    static Frame stratuxAhrs(const FlightState& state);
    // Ownship report: airborne, position, pressure altitude, ground speed,
    // vertical speed, true track (marked not valid at ground speed 0).
    static Frame ownshipReport(const FlightState& state);
    // Ownship geometric altitude with its vertical figure of merit.
    static Frame ownshipGeometricAltitude(const FlightState& state);

    // Levil GPS status: a fix with satellite-based augmentation, 9
    // satellites, 10.0 of power, 10 outputs a second. A Levil receiver takes
    // its fix from this message; without it every autopilot sentence stays void.
    static constexpr uint8_t LEVIL_SATELLITES = 9;
    static Frame levilGpsStatus();

    // The demo's weather: METARs of Innsbruck, Munich and Salzburg observed at
    // the UTC time (its day of the month, hour and minute), as FIS-B text.
    static std::vector<std::string> demoMetars(std::time_t utc);
    // A UAT uplink (id 0x07, no time of reception) whose payload carries the
    // demo METARs as DLAC text products (413), one frame each.
    static Frame weatherUplink(std::time_t utc);
    // Seconds between two weather uplinks of the demo.
    static constexpr int WEATHER_UPLINK_SECONDS = 30;

    // One update in sending order: heartbeat, ForeFlight ID, ForeFlight AHRS,
    // Stratux AHRS, ownship report, geometric altitude.
    static std::vector<Frame> update(const FlightState& state,
                                     std::optional<uint32_t> utcSecondsSinceMidnight = std::nullopt);
};
