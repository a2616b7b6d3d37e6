// One state of the FlightGear simulator as its 168-byte datagram carries it
// (big-endian on the wire, host order here), in the datagram's order and units.
#pragma once

#include <cstddef>
#include <cstdint>

struct FlightGearData {
    static constexpr size_t DATAGRAM_SIZE = 168;

    double pitch = 0.0;   // radians
    double heading = 0.0; // radians
    double roll = 0.0;    // radians
    double rotationRates[3] = {0.0, 0.0, 0.0}; // not used
    double acceleration[3] = {0.0, 0.0, 0.0};  // a0, a1, a2
    double groundTrack = 0.0; // degrees
    double groundSpeed = 0.0; // knots
    double altitude = 0.0;    // metres above mean sea level
    double latitude = 0.0;    // degrees
    double longitude = 0.0;   // degrees
    double verticalSpeed = 0.0;      // metres per second
    double outsideTemperature = 0.0; // degrees Celsius
    int32_t hour = 0, minute = 0, second = 0; // UTC
    int32_t day = 0, month = 0, year = 0;
    double outsidePressure = 0.0;    // hPa
    double indicatedAirspeed = 0.0;  // knots

    // Decodes a whole datagram of DATAGRAM_SIZE bytes.
    static FlightGearData decode(const uint8_t* datagram);
    // The datagram of these values (what the simulator sends).
    void encode(uint8_t* datagram) const;
};
