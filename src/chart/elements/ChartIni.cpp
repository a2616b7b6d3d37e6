#include "chart/elements/ChartIni.h"

#include <algorithm>
#include <cfloat>

#include "util/StringHelpers.h"

namespace {

long long readIniInteger(const IniFile* ini, const std::string& key, const std::string& section) {
    return convertStringTo<long long>(ini->get(section, key));
}

}  // namespace

double readIniDouble(const IniFile* ini, const std::string& key, const std::string& section) {
    return convertStringTo<double>(ini->get(section, key));
}

float readIniFloat(const IniFile* ini, const std::string& key, const std::string& section) {
    return static_cast<float>(std::clamp<double>(readIniDouble(ini, key, section), -FLT_MAX, FLT_MAX));
}

int32_t readIniLow32(const IniFile* ini, const std::string& key, const std::string& section) {
    const uint32_t low = static_cast<uint32_t>(static_cast<unsigned long long>(readIniInteger(ini, key, section)));
    return static_cast<int32_t>(low);
}

bool readIniFlag(const IniFile* ini, const std::string& key, const std::string& section) {
    return readIniLow32(ini, key, section) != 0;
}

int16_t readIniClamped16(const IniFile* ini, const std::string& key) {
    return static_cast<int16_t>(std::clamp<long long>(readIniInteger(ini, key, ""), INT16_MIN, INT16_MAX));
}

int32_t readIniCount(const IniFile* ini, const std::string& key, const std::string& section) {
    const long long count = readIniInteger(ini, key, section);
    return count < 0 || count > kMaxIniCount ? 0 : static_cast<int32_t>(count);
}

std::string readIniText(const IniFile* ini, const std::string& key, const std::string& section) {
    return ini->get(section, key);
}

void writeIniText(IniFile* ini, const std::string& key, const std::string& value, const std::string& section) {
    ini->set(section, key, value);
}

void writeIniFlag(IniFile* ini, const std::string& key, bool value, const std::string& section) {
    ini->set(section, key, value ? "1" : "0");
}

void readIniPosition(const IniFile* ini, ChartPosition& position) {
    position.longitude = readIniDouble(ini, "Long");
    position.latitude = readIniDouble(ini, "Lat");
}

void writeIniPosition(IniFile* ini, const ChartPosition& position) {
    writeIniNumber(ini, "Long", position.longitude);
    writeIniNumber(ini, "Lat", position.latitude);
}
