// The "$RPYL" sentence a Levil AHRS would send for a moment of a flight:
// roll, pitch and heading in tenths of a degree, the direction of the
// acceleration (the slip angle) in tenths of a degree, the turn rate in
// tenths of a degree per second, the acceleration in thousandths of g, the
// status 0 (valid) and a last value 0; whole numbers, ended by "\r\n".
#pragma once

#include <string>

#include "gdl90-flight/FlightState.h"

std::string rpylSentence(const FlightState& state);
