// The FlightGear datagram of one state of the scripted flight: what the
// simulator, set up for this system, would send.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "gdl90-flight/FlightState.h"
#include "sensors/links/FlightGearData.h"

namespace FlightGearFlightDatagram {

// The state in the datagram's units, the ISA outside air at its altitude,
// the date and time of day of the UTC time.
FlightGearData data(const FlightState& state, std::time_t utc);
// The 168 bytes of it.
std::vector<uint8_t> datagram(const FlightState& state, std::time_t utc);

} // namespace FlightGearFlightDatagram
