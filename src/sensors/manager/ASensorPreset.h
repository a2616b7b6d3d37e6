// The common body of the sensor presets: the sensor manager they write for,
// its host (dialogs, messages, log, paths), the icon, and the steps most
// presets share when they write a sensor into the main configuration.
#pragma once

#include <string>

#include "sensors/manager/IConfigOverride.h"

class ISensorManagerHost;
class SensorManager;

class ASensorPreset : public IConfigOverride {
public:
    // Read at the first ask: only the preset chooser shows the icons.
    irr::video::ITexture* getIcon() override;

protected:
    // iconFile below the application home; null for a preset without an icon.
    ASensorPreset(SensorManager* sensors, const char* iconFile);
    void setIconFile(const char* iconFile);

    // Registry position of the factory of that name; -1 when not registered.
    int factoryNumber(const std::string& name) const;
    // The same, with the log line of a preset whose factory is missing.
    int requireFactory(const std::string& name);
    void logFatal(const std::string& line);
    // The choose-from-list question with two answers and "Cancel": 0 or 1, anything else for none.
    int askTwoWays(const std::wstring& title, const std::wstring& first, const std::wstring& second);

    // "SensorCount" = "2" and the factory of "S1" (name, then registry position).
    static void writeFirstSensor(IniFile* config, const std::string& factoryName, const std::string& factoryIndex);
    // writeFirstSensor, then sensor 1 becomes the default of every type its factory supports.
    void writeOnlySensor(IniFile* config, const std::string& factoryName, const std::string& factoryIndex);
    // After the earlier sensor sections are removed: the internal-sensors
    // sensor as the only sensor, in the given source mode, with its defaults,
    // default source of every data type.
    void writeFusionSensor(IniFile* config, int factoryIndex, const char* configMode);

    SensorManager* sensors;
    ISensorManagerHost* host;

private:
    std::string iconFile;  // empty: no icon
    irr::video::ITexture* icon = nullptr;
    bool iconRead = false;
};

// A preset that needs the device's own motion and position sensors; the four
// flags are measured once, when it is built.
class AInternalSensorPreset : public ASensorPreset {
protected:
    AInternalSensorPreset(SensorManager* sensors, const char* iconFile);

    bool gyroAvail = false;
    bool accAvail = false;
    bool magAvail = false;
    bool gpsAvail = false;
};
