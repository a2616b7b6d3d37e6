// The chart store on a generated package of 100,000 elements clustered like
// real data (airports, VORs and waypoints around 200 centres over Europe).
// Goals on this machine (Release): the leaves of a map-view box with the walk
// collecting their ids and static bytes in at most 0.1 ms and at least 100
// times faster than a linear scan of the same positions; vicinity (6 NM,
// airports, sorted) and a 20 NM corridor, warm, in at most 0.5 ms each; a
// 100-result name search in at most 0.05 ms. Lookups warm and cold, opening
// and the index build (also of the demo package) are measured for the record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chart/elements/AirportElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IArea.h"
#include "SmokeRun.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_chart_store {

namespace fs = std::filesystem;

namespace {

// The smoke run (one process per benchmark, each generating and indexing its own package) takes a
// fifth: enough for the name search's 100 results, and the index build no longer fills the run.
const int kElements = isBenchSmokeRun() ? 20000 : 100000;
// A map view of about 60 x 40 NM around the first cluster's centre.
const ChartPosition kViewNW{10.5, 47.6}, kViewSE{12.0, 46.9};
const ChartPosition kCentre{11.25, 47.25};

std::string identOf(int i) {
    std::string s;
    for (int k = 0; k < 4; ++k, i /= 26) s += static_cast<char>('A' + i % 26);
    return s;
}

// The records and their positions; element i is at positions[i].
std::string generateRecords(std::vector<ChartPosition>& positions) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> lon(-10.0, 30.0), lat(36.0, 60.0);
    std::normal_distribution<double> spread(0.0, 0.4);
    std::vector<ChartPosition> centres{kCentre};
    while (centres.size() < 200) centres.push_back({lon(random), lat(random)});
    std::ostringstream out;
    for (int i = 0; i < kElements; ++i) {
        const ChartPosition& c = centres[static_cast<size_t>(i) % centres.size()];
        const ChartPosition p{c.longitude + spread(random), c.latitude + spread(random) * 0.7};
        positions.push_back(p);
        const std::string ident = identOf(i);
        if (i % 10 < 3) {
            AirportElement a;
            a.ident = "E" + ident;
            a.name = ident + " FIELD";
            a.position = p;
            a.write(out);
        } else if (i % 10 == 3) {
            VORElement v;
            v.ident = ident.substr(0, 3);
            v.name = ident;
            v.position = p;
            v.write(out);
        } else {
            WaypointElement w;
            w.ident = ident + "X";
            w.position = p;
            w.write(out);
        }
    }
    return out.str();
}

// One package in a temporary home, indexed once; the store opened on it.
struct Fixture {
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "quarven-bench-chart-XXXXXX").string();
        home = mkdtemp(&pattern[0]);
        folder = home + "/ChartData/Bench";
        fs::create_directories(folder);
        std::ofstream(home + "/ChartData/Bench.sci") << "Location=Bench\nVendor=Quarven\n";
        std::ofstream(folder + "/Elements.dat", std::ios::binary) << generateRecords(positions);
        std::string reason;
        if (!ChartIndexBuilder::build(folder, factories.get(), reason)) std::abort();
        chart = std::make_unique<ExtendedChart>(setup());
    }
    ~Fixture() {
        chart.reset();
        fs::remove_all(home);
    }
    ChartStoreSetup setup() const {
        ChartStoreSetup s;
        s.home = home;
        s.factories = factories.get();
        s.log = [](const std::string&) {};
        return s;
    }

    ChartElementFactorySet factories;
    std::string home, folder;
    std::vector<ChartPosition> positions;
    std::unique_ptr<ExtendedChart> chart;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_StoreLeavesOfMapView(benchmark::State& state) {
    ExtendedChart& chart = *fixture().chart;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<int> ids;
        std::vector<char> bytes;
        for (int index : chart.getOverlappingLeafes(kViewNW, kViewSE)) {
            const AreaLeaf* leaf = static_cast<const AreaLeaf*>(chart.getArea(index));
            ids.insert(ids.end(), leaf->getElements().begin(), leaf->getElements().end());
            bytes.insert(bytes.end(), leaf->getStaticData().begin(), leaf->getStaticData().end());
        }
        found = ids.size();
        benchmark::DoNotOptimize(ids.data());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["ids"] = static_cast<double>(found);
}
BENCHMARK(BM_StoreLeavesOfMapView)->Unit(benchmark::kMicrosecond);

