#include "sensors/manager/PresetFunctions.h"

#include <sstream>

#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "util/IniFile.h"

const std::string S1 = "S1";
const std::string S2 = "S2";

int findSensorFactory(const std::vector<ISensorFactory*>& factories, const std::string& name) {
    for (size_t i = 0; i < factories.size(); ++i)
        if (factories[i] && factories[i]->getName() == name) return static_cast<int>(i);
    return -1;
}

namespace {

// The leading decimal number of the text (blanks before it allowed); 0 when
// it does not start with one. A number beyond the int range counts as the
// nearest end of the range.
int leadingCount(const std::string& text) {
    std::istringstream in(text);
    int value = 0;
    in >> value;
    return value;
}

// The n of a section named "S" followed by n in plain decimal; -1 for any other name.
long long sensorSectionNumber(const std::string& name) {
    if (name.size() < 2 || name.size() > 12 || name[0] != 'S') return -1;
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    if (name.size() > 2 && name[1] == '0') return -1;
    return std::stoll(name.substr(1));
}

}  // namespace

void deleteAllSensorConfigs(IniFile* config) {
    const int count = leadingCount(config->get("", "SensorCount"));
    // Walks the sections that exist rather than counting up to the stored
    // number: a damaged count of two billion must not stall the chooser.
    for (auto it = config->sections.begin(); it != config->sections.end();) {
        const long long n = sensorSectionNumber(it->first);
        if (n >= 0 && n < count)
            it = config->sections.erase(it);
        else
            ++it;
    }
    config->set("", "SensorCount", "1");
}

std::wstring missingSensorsText(bool gyro, bool acc, bool mag, bool gps) {
    if (gyro && acc && mag && gps) return L"";
    std::wstring text = L"Error: A gyroscope, accelerometer, magnetometer and GPS/GNSS receiver is required.\n";
    if (!gyro) text += L"Gyroscope is missing.\n";
    if (!acc) text += L"Accelerometer is missing.\n";
    if (!mag) text += L"Magnetometer is missing.\n";
    if (!gps) text += L"GNSS/GPS is missing.\n";
    return text;
}

bool handleSensors(ISensorManagerHost* host, bool gyro, bool acc, bool mag, bool gps) {
    const std::wstring text = missingSensorsText(gyro, acc, mag, gps);
    if (text.empty()) return true;
    host->showMessageBox(text, 0.75f, 0.75f);
    return false;
}

void setFlightStateIMUDefaultValues(const std::string& section, IniFile* config) {
    static const char* const kDefaults[][2] = {
        {"AccSigma", "0.33"},        {"AngularSigma", "1.5"},          {"FallbackSpeed", "120"},
        {"MagSigma", "0.33"},        {"MaxAcc", "1"},                  {"RollContribution", "0.25"},
        {"UseGPSFilter", "1"},       {"autoCalibFactor", "0.4"},       {"autoCalibRecoveryTime", "36000"},
        {"gpsK", "1"},               {"lmodeSelected", "0"},           {"restAccThreshhold", "0.1"},
        {"restGyrThreshhold", "0.24"}, {"slerpPerSecond", "0.7"},      {"timeout", "2000"},
    };
    for (const auto& entry : kDefaults) config->set(section, entry[0], entry[1]);
}
