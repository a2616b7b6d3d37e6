// libFuzzer target for the logbook's CSV text, as "data/logbook.csv" holds it
// and the user-data synchronisation and the window's import hand it over.
// Beyond "no crash, no leak, no undefined behaviour" it checks that no more
// entries load than the text has line feeds (plus the last line), that the
// export of what was read reads back into the same export, and that every
// time helper takes the text's fields without overflow.
// Seeded with fuzz/seeds/fuzz_logbook_csv/.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "aircraft/IAircraftHost.h"
#include "aircraft/LogbookManager.h"

namespace {

// No files: the paths lead nowhere, so nothing is read or written.
class QuietHost : public IAircraftHost {
public:
    std::string getPath(const std::string& relative) override { return "/nonexistent/quarven-fuzz/" + relative; }
    void setMessage(void*, const std::wstring&, int, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LogbookManager logbook(std::make_unique<QuietHost>());
    logbook.importCSV(text, false);
    require(logbook.getEntries().size() <= static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const std::string exported = logbook.exportCSV();
    LogbookManager again(std::make_unique<QuietHost>());
    again.importCSV(exported, false);
    require(again.exportCSV() == exported);
    for (const auto& item : logbook.getEntries()) {
        LogbookManager::Entry entry = item.second;
        LogbookManager::recalculateTotalTime(entry);
        logbook::addTimeFields(entry[7], entry[4]);
        logbook::convertTimeToDecimalHours(entry[6]);
    }
    return 0;
}
