#include "aircraft/Aircraft.h"

#include <cstdint>

#include "sensors/AnalogSensorIndication.h"
#include "sensors/CounterSensorIndication.h"
#include "sensors/ThermocoupleSensorIndication.h"
#include "util/IniFile.h"
#include "util/timing.h"

namespace {
// Set once at program start; every new link takes the next value.
int64_t uid = getEpochSecs();
}  // namespace

// Built from data/standardEngineSensorConfig.ini.
extern const char standardEngineSensorConfigText[];
const char* const standardEngineSensorConfigINI = standardEngineSensorConfigText;

Aircraft::Aircraft() : engineSensorLink(makeNewLink()) { initIndications(); }

Aircraft::Aircraft(IniFile* file, const std::string& section) {
    initIndications();
    readFromIni(file, section);
}

Aircraft::~Aircraft() = default;

std::string Aircraft::makeNewLink() { return std::to_string(++uid); }

void Aircraft::initIndications() {
    indications.reserve(kIndicationCount);
    for (uint8_t k = 0; k < 12; ++k) indications.emplace_back(new AnalogSensorIndication(k));
    for (uint8_t k = 0; k < 4; ++k) indications.emplace_back(new ThermocoupleSensorIndication(k));
    for (uint8_t k = 0; k < 2; ++k) indications.emplace_back(new CounterSensorIndication(k));
}

std::string Aircraft::getSectionForEngineSensorIndication(unsigned int k) const {
    if (k >= indications.size()) return std::string();
    return engineSensorLink + "." + indications[k]->getIniName();
}

void Aircraft::readFromIni(IniFile* file, const std::string& section) {
    engineSensorLink = file->get(section, "engineSensorLink");
    if (engineSensorLink.empty()) {
        engineSensorLink = makeNewLink();
        IniFile defaults;
        defaults.setFromString(standardEngineSensorConfigINI);
        for (const auto& entry : defaults.sections) {
            if (entry.first.empty()) continue;  // the unnamed section holds nothing
            file->setSection(engineSensorLink + "." + entry.first, entry.second);
        }
    }
    for (unsigned int k = 0; k < indications.size(); ++k)
        indications[k]->loadFromIni(file, getSectionForEngineSensorIndication(k));
}
