#include "sensors/manager/ASensorPreset.h"

#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

ASensorPreset::ASensorPreset(SensorManager* sensors, const char* iconFile)
    : sensors(sensors), host(sensors->getHost()) {
    setIconFile(iconFile);
}

void ASensorPreset::setIconFile(const char* file) {
    iconFile = file ? file : "";
    icon = nullptr;
    iconRead = false;
}

irr::video::ITexture* ASensorPreset::getIcon() {
    if (!iconRead) {
        iconRead = true;
        if (!iconFile.empty()) icon = host->getTexture(iconFile);
    }
    return icon;
}

int ASensorPreset::factoryNumber(const std::string& name) const {
    return findSensorFactory(sensors->getSensorFactories(), name);
}

int ASensorPreset::requireFactory(const std::string& name) {
    const int index = factoryNumber(name);
    if (index < 0) logFatal("Fatal error: SensorFactory not found.");
    return index;
}

void ASensorPreset::logFatal(const std::string& line) { host->log(line); }

int ASensorPreset::askTwoWays(const std::wstring& title, const std::wstring& first, const std::wstring& second) {
    const int answer = host->chooseFromList(title, {first, second, L"Cancel"}, {"", "", "cancellation"});
    return answer == 0 || answer == 1 ? answer : -1;
}

void ASensorPreset::writeFirstSensor(IniFile* config, const std::string& factoryName,
                                     const std::string& factoryIndex) {
    config->set("", "SensorCount", "2");
    config->set(S1, "FactoryName", factoryName);
    config->set(S1, "FactoryIndex", factoryIndex);
}

void ASensorPreset::writeOnlySensor(IniFile* config, const std::string& factoryName,
                                    const std::string& factoryIndex) {
    writeFirstSensor(config, factoryName, factoryIndex);
    sensors->setAllPossibleDefaults(config, 1);
}

void ASensorPreset::writeFusionSensor(IniFile* config, int factoryIndex, const char* configMode) {
    deleteAllSensorConfigs(config);
    writeOnlySensor(config, sensor_factory_names::kFusion, std::to_string(factoryIndex));
    config->set(S1, "configMode", configMode);
    setFlightStateIMUDefaultValues(S1, config);
}

AInternalSensorPreset::AInternalSensorPreset(SensorManager* sensors, const char* iconFile)
    : ASensorPreset(sensors, iconFile) {
    const int fusion = factoryNumber(sensor_factory_names::kFusion);
    // Without the internal-sensors factory nothing can be measured: every sensor counts as missing.
    host->checkInternalSensorAvailability(fusion >= 0 ? sensors->getSensorFactories()[fusion] : nullptr, gyroAvail,
                                          accAvail, magAvail, gpsAvail);
}
