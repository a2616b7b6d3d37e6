// The sensor part of the main configuration: global keys, sensor sections
// "S1" onward, forwarder sections "F0" onward and the default-source keys "D0"
// to "D22". Stored factory indices are registry positions.
#include <climits>
#include <string>

#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/NullSensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/CheckedIniReader.h"
#include "util/StringHelpers.h"

namespace {

const char* const kConfigFile = "data/config.ini";
// Traffic far above or below is no warning: more than any aircraft climbs to.
constexpr int kMaxTrafficWarningFeet = 100000;
// A "FactoryIndex" or "D" key the reader refused; no registry position.
constexpr int kNoIndex = -1;

// Reports refused values to the log; used where the set-up is loaded.
CheckedIniReader loadingReader(const IniFile* config, ISensorManagerHost* host) {
    return CheckedIniReader(*config, kConfigFile, [host](const std::string& line) { host->log(line); });
}

// Reads without a word: the set-up windows read the same keys again after the load reported them.
CheckedIniReader quietReader(const IniFile* config) { return CheckedIniReader(*config, kConfigFile, nullptr); }

// A registry position stored under the key; kNoIndex when missing or unreadable.
// Positions outside the registry are the caller's to skip, without a word.
int readIndex(const CheckedIniReader& reader, const std::string& section, const std::string& key) {
    return reader.readInt(section, key, INT_MIN, INT_MAX, kNoIndex);
}

std::string defaultKey(int type) { return "D" + std::to_string(type); }

// The sensor number of a data type's default source; 0 (the null sensor) when missing or unreadable.
int readDefaultSensor(const CheckedIniReader& reader, int type) {
    return reader.readInt("", defaultKey(type), INT_MIN, INT_MAX, 0);
}
std::string forwarderSection(int i) { return "F" + std::to_string(i); }
CheckedIniReader::Sections forwarderSections(const IniFile& file) {
    return quietReader(&file).readSections("ForwarderCount", "F", 0);
}

// The target's forwarder sections become those of the source.
void copyForwarderSetup(const IniFile& source, IniFile& target) {
    for (const int i : forwarderSections(target).numbers) target.removeSection(forwarderSection(i));
    const CheckedIniReader::Sections copied = forwarderSections(source);
    for (const int i : copied.numbers) target.setSection(forwarderSection(i), source.getSection(forwarderSection(i)));
    target.set("", "ForwarderCount", std::to_string(copied.count));
}

// What a set-up larger than the manager runs loses, on the overlay (the
// reader has logged it); an earlier such message goes when nothing is lost.
void tellLeftOut(ISensorManagerHost* host, void* owner, int leftOut, int most, const wchar_t* what) {
    if (leftOut <= 0) {
        host->removeMessage(owner);
        return;
    }
    host->setMessage(owner,
                     L"The sensor set-up in data/config.ini has " + std::to_wstring(most + leftOut) + L" " + what +
                         L"; the first " + std::to_wstring(most) + L" run, the other " + std::to_wstring(leftOut) +
                         L" are left out.",
                     2, 60000);
}

} // namespace

IniFile ISensorManagerHost::configurationToEdit() { return IniFile(getPath(kConfigFile)); }

bool ISensorManagerHost::saveConfiguration(const IniFile& config, const std::string&) {
    return config.save(getPath(kConfigFile));
}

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
    const CheckedIniReader reader = loadingReader(config, host);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const int k = readDefaultSensor(reader, t);
        const bool valid = k >= 0 && k < static_cast<int>(sensors.size());
        defaultSensors[static_cast<ISensorData::Type>(t)] = sensors[valid ? k : 0];
    }
    buildForwarders(config);
    host->OnSensorChanged();
}

