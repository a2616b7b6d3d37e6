// The sensor part of the main configuration: global keys, sensor sections
// "S1" onward, forwarder sections "F0" onward and the default-source keys "D0"
// to "D22". Stored factory indices are registry positions.
#include <cctype>
#include <string>

#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/NullSensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"

namespace {

const char* const kConfigFile = "data/config.ini";

int readInt(const IniFile* config, const std::string& section, const std::string& key) {
    return convertStringTo<int>(config->get(section, key));
}

// A registry position stored under the key: false when the section or the
// key is missing or the value does not begin with a number.
bool readIndex(const IniFile* config, const std::string& section, const std::string& key, int& index) {
    if (!config->isSectionAvailable(section) || !config->isAvailable(section, key)) return false;
    const std::string text = stripSpaces(config->get(section, key));
    size_t digit = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (digit >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digit]))) return false;
    index = convertStringTo<int>(text);
    return true;
}

std::string defaultKey(int type) { return "D" + std::to_string(type); }
std::string forwarderSection(int i) { return "F" + std::to_string(i); }

// The target's forwarder sections become those of the source.
void copyForwarderSetup(const IniFile& source, IniFile& target) {
    const int oldCount = readInt(&target, "", "ForwarderCount");
    for (int i = 0; i < oldCount; ++i) target.removeSection(forwarderSection(i));
    const int count = readInt(&source, "", "ForwarderCount");
    for (int i = 0; i < count; ++i) {
        const std::string section = forwarderSection(i);
        if (source.isSectionAvailable(section)) target.setSection(section, source.getSection(section));
    }
    target.set("", "ForwarderCount", source.get("", "ForwarderCount"));
}

} // namespace

void SensorManager::chooseSensorConfigOverride(IniFile*) {}

void SensorManager::loadSensorSettingsFromIni(IniFile* config, bool askUser) {
    if (askUser) chooseSensorConfigOverride(config);
    // A caller that forgot to unload would otherwise get a second set of sensors
    // competing for the same devices.
    if (!sensors.empty() || !forwarders.empty()) unload();
    primarySeekableSensor = nullptr;
    primarySeekableSensorCount = -1;
    sensors.push_back(new NullSensor(this));
    readGeneralSettings(config);
    buildSensors(config);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const int k = readInt(config, "", defaultKey(t));
        const bool valid = k >= 0 && k < static_cast<int>(sensors.size());
        defaultSensors[static_cast<ISensorData::Type>(t)] = sensors[valid ? k : 0];
    }
    buildForwarders(config);
    host->OnSensorChanged();
}

void SensorManager::readGeneralSettings(IniFile* config) {
    trackBearingReference = config->get("", "trackMode") == "Magnetic North" ? MAGNETIC_NORTH : TRUE_NORTH;
    deriveVerticalSpeedFromPressure = readInt(config, "", "deriveVerticalSpeedFromPressure") != 0;
    verticalSpeedFilterRate = deriveVerticalSpeedFromPressure ? 0.2772588722239781 : 0.34657359027997264;
    verticalSpeedFilterMinStep = 0.0001;
    // Traffic warnings are on within 10000 ft unless the file says otherwise.
    trafficWarningAltitude = config->isAvailable("", "trafficWarningAlitude")
                                 ? readInt(config, "", "trafficWarningAlitude")
                                 : 10000;
    enableTrafficWarnings =
        !config->isAvailable("", "enableTrafficWarnings") || readInt(config, "", "enableTrafficWarnings") != 0;
}

void SensorManager::buildSensors(IniFile* config) {
    const int count = readInt(config, "", "SensorCount");
    for (int i = 1; i < count; ++i) {
        const std::string section = "S" + std::to_string(i);
        int index = -1;
        if (!readIndex(config, section, "FactoryIndex", index)) continue;
        if (index < 0 || index >= static_cast<int>(sensorFactories.size())) continue;
        ISensorFactory* factory = sensorFactories[index];
        factory->loadSetupFromIni(config, section);
        if (ISensor* sensor = factory->Create()) sensors.push_back(sensor);
        host->processWindowEvents();
    }
}

