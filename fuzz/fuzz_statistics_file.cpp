// libFuzzer target for the usage statistics file: the bytes are the INI text.
// Beyond "no crash, no undefined behaviour" it checks what the tracker relies
// on: the additional fields stay within their bound, and a record read back
// after a write is the record written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "online/stats/AppTrackerData.h"
#include "util/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    if (!fuzzText(data, size, text)) return 0;
    IniFile file;
    file.setFromString(text.c_str());
    AppTrackerData record("d");
    record.readFromIni(&file);
    require(record.additionalFields.size() <= AppTrackerData::maxAdditionalFields);

    IniFile written;
    record.writeToIni(&written);
    IniFile reread;
    reread.setFromString(written.toString().c_str());
    AppTrackerData again("d");
    require(again.readFromIni(&reread));
    require(again.appVersion == record.appVersion && again.os == record.os &&
            again.longestUsageTime == record.longestUsageTime && again.totalUsageTime == record.totalUsageTime &&
            again.startCount == record.startCount && again.lastUsageUnixTime == record.lastUsageUnixTime &&
            again.lastUsageTime == record.lastUsageTime &&
            again.lastVisibleGUIElements == record.lastVisibleGUIElements &&
            again.additionalFields == record.additionalFields);
    return 0;
}
