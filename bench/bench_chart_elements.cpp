// Chart element records: decoding a package's worth of marks, obstructions
// and points of interest into elements (as the chart store loads them), and
// the map's obstacle pre-filter on the static bytes of the area index.
// Goals on this machine (Release): 100,000 records in under 0.1 s; the
// pre-filter over 1,000,000 elements in under 10 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChartPackageBench.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/store/ChartElementFactories.h"

namespace {

// Names of 8 to 24 and remarks of 0 to 90 characters, as in chart data.
PackedRecordSet makePackage(int count) {
    return makeChartPackage(count, [](int i, std::ostream& out) {
        const std::string name = "Place " + std::string(2 + i % 17, static_cast<char>('a' + i % 26));
        const std::string remarks = i % 3 == 0 ? std::string() : "Remark " + std::string(i % 84, 'x') + ";          end";
        switch (i % 3) {
        case 0: {
            ObstructionElement o;
            o.position = {i * 1e-4, 45 + i * 1e-5};
            o.msl = i % 9000;
            o.agl = i % 600;
            o.knownLighting = i % 2 == 0;
            o.remarks = remarks;
            o.write(out);
            break;
        }
        case 1: {
            MarkElement m;
            m.position = {i * 1e-4, 45 + i * 1e-5};
            m.name = name;
            m.remarks = remarks;
            m.write(out);
            break;
        }
        default: {
            POIElement p;
            p.position = {i * 1e-4, 45 + i * 1e-5};
            p.name = name;
            p.poiType = static_cast<POIElement::POIType>(i % 25);
            p.altitude = static_cast<int16_t>(i % 12000);
            p.write(out);
            break;
        }
        }
    });
}

void BM_DecodeChartRecords(benchmark::State& state) {
    const PackedRecordSet package = makePackage(100000);
    // The chart store's way: the factory of the record's type makes the element.
    decodeChartPackage(state, package);
}
BENCHMARK(BM_DecodeChartRecords)->Unit(benchmark::kMillisecond);

void BM_ObstaclePrefilter(benchmark::State& state) {
    constexpr int kCount = 1000000;
    std::vector<char> bytes(kCount * IChartElement::kStaticDataSize);
    for (int i = 0; i < kCount; ++i) {
        ObstructionElement o;
        o.msl = (i * 37) % 12000 - 500;
        o.writeStaticData(&bytes[i * IChartElement::kStaticDataSize]);
        if (i % 4 == 3) bytes[i * IChartElement::kStaticDataSize] = IChartElement::MARK;  // other kinds mixed in
    }
    const double aircraftMetres = 1500.0;
    for (auto _ : state) {
        int shown = 0;
        for (int i = 0; i < kCount; ++i) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(&bytes[i * IChartElement::kStaticDataSize]);
            if ((b[0] & 0x3F) != IChartElement::OBSTRUCTION) continue;
            const double top = decode16BitAltitude(static_cast<uint16_t>(b[1] | (b[2] << 8)));
            shown += top > aircraftMetres - 300.0;
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ObstaclePrefilter)->Unit(benchmark::kMillisecond);

}  // namespace
