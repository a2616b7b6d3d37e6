// One GPS fix as one line of "key=value" items, "-" for what the fix does not
// hold: time, date, position, altitude, quality, fix type, satellites,
// dilution of precision, speed, track and status.
#pragma once

#include <string>

#include "sensors/GPS_Data.h"

std::string formatFixLine(const GPS_Data& fix);
