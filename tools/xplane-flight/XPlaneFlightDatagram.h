// The X-Plane data output of one state of the scripted flight, as the
// simulator set up for this system would send it, and two other aircraft
// circling near Innsbruck as its traffic.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

#include "gdl90-flight/FlightState.h"
#include "sensors/links/XPlaneDatagram.h"

namespace XPlaneFlightDatagram {

struct Circler {
    double centreLatitude, centreLongitude; // degrees
    double radiusNM;
    double periodSeconds; // one full circle; negative: counter-clockwise
    double altitudeFeet;
    double startBearing; // degrees true from the centre at time 0
};
// The two aircraft of the traffic records.
const std::array<Circler, 2>& circlers();
// Where a circler is `seconds` after the start: latitude, longitude (degrees).
void positionOf(const Circler& circler, double seconds, double& latitude, double& longitude);

// The records 1, 3, 6, 16, 17, 18, 20, 21 and 99 of the state at the UTC
// time, then 22 to 24 with the circlers at `seconds` after the start.
std::vector<xplane::Record> records(const FlightState& state, std::time_t utc, double seconds);
// All of them in one datagram ("DATA" and twelve records, 437 bytes).
std::vector<uint8_t> datagram(const FlightState& state, std::time_t utc, double seconds);

} // namespace XPlaneFlightDatagram