// What the leaves save: every position tested against the same box.
void BM_StoreLinearScanOfMapView(benchmark::State& state) {
    const std::vector<ChartPosition>& positions = fixture().positions;
    for (auto _ : state) {
        std::vector<int> ids;
        for (size_t i = 0; i < positions.size(); ++i) {
            const ChartPosition& p = positions[i];
            if (p.longitude >= kViewNW.longitude && p.longitude <= kViewSE.longitude &&
                p.latitude <= kViewNW.latitude && p.latitude >= kViewSE.latitude)
                ids.push_back(static_cast<int>(i));
        }
        benchmark::DoNotOptimize(ids.data());
    }
}
BENCHMARK(BM_StoreLinearScanOfMapView)->Unit(benchmark::kMicrosecond);

void BM_StoreVicinityAirports6NM(benchmark::State& state) {
    ExtendedChart& chart = *fixture().chart;
    chart.findChartElementsInVicinity(kCentre, 6, true, true); // warm
    size_t found = 0;
    for (auto _ : state) found = chart.findChartElementsInVicinity(kCentre, 6, true, true).size();
    state.counters["ids"] = static_cast<double>(found);
}
BENCHMARK(BM_StoreVicinityAirports6NM)->Unit(benchmark::kMicrosecond);

void BM_StoreCorridor20NM(benchmark::State& state) {
    ExtendedChart& chart = *fixture().chart;
    const ChartPosition from{10.8, 47.0}, to{11.7, 47.5}; // about 45 NM
    std::map<int, IChartElementSource::CorridorDistances> found;
    chart.findChartElementsInCartesianCorridor(found, from, to, 20, nullptr); // warm
    for (auto _ : state) {
        found.clear();
        chart.findChartElementsInCartesianCorridor(found, from, to, 20, nullptr);
    }
    state.counters["ids"] = static_cast<double>(found.size());
}
BENCHMARK(BM_StoreCorridor20NM)->Unit(benchmark::kMicrosecond);

void BM_StoreNameSearch100(benchmark::State& state) {
    ExtendedChart& chart = *fixture().chart;
    size_t found = 0;
    for (auto _ : state) found = chart.getMatchingChartElements("EB", 100).size();
    if (found != 100) state.SkipWithError("fewer than 100 names");
}
BENCHMARK(BM_StoreNameSearch100)->Unit(benchmark::kMicrosecond);

void BM_StoreLookupWarm(benchmark::State& state) {
    ExtendedChart& chart = *fixture().chart;
    for (int id = 0; id < 1000; ++id) chart.getChartElement(id * 97);
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chart.getChartElement((id % 1000) * 97));
        ++id;
    }
}
BENCHMARK(BM_StoreLookupWarm)->Unit(benchmark::kNanosecond);

// Read from the file each time (the cache emptied outside the timing).
void BM_StoreLookupCold(benchmark::State& state) {
    ExtendedChart& chart = *fixture().chart;
    int id = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chart.OnMustFreeMemory();
        state.ResumeTiming();
        benchmark::DoNotOptimize(chart.getChartElement((id * 7919) % kElements));
        ++id;
    }
}
BENCHMARK(BM_StoreLookupCold)->Unit(benchmark::kMicrosecond);

void BM_StoreOpen(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        ExtendedChart chart(f.setup());
        benchmark::DoNotOptimize(&chart);
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

void BM_StoreIndexBuild(benchmark::State& state) {
    Fixture& f = fixture();
    std::string reason;
    for (auto _ : state)
        if (!ChartIndexBuilder::build(f.folder, f.factories.get(), reason)) state.SkipWithError(reason.c_str());
}
BENCHMARK(BM_StoreIndexBuild)->Unit(benchmark::kMillisecond);

// The run command's demo package, as the cockpit indexes it on its first start.
void BM_StoreIndexBuildDemoPackage(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "quarven-bench-demo-XXXXXX").string();
    const std::string folder = mkdtemp(&pattern[0]);
    fs::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/Elements.dat", folder + "/Elements.dat");
    const ChartElementFactorySet factories;
    std::string reason;
    for (auto _ : state)
        if (!ChartIndexBuilder::build(folder, factories.get(), reason)) state.SkipWithError(reason.c_str());
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreIndexBuildDemoPackage)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_chart_store
