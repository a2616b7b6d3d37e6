// The terrain level update: the whole update over the demo's five Alpine
// tiles (goal: at most 60 s on two cores, `taskset -c 0,1`), and the walk of
// the whole tree over a folder without tiles (goal: at most 2 s). The peak
// resident memory is reported beside the update's memory budget.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SmokeRun.h"
#include "support/TempDir.h"
#include "terrain/HgtImport.h"
#include "terrain/MMTerrainNode.h"
#include "terrain/TerrainLevelUpdate.h"
#include "terrain/TerrainManager.h"

namespace {

unsigned coresOfThisProcess() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 1u;
}

unsigned long systemMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<unsigned long>(pages) * static_cast<unsigned long>(size) : 0;
}

double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void runUpdates(benchmark::State& state, bool demoTiles) {
    TempDir dir;
    TerrainManager manager(dir.path(), TerrainManager::WORLD_TREE, 1, [](const std::string&) {});
    if (demoTiles) {
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/";
        std::vector<std::string> files;
        for (const char* t : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"})
            files.push_back(demo + t + ".hgt.gz");
        if (!importHgtFiles(files, manager).refused.empty()) {
            state.SkipWithError("the demo tiles could not be imported");
            return;
        }
    }
    const unsigned cores = coresOfThisProcess();
    const unsigned long memory = systemMemory();
    const double before = peakResidentBytes();
    for (auto _ : state) {
        TerrainLevelUpdate update(static_cast<MMTerrainNode*>(manager.getTerrainTree()), &manager);
        if (!update.run(manager.getTerrainPath().c_str(), nullptr, memory, cores)) state.SkipWithError("update failed");
    }
    const TerrainLevelUpdate::Budget budget = TerrainLevelUpdate::budgetFor(memory, cores);
    state.counters["cores"] = cores;
    state.counters["budget_MB"] = static_cast<double>(budget.memory) / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentBytes() / 1e6;
    state.counters["peak_RSS_growth_MB"] = (peakResidentBytes() - before) / 1e6;
}

void BM_TerrainLevelUpdateDemoTiles(benchmark::State& state) { runUpdates(state, true); }
void BM_TerrainLevelUpdateEmptyTree(benchmark::State& state) { runUpdates(state, false); }

BENCHMARK(BM_TerrainLevelUpdateDemoTiles)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TerrainLevelUpdateEmptyTree)->Iterations(countOutsideSmokeRun(3, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
