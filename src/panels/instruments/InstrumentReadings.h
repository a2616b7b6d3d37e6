// Readings and option texts several instruments share: the default turn rate,
// the lateral share of the acceleration, the altitude the altitude displays
// show, the turn-rate text and the options as the factories read them from a
// layout section.
#pragma once

#include <SColor.h>

#include <string>

class IniFile;
class IProcedure;
class ProcedureManager;
class SensorManager;

namespace instruments {

// Degrees per second (right positive) of the default turn-rate record; 0 without one.
double turnRate(SensorManager* sensors);
// x over the length of the default acceleration record (x itself for a zero
// length); false, and q = 0, when there is no record.
bool lateralShare(SensorManager* sensors, double& q);
// The default acceleration record's y component; false, and y = 0, without one.
bool verticalAcceleration(SensorManager* sensors, double& y);
// The indicated altitude in metres as the altitude displays show it: they
// have no empty state, so without an altitude to go on they stand at -1 m,
// and at 0 without sensors.
double displayAltitude(SensorManager* sensors);
// The procedure flown now; null for an empty plan (or none): its null
// procedure has no target, and its zero bearing would read as a course to fly.
IProcedure* flownProcedure(ProcedureManager* plan);
// A value with one decimal, as the gauges write it.
std::wstring oneDecimal(double value);
// The turn rate with one decimal and " °/s".
std::wstring turnRateText(double rate);

// A flag option: any integer, non-zero is on; a missing key is off, and so
// is a value that is no integer (reported to the log, as every refusal here).
bool readFlagOption(IniFile* config, const std::string& section, const std::string& key);
// A colour option: key ".A", ".R", ".G", ".B", each an integer from 0 to 255;
// a missing or refused channel reads 0. Without alpha in the layout
// (withAlpha false) the colour is opaque.
irr::video::SColor readColorOption(IniFile* config, const std::string& section, const std::string& key,
                                   bool withAlpha = true);

}  // namespace instruments
