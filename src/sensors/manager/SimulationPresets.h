// Presets of one sensor of a further kind: the simulated position of flight
// planning, the Dozoze autopilot, a flight simulator link, the replay of a
// recorded flight; and "Custom", which hands over to the advanced set-up.
#pragma once

#include "sensors/manager/ASensorPreset.h"

class PositionSimulatorConfig : public ASensorPreset {
public:
    explicit PositionSimulatorConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class DozOzeConfig : public ASensorPreset {
public:
    explicit DozOzeConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class FlightSimulatorConfig : public ASensorPreset {
public:
    explicit FlightSimulatorConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class LogFileConfig : public ASensorPreset {
public:
    explicit LogFileConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class CustomConfig : public ASensorPreset {
public:
    explicit CustomConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    // What the advanced sensor set-up window returns; it writes the set-up itself.
    bool OnConfigChosen(IniFile* config) override;
};