void SensorManager::buildForwarders(IniFile* config) {
    const int count = readInt(config, "", "ForwarderCount");
    for (int i = 0; i < count; ++i) {
        const std::string section = forwarderSection(i);
        int index = -1;
        if (!readIndex(config, section, "ForwarderFactory", index)) continue;
        if (index < 0 || index >= static_cast<int>(forwarderFactories.size())) continue;
        ISensorForwarderFactory* factory = forwarderFactories[index];
        if (!factory->loadSetupFromIni(config, section)) continue;
        if (ISensorForwarder* forwarder = factory->Create()) forwarders.emplace_back(forwarder, i);
        host->processWindowEvents();
    }
}

void SensorManager::setAllPossibleDefaults(IniFile* config, int sensorNumber) {
    if (sensorNumber <= 0) {
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) config->set("", defaultKey(t), "0");
        return;
    }
    int index = -1;
    if (!readIndex(config, "S" + std::to_string(sensorNumber), "FactoryIndex", index)) return;
    if (index < 0 || index >= static_cast<int>(sensorFactories.size())) return;
    const std::string value = std::to_string(sensorNumber);
    for (ISensorData::Type t : sensorFactories[index]->getSupportedDataTypes())
        if (t >= 0 && t < ISensorData::TYPE_COUNT) config->set("", defaultKey(t), value);
}

int SensorManager::findUsedSensorFactory(IniFile* config) {
    int found = 0;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const int k = readInt(config, "", defaultKey(t));
        if (k == found || k == 0) continue;
        if (found != 0) return 0;
        found = k;
    }
    return found;
}

bool SensorManager::addSensorForwarder(int factoryIndex, ISensorForwarder* forwarder, IniFile* liveConfig) {
    const std::string path = host->getPath(kConfigFile);
    IniFile file(path);
    const int n = readInt(&file, "", "ForwarderCount");
    const std::string section = forwarderSection(n);
    const bool known = factoryIndex >= 0 && factoryIndex < static_cast<int>(forwarderFactories.size());
    ISensorForwarderFactory* factory = known ? forwarderFactories[factoryIndex] : nullptr;
    if (!factory || !factory->saveSetupToIni(&file, section)) {
        forwarders.emplace_back(forwarder, -1);
        return true;
    }
    file.set("", "ForwarderCount", std::to_string(n + 1));
    file.set(section, "ForwarderFactory", std::to_string(factoryIndex));
    file.set(section, "ForwarderFactoryName", factory->getName());
    if (!file.save(path)) {
        host->log("Could not save " + path + ": the new forwarder runs but is not stored.");
        forwarders.emplace_back(forwarder, -1);
        return false;
    }
    if (liveConfig) copyForwarderSetup(file, *liveConfig);
    forwarders.emplace_back(forwarder, n);
    return true;
}

void SensorManager::addSensorForwarder(ISensorForwarder* forwarder, int configIndex) {
    forwarders.emplace_back(forwarder, configIndex);
}

bool SensorManager::deleteSensorForwarder(int position, IniFile* liveConfig) {
    if (position < 0 || position >= static_cast<int>(forwarders.size())) return false;
    const int c = forwarders[position].second;
    bool saved = true;
    const std::string path = host->getPath(kConfigFile);
    IniFile file(path);
    const int n = readInt(&file, "", "ForwarderCount");
    // A section the file no longer has (it was replaced meanwhile) is not removed.
    if (c >= 0 && c < n) {
        file.removeSection(forwarderSection(c));
        for (int j = c + 1; j < n; ++j) file.moveSection(forwarderSection(j), forwarderSection(j - 1));
        file.set("", "ForwarderCount", std::to_string(n - 1));
        saved = file.save(path);
        if (saved) {
            if (liveConfig) copyForwarderSetup(file, *liveConfig);
            for (auto& entry : forwarders)
                if (entry.second > c) --entry.second;
        } else {
            // The file keeps the section, so the other entries keep naming theirs.
            host->log("Could not save " + path + ": the removed forwarder returns at the next start.");
        }
    }
    delete forwarders[position].first;
    forwarders.erase(forwarders.begin() + position);
    return saved;
}

bool SensorManager::writeAutopilotConfig() {
    const std::string path = host->getPath("data/autopilotConfig.ini");
    if (autopilotConfig.save(path)) return true;
    host->log("Could not save " + path + ".");
    return false;
}
