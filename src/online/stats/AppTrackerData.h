// One device's usage record: version, system, time in use, starts, the trail
// of screens on view and the numbered fields a derived tracker defines. Kept
// in one section of the statistics file and sent to the account server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;
class ObjectValue;

class AppTrackerData {
public:
    AppTrackerData() = default;
    explicit AppTrackerData(const std::string& id) : id(id) {}

    // Every field except id from the section named id; missing keys and
    // numbers that do not read give the defaults. False when the section held
    // a damaged value (the defaults were taken for it).
    bool readFromIni(const IniFile* ini);
    void writeToIni(IniFile* ini) const;
    // Fields joined by ",", unquoted, ending "\r\n".
    std::string calcCSVLine() const;
    // A new object; the caller owns it.
    static ObjectValue* create(const AppTrackerData& data);

    // A damaged file cannot make the reader allocate without bound.
    static constexpr uint32_t maxAdditionalFields = 1000;

    std::string id;
    std::string appVersion;
    std::string os;
    uint64_t longestUsageTime = 0;
    uint64_t totalUsageTime = 0;
    uint32_t startCount = 0;
    uint64_t lastUsageUnixTime = 0;
    std::string lastUsageTime;
    std::string lastVisibleGUIElements;
    std::vector<std::string> additionalFields;
    bool dirty = false;
};
