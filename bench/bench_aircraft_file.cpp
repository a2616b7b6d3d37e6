// Loading and saving "data/aircrafts.ini" with 50 profiles, each with three
// checklists and its full set of engine sections (the default set under its
// own link). Goal: under 30 ms each (Release).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "support/AircraftFakeHost.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

namespace {

struct FiftyProfiles {
    FiftyProfiles() {
        std::filesystem::create_directories(dir.path() + "/data");
        IniFile file;
        file.set("", "aircraftCount", "50");
        file.set("", "currentAircraft", "7");
        for (int i = 0; i < 50; ++i) {
            const std::string section = "A" + std::to_string(i);
            file.set(section, "Name", "D-E" + std::to_string(1000 + i));
            Aircraft profile(&file, section);  // no link yet: the default engine sections come in under a new one
            for (int j = 0; j < 3; ++j) {
                const int k = profile.createCheckList();
                profile.getCheckList(k)->name = "List " + std::to_string(j);
                profile.getCheckList(k)->items.assign(15, "Check the item and say it aloud");
            }
            profile.writeToIni(&file, section);
        }
        file.save(dir.path() + "/data/aircrafts.ini");
    }
    std::unique_ptr<AircraftManager> open() const {
        return std::make_unique<AircraftManager>(std::make_unique<AircraftFakeHost>(dir.path()));
    }
    TempDir dir;
};

const FiftyProfiles& fixture() {
    static const FiftyProfiles f;
    return f;
}

void BM_AircraftFileLoad(benchmark::State& state) {
    const FiftyProfiles& f = fixture();
    for (auto _ : state) {
        auto manager = f.open();
        benchmark::DoNotOptimize(manager->getAircraftCount());
    }
}
BENCHMARK(BM_AircraftFileLoad)->Unit(benchmark::kMillisecond);

void BM_AircraftFileSave(benchmark::State& state) {
    auto manager = fixture().open();
    for (auto _ : state) benchmark::DoNotOptimize(manager->saveAircrafts(true));
}
BENCHMARK(BM_AircraftFileSave)->Unit(benchmark::kMillisecond);

}  // namespace
