#include "online/stats/AppTrackerData.h"

#include <limits>
#include <locale>
#include <sstream>

#include "online/rpc/IRPCValue.h"
#include "util/IniFile.h"

namespace {

const IniFile::Section sectionFallback;

std::string fieldKey(size_t index) { return "additionalFields[" + std::to_string(index) + "]"; }

const std::string& text(const IniFile::Section& section, const std::string& key) {
    static const std::string empty;
    auto found = section.find(key);
    return found == section.end() ? empty : found->second;
}

// Unsigned decimal by stream extraction; a negative or unreadable text reads
// as 0 (stream extraction would wrap a sign around) and counts as damage.
template <class T>
T number(const IniFile::Section& section, const std::string& key, bool& damaged) {
    auto found = section.find(key);
    if (found == section.end()) return 0;
    std::istringstream in(found->second);
    in.imbue(std::locale::classic());
    in >> std::ws;
    uint64_t value = 0;
    if (in.peek() == '-' || !(in >> value) || value > std::numeric_limits<T>::max()) {
        damaged = true;
        return 0;
    }
    return static_cast<T>(value);
}

} // namespace

bool AppTrackerData::readFromIni(const IniFile* ini) {
    const IniFile::Section* found = &sectionFallback;
    if (ini) {
        auto it = ini->sections.find(id);
        if (it != ini->sections.end()) found = &it->second;
    }
    const IniFile::Section& section = *found;
    bool damaged = false;
    appVersion = text(section, "appVersion");
    os = text(section, "os");
    longestUsageTime = number<uint64_t>(section, "longestUsageTime", damaged);
    totalUsageTime = number<uint64_t>(section, "totalUsageTime", damaged);
    startCount = number<uint32_t>(section, "startCount", damaged);
    lastUsageUnixTime = number<uint64_t>(section, "lastUsageUnixTime", damaged);
    lastUsageTime = text(section, "lastUsageTime");
    lastVisibleGUIElements = text(section, "lastVisibleGUIElements");
    additionalFields.clear();
    uint32_t count = number<uint32_t>(section, "additionalFields.size", damaged);
    if (count > maxAdditionalFields) {
        damaged = true;
        count = maxAdditionalFields;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto field = section.find(fieldKey(i));
        if (field == section.end()) {
            // A count beyond the keys present: the rest of the count is damage.
            damaged = true;
            break;
        }
        additionalFields.push_back(field->second);
    }
    return !damaged;
}

void AppTrackerData::writeToIni(IniFile* ini) const {
    IniFile::Section& section = ini->sections[id];
    setToIniSection(section, "appVersion", appVersion);
    setToIniSection(section, "os", os);
    setToIniSection(section, "longestUsageTime", longestUsageTime);
    setToIniSection(section, "totalUsageTime", totalUsageTime);
    setToIniSection(section, "startCount", startCount);
    setToIniSection(section, "lastUsageUnixTime", lastUsageUnixTime);
    setToIniSection(section, "lastUsageTime", lastUsageTime);
    setToIniSection(section, "lastVisibleGUIElements", lastVisibleGUIElements);
    setToIniSection(section, "additionalFields.size", static_cast<uint32_t>(additionalFields.size()));
    for (size_t i = 0; i < additionalFields.size(); ++i) setToIniSection(section, fieldKey(i), additionalFields[i]);
}

std::string AppTrackerData::calcCSVLine() const {
    std::string line = id + "," + appVersion + "," + os + "," + std::to_string(longestUsageTime) + "," +
                       std::to_string(totalUsageTime) + "," + std::to_string(startCount) + "," +
                       std::to_string(lastUsageUnixTime) + "," + lastUsageTime + "," + lastVisibleGUIElements;
    for (const std::string& field : additionalFields) line += "," + field;
    return line + "\r\n";
}

ObjectValue* AppTrackerData::create(const AppTrackerData& data) {
    ObjectValue* object = new ObjectValue();
    object->members["id"] = createRPCValue(data.id);
    object->members["appVersion"] = createRPCValue(data.appVersion);
    object->members["os"] = createRPCValue(data.os);
    // The unsigned numbers travel as the same 64 bits.
    object->members["longestUsageTime"] = new LongValue(static_cast<long>(data.longestUsageTime));
    object->members["totalUsageTime"] = new LongValue(static_cast<long>(data.totalUsageTime));
    object->members["startCount"] = new LongValue(static_cast<long>(data.startCount));
    object->members["lastUsageUnixTime"] = new LongValue(static_cast<long>(data.lastUsageUnixTime));
    object->members["lastUsageTime"] = createRPCValue(data.lastUsageTime);
    object->members["lastVisibleGUIElements"] = createRPCValue(data.lastVisibleGUIElements);
    object->members["additionalFields"] = ArrayValue::create(data.additionalFields);
    return object;
}
