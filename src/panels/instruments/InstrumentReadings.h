// Readings and option texts several instruments share: the default turn rate,
// the lateral share of the acceleration, the turn-rate text and the options
// as the factories read them from a layout section.
#pragma once

#include <SColor.h>

#include <string>

class IniFile;
class SensorManager;

namespace instruments {

// Degrees per second (right positive) of the default turn-rate record; 0 without one.
double turnRate(SensorManager* sensors);
// x over the length of the default acceleration record (x itself for a zero
// length); false, and q = 0, when there is no record.
bool lateralShare(SensorManager* sensors, double& q);
// The default acceleration record's y component; false, and y = 0, without one.
bool verticalAcceleration(SensorManager* sensors, double& y);
// A value with one decimal, as the gauges write it.
std::wstring oneDecimal(double value);
// The turn rate with one decimal and " °/s".
std::wstring turnRateText(double rate);

// An option as a decimal number; a missing or unreadable key reads 0.
long readOption(IniFile* config, const std::string& section, const std::string& key);
// A colour option: key ".A", ".R", ".G", ".B", each keeping its low 8 bits.
// Without alpha in the layout (withAlpha false) the colour is opaque.
irr::video::SColor readColorOption(IniFile* config, const std::string& section, const std::string& key,
                                   bool withAlpha = true);

}  // namespace instruments
