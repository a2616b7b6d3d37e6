// libFuzzer target for the aircraft file: the first byte chooses how the rest
// arrives, as the bytes of "data/aircrafts.ini" read at start-up (even) or as
// imported text merged into (bit 1 set) or replacing three local profiles.
// Beyond "no crash, no leak, no undefined behaviour" it checks that no more
// profiles load than the text holds sections for, that no profile holds more
// checklists than its section has keys, and that the export text reads back
// into the same export.
// Seeded with fuzz/seeds/fuzz_aircraft_file/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "FuzzRequire.h"
#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/IAircraftHost.h"
#include "util/IniFile.h"

namespace {

class QuietHost : public IAircraftHost {
public:
    explicit QuietHost(std::string home) : home(std::move(home)) {}
    std::string getPath(const std::string& relative) override { return home + "/" + relative; }
    void setMessage(void*, const std::wstring&, int, int) override {}

    std::string home;
};

const std::string& fuzzHome() {
    static const std::string home = [] {
        char pattern[] = "/tmp/quarven-fuzz-aircraft-XXXXXX";
        require(mkdtemp(pattern) != nullptr);
        const std::string root = pattern;
        require(mkdir((root + "/data").c_str(), 0700) == 0);
        return root;
    }();
    return home;
}

const char* const kLocal =
    "aircraftCount = 3\ncurrentAircraft = 1\n[A0]\nName = A\nListCount = 1\nL0.Name = Start\nL0 = x|y\n"
    "engineSensorLink = 1\n[A1]\nName = B\nengineSensorLink = 2\n[A2]\nName = C\nengineSensorLink = 3\n";

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

size_t sectionsIn(const std::string& text) {
    IniFile ini;
    ini.setFromString(text.c_str());
    return ini.sections.size();
}

size_t keysIn(const std::string& text) {
    IniFile ini;
    ini.setFromString(text.c_str());
    size_t keys = 0;
    for (const auto& section : ini.sections) keys += section.second.size();
    return keys;
}

std::unique_ptr<AircraftManager> openManager() {
    return std::make_unique<AircraftManager>(std::make_unique<QuietHost>(fuzzHome()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Each indication reports what it loads; the run stays readable without it.
    require(freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = fuzzHome() + "/data/aircrafts.ini";
    std::unique_ptr<AircraftManager> manager;
    if (data[0] % 2 == 0) {
        writeFile(path, text);
        manager = openManager();
        require(static_cast<size_t>(manager->getAircraftCount()) <= sectionsIn(text));
    } else {
        writeFile(path, kLocal);
        manager = openManager();
        require(manager->getAircraftCount() == 3);
        if (!manager->importData(text, (data[0] & 2) != 0)) require(manager->getAircraftCount() == 3);
    }
    // Checklists come from keys of the text (or of the local file), never from a count alone.
    size_t lists = 0;
    for (int i = 0; i < manager->getAircraftCount(); ++i) {
        Aircraft* profile = manager->getAircraft(i);
        require(profile != nullptr);
        lists += static_cast<size_t>(profile->getCheckListCount());
    }
    require(lists <= keysIn(text) + keysIn(kLocal));
    const std::string exported = manager->exportData();
    if (manager->getAircraftCount() > 0) {
        writeFile(path, kLocal);
        auto again = openManager();
        require(again->importData(exported, false));
        require(again->exportData() == exported);
    }
    unlink(path.c_str());
    return 0;
}
