// What the sensor presets share: the section names of the first two sensors,
// the factory lookup by name, the removal of an earlier set-up, the check of
// the device's own sensors and the internal-sensors sensor's defaults.
#pragma once

#include <string>
#include <vector>

class IniFile;
class ISensorFactory;
class ISensorManagerHost;

// Sensor 0 is the manager's null sensor and has no section, so the first
// configured sensor is "S1".
extern const std::string S1;
extern const std::string S2;

// Position of the first factory whose name is exactly `name`; -1 when none.
int findSensorFactory(const std::vector<ISensorFactory*>& factories, const std::string& name);

// Removes the sections "S0" up to the stored "SensorCount" minus one and sets
// "SensorCount" to "1"; the default keys, forwarders and sections at or above
// the old count stay.
void deleteAllSensorConfigs(IniFile* config);

// The message box text for the missing device sensors; empty when none is missing.
std::wstring missingSensorsText(bool gyro, bool acc, bool mag, bool gps);
// True when all four sensors deliver; otherwise opens the message box naming
// the missing ones and returns false without waiting for the pilot.
bool handleSensors(ISensorManagerHost* host, bool gyro, bool acc, bool mag, bool gps);

// The internal-sensors sensor's default settings (automatic fusion mode).
void setFlightStateIMUDefaultValues(const std::string& section, IniFile* config);
