// Airports, runways and radio aids on the real-data fixture
// (tests/chart/elements/data): decoding a package's worth of records of the
// fixture's mix (airports build their diagrams), the renderers' per-frame
// question "where are the thresholds", and the search names of the name index.
// Goals on this machine (Release): 100,000 records in under 0.25 s; at least
// 1,000,000 runway ends per second; names of 100,000 airports in under 0.1 s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart/elements/ChartElementKinds.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/store/ChartElementFactories.h"
// After the element headers: it uses IChartElement without including it.
#include "ChartPackageBench.h"
#include "SmokeRun.h"

namespace {

// The fixture's records (only its airports when asked), repeated until `count` records.
PackedRecordSet fixturePackage(int count, bool airportsOnly = false) {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/tests/chart/elements/data/elements.dat", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> records;
    for (unsigned at = 0; at + 4 <= all.size();) {
        int32_t type = 0;
        std::memcpy(&type, all.data() + at, 4);
        std::unique_ptr<IChartElement> e = createChartElementOfType(type);
        unsigned offset = at + 4;
        if (!e || !e->readFromBuffer(all.data(), offset, static_cast<unsigned>(all.size()))) break;
        if (!airportsOnly || type == IChartElement::AIRPORT) records.push_back(all.substr(at, offset - at));
        at = offset;
    }
    return makeChartPackage(records.empty() ? 0 : count, [&records](int i, std::ostream& out) {
        out << records[static_cast<size_t>(i) % records.size()];
    });
}

// The decoded elements of a package, kept.
std::vector<std::unique_ptr<IChartElement>> decode(const PackedRecordSet& package) {
    std::vector<std::unique_ptr<IChartElement>> elements;
    elements.reserve(package.offsets.size());
    for (size_t i = 0; i + 1 < package.offsets.size(); ++i) {
        const char* record = package.data.data() + package.offsets[i];
        int32_t type;
        std::memcpy(&type, record, 4);
        std::unique_ptr<IChartElement> element = createChartElementOfType(type);
        unsigned offset = 0;
        if (element && element->readFromBuffer(record + 4, offset, package.offsets[i + 1] - package.offsets[i] - 4))
            elements.push_back(std::move(element));
    }
    return elements;
}

void BM_DecodeFixtureMix(benchmark::State& state) {
    // Every kind the fixture holds, from the chart store's own table.
    decodeChartPackage(state, fixturePackage(100000));
}
BENCHMARK(BM_DecodeFixtureMix)->Unit(benchmark::kMillisecond);

void BM_ThresholdPositions(benchmark::State& state) {
    const std::vector<std::unique_ptr<IChartElement>> airports = decode(fixturePackage(1000, true));
    std::vector<std::pair<const AirportElement*, const Runway*>> runways;
    for (const auto& e : airports) {
        const auto* a = static_cast<const AirportElement*>(e.get());
        for (const Runway& r : a->runways) runways.emplace_back(a, &r);
    }
    for (auto _ : state) {
        for (const auto& r : runways) {
            ChartPosition p0, p1;
            selectAndCorrectThresholdPositions(r.first, r.second, p0, p1);
            benchmark::DoNotOptimize(p0);
            benchmark::DoNotOptimize(p1);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(runways.size()) * 2);  // runway ends
}
BENCHMARK(BM_ThresholdPositions);

void BM_SearchNames(benchmark::State& state) {
    const PackedRecordSet package = fixturePackage(100000, true);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<IChartElement>> airports = decode(package);  // names not computed yet
        state.ResumeTiming();
        size_t bytes = 0;
        for (const auto& a : airports)
            for (int i = 0; i < a->getTrieInsertionNameCount(); ++i) bytes += a->getTrieInsertionName(i).size();
        benchmark::DoNotOptimize(bytes);
        state.PauseTiming();
        airports.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SearchNames)->Unit(benchmark::kMillisecond)->Iterations(countOutsideSmokeRun(5, 1));

}  // namespace
