// The factory's settings page over the context: built hidden with the
// factory, rebuilt for a new screen, run by the sensor set-up.
#include "core/ContextSensorManagerHost.h"
#include "fusion/sensor/FlightStateIMUFactory.h"

void FlightStateIMUFactory::initScreenRelated() {
    settingsDialog.reset();
    if (!context || !device) return;
    std::vector<std::string> names;
    for (unsigned int i = 0; i < getRotationEstimationCount(); ++i) {
        IRotationEstimationFactory* factory = getRotationEstimationFactory(static_cast<int>(i));
        names.push_back(factory ? factory->getName() : "kind " + std::to_string(i));
    }
    ContextSensorManagerHost host(context);
    settingsDialog = std::make_unique<FusionSettingsDialog>(host, names);
}

void FlightStateIMUFactory::OnScreenChanged() { initScreenRelated(); }

bool FlightStateIMUFactory::setup(IniFile* config, std::string section) {
    if (!settingsDialog || !config || !context) return false;
    ContextSensorManagerHost host(context);
    return settingsDialog->run(host, *config, section, *this);
}
