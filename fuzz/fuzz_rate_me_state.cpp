// libFuzzer target for the rating prompt's state file "rateMe.ini": the bytes
// are the file. Beyond "no crash, no undefined behaviour": a start counts at
// least one start, and the file it writes back holds only decimal numbers
// for its keys, which a second start reads without naming a bad key (the
// same counts, one start more).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "online/stats/RateMeManager.h"
#include "util/IniFile.h"

namespace fs = std::filesystem;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

const std::string& stateFile() {
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "quarven-fuzz-rateme-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp") + "/rateMe.ini";
    }();
    return path;
}

RateMeManager* launch() {
    return new RateMeManager(stateFile(), 20, 20, 5, 40, nullptr, [] {}, [](const std::string&) { return false; },
                             [] { return int64_t{1700000000}; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    {
        std::ofstream out(stateFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RateMeManager* first = launch();
    require(first->getLaunchTimes() >= 1);
    first->isQuestionDue();
    const IniFile written(stateFile());
    for (const char* key : {"launchTimes", "askAmount", "additionalWaitDays", "dontAsk", "firstLaunchUnixTime",
                            "lastFeedbackOnlyUnixTime"}) {
        const std::string& value = written.get("", key);
        require(value.find_first_not_of("-0123456789") == std::string::npos);
    }
    RateMeManager* second = launch();
    require(second->getAskAmount() == first->getAskAmount());
    require(second->getAdditionalWaitDays() == first->getAdditionalWaitDays());
    require(second->getDontAsk() == first->getDontAsk());
    require(second->getLaunchTimes() == first->getLaunchTimes() + (first->getLaunchTimes() < 4294967295u ? 1 : 0));
    delete second;
    delete first;
    return 0;
}