void SensorManager::readGeneralSettings(IniFile* config) {
    const CheckedIniReader reader = loadingReader(config, host);
    trackBearingReference = config->get("", "trackMode") == "Magnetic North" ? MAGNETIC_NORTH : TRUE_NORTH;
    deriveVerticalSpeedFromPressure = reader.readFlag("", "deriveVerticalSpeedFromPressure", false);
    verticalSpeedFilterRate = deriveVerticalSpeedFromPressure ? kPressureVerticalSpeedRate : kVerticalSpeedRate;
    verticalSpeedFilterMinStep = kVerticalSpeedMinStep;
    // Traffic warnings are on within 10000 ft unless the file says otherwise.
    trafficWarningAltitude = reader.readInt("", "trafficWarningAlitude", 0, kMaxTrafficWarningFeet, 10000);
    enableTrafficWarnings = reader.readFlag("", "enableTrafficWarnings", true);
}

void SensorManager::buildSensors(IniFile* config) {
    const CheckedIniReader reader = loadingReader(config, host);
    const CheckedIniReader::Sections found = reader.readSections("SensorCount", "S", 1, kMaxSensors);
    tellLeftOut(host, &leftOutSensorsOwner, found.leftOut, kMaxSensors, L"sensors");
    for (const int i : found.numbers) {
        const std::string section = "S" + std::to_string(i);
        const int index = readIndex(reader, section, "FactoryIndex");
        if (index < 0 || index >= static_cast<int>(sensorFactories.size())) continue;
        ISensorFactory* factory = sensorFactories[index];
        factory->loadSetupFromIni(config, section);
        if (ISensor* sensor = factory->Create()) sensors.push_back(sensor);
        host->processWindowEvents();
    }
}

void SensorManager::buildForwarders(IniFile* config) {
    const CheckedIniReader reader = loadingReader(config, host);
    const CheckedIniReader::Sections found = reader.readSections("ForwarderCount", "F", 0, kMaxForwarders);
    tellLeftOut(host, &leftOutForwardersOwner, found.leftOut, kMaxForwarders, L"forwarders");
    for (const int i : found.numbers) {
        const std::string section = forwarderSection(i);
        const int index = readIndex(reader, section, "ForwarderFactory");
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
    } else {
        const int index = readIndex(quietReader(config), "S" + std::to_string(sensorNumber), "FactoryIndex");
        if (index < 0 || index >= static_cast<int>(sensorFactories.size())) return;
        const std::string value = std::to_string(sensorNumber);
        for (ISensorData::Type t : sensorFactories[index]->getSupportedDataTypes())
            if (t >= 0 && t < ISensorData::TYPE_COUNT) config->set("", defaultKey(t), value);
    }
    // The set-up window's source box follows, shown or not.
    selectDefaultSourceOfSelectedType(config);
}

int SensorManager::findUsedSensorFactory(IniFile* config) {
    int found = 0;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const int k = readDefaultSensor(quietReader(config), t);
        if (k == found || k == 0) continue;
        if (found != 0) return 0;
        found = k;
    }
    return found;
}

bool SensorManager::addSensorForwarder(int factoryIndex, ISensorForwarder* forwarder, IniFile* liveConfig) {
    const std::string path = host->getPath(kConfigFile);
    IniFile file = host->configurationToEdit();
    const CheckedIniReader::Sections stored = forwarderSections(file);
    if (static_cast<int>(stored.numbers.size()) >= kMaxForwarders) {
        // One more would not be loaded at the next start.
        host->log("The set-up in " + path + " holds " + std::to_string(kMaxForwarders) +
                  " forwarders, the most that run: the new one runs but is not stored.");
        forwarders.emplace_back(forwarder, -1);
        return false;
    }
    const int n = stored.count;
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
    if (!host->saveConfiguration(file, "the new forwarder")) {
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
    IniFile file = host->configurationToEdit();
    const CheckedIniReader::Sections stored = forwarderSections(file);
    const int n = stored.count;
    // A section the file no longer has (it was replaced meanwhile) is not removed.
    if (c >= 0 && c < n) {
        file.removeSection(forwarderSection(c));
        // Only sections that exist move down: a gap costs nothing.
        for (const int j : stored.numbers)
            if (j > c) file.moveSection(forwarderSection(j), forwarderSection(j - 1));
        file.set("", "ForwarderCount", std::to_string(n - 1));
        saved = host->saveConfiguration(file, "the removal of a forwarder");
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
