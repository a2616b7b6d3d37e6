#include "sensors/manager/SimulationPresets.h"

#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

using namespace sensor_factory_names;

// These two write their factory's fixed registry position without looking it
// up; the registration order keeps the position simulation at 7 and the
// Dozoze factory at 3.
PositionSimulatorConfig::PositionSimulatorConfig(SensorManager* sensors)
    : ASensorPreset(sensors, "media/posSimIcon.png") {}

std::wstring PositionSimulatorConfig::getName() { return L"Flight Planning Mode\n(Position Simulation)"; }

std::wstring PositionSimulatorConfig::getDescription() {
    return L"In Flight Planning / Position Simulation Mode you can choose a location (e.g. airport, navaid, "
           L"...).\nThe position of this location is used for a simulated position.\nThis can be used to set the "
           L"home airport as start location for flight planning.";
}

bool PositionSimulatorConfig::OnConfigChosen(IniFile* config) {
    writeOnlySensor(config, kPositionSimulation, "7");
    return true;
}

DozOzeConfig::DozOzeConfig(SensorManager* sensors) : ASensorPreset(sensors, "media/dozozeIcon.png") {}

std::wstring DozOzeConfig::getName() { return L"Dozoze Autopilot + Sensors"; }

std::wstring DozOzeConfig::getDescription() {
    return L"A Dozoze Autopilot can be connected with Quarven. This makes it possible that your aircraft "
           L"automatically follows the flightplan / procedures set up inside Quarven. Pose Information (Position "
           L"and Attitude) can also be used from the connected Dozoze device.";
}

bool DozOzeConfig::OnConfigChosen(IniFile* config) {
    writeOnlySensor(config, kDozOze, "3");
    return true;
}

FlightSimulatorConfig::FlightSimulatorConfig(SensorManager* sensors)
    : ASensorPreset(sensors, "media/gamepadIcon.png") {}

std::wstring FlightSimulatorConfig::getName() { return L"Flight Simulator"; }

std::wstring FlightSimulatorConfig::getDescription() {
    return L"You can use a flight simulator to use Quarven at home. Currently XPlane and FlightGear is supported. "
           L"Please also read the manual section on flight simulators for more detailed information on how to set "
           L"them up.";
}

bool FlightSimulatorConfig::OnConfigChosen(IniFile* config) {
    const int answer = askTwoWays(L"Please select your Flight Simulator:", L"FlightGear", L"XPlane");
    if (answer < 0) return false;
    const std::string name = answer == 0 ? kFlightGear : kXPlane;
    const int index = factoryNumber(name);
    if (index < 0) return false;
    deleteAllSensorConfigs(config);
    writeOnlySensor(config, name, std::to_string(index));
    return true;
}

LogFileConfig::LogFileConfig(SensorManager* sensors) : ASensorPreset(sensors, "media/file.png") {}

std::wstring LogFileConfig::getName() { return L"Log File"; }

std::wstring LogFileConfig::getDescription() {
    return L"A log file is a recording of a previous flight. You can replay a log file such that you can see the "
           L"whole recorded flight again. To replay a log file choose your log file here. To record a log file go "
           L"to Menu->Forwarding and set up forwarding of the current sensor data into a log file. Please also read "
           L"the manual section on forwarding, log files and multiple displays for more information.";
}

bool LogFileConfig::OnConfigChosen(IniFile* config) {
    const int index = requireFactory(kLogFile);
    if (index < 0) return false;
    // The page edits "S1" of the object itself, where the pilot picks the recorded file.
    if (!sensors->getSensorFactories()[index]->setup(config, S1)) return false;
    // The factory's promise, checked: a replay without a file would be set up as if chosen.
    if (config->get(S1, "fileName").empty()) return false;
    writeOnlySensor(config, kLogFile, std::to_string(index));
    return true;
}

CustomConfig::CustomConfig(SensorManager* sensors) : ASensorPreset(sensors, nullptr) {}

std::wstring CustomConfig::getName() { return L"Custom"; }

std::wstring CustomConfig::getDescription() {
    return L"Select the \"Custom\" configuration in case you need a more sophisticated sensor configuration, e.g. "
           L"combinations of multiple sensor data sources, etc..).";
}

bool CustomConfig::OnConfigChosen(IniFile* config) { return sensors->selectSensorSettings(config); }
