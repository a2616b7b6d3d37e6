// The factory's settings page over the context: built hidden with the
// factory, rebuilt for a new screen, run by the sensor set-up.
#include "fusion/sensor/FlightStateIMUFactory.h"

void FlightStateIMUFactory::initScreenRelated() {
    settingsDialog.reset();
    if (!host || !device) return;
    std::vector<std::string> names;
    for (unsigned int i = 0; i < getRotationEstimationCount(); ++i) {
        IRotationEstimationFactory* factory = getRotationEstimationFactory(static_cast<int>(i));
        names.push_back(factory ? factory->getName() : "kind " + std::to_string(i));
    }
    settingsDialog = std::make_unique<FusionSettingsDialog>(host->sensorManagerHost(), names);
}

void FlightStateIMUFactory::OnScreenChanged() { initScreenRelated(); }

bool FlightStateIMUFactory::setup(IniFile* config, std::string section) {
    if (!settingsDialog || !config || !host) return false;
    return settingsDialog->run(host->sensorManagerHost(), *config, section, *this);
}
