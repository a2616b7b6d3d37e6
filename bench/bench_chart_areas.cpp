// The area kinds of the chart (airspaces, airway segments, ground geometry):
// decoding a package's worth of records with their bounding boxes, the map's
// pre-filter on the static bytes of the area index, and the limits labels.
// Goals on this machine (Release): 100,000 records in under 0.3 s; the
// pre-filter over 1,000,000 elements in under 20 ms; 10,000 limits labels in
// under 10 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "ChartPackageBench.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/elements/AirwayElement.h"
#include "chart/elements/GroundGeometryElement.h"
#include "util/UnitConverter.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_chart_areas {

namespace {

// A ring of `count` corners of `radius` degrees around a centre.
std::vector<ChartPosition> ring(double lon, double lat, double radius, int count) {
    std::vector<ChartPosition> corners;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * M_PI * k / count;
        corners.push_back({lon + radius * std::cos(a), lat + radius * std::sin(a)});
    }
    return corners;
}

AirspaceElement makeAirspace(int i) {
    static const char* const classes[] = {"CTR", "D", "E", "G", "TP", "RAS", "RA", "DA", "TRA", "TSA", "C"};
    AirspaceElement a;
    a.airspaceClass = classes[i % 11];
    a.name = "Area " + std::to_string(i) + (i % 11 == 5 ? " GLD" : "");
    a.bottom = i % 4 == 0 ? 0 : (i * 500) % 12000;
    a.bottomReference = static_cast<AirspaceElement::AltitudeReference>(i % 3);
    a.top = i % 9 == 0 ? AirspaceElement::kUnlimited : 2500 + (i * 1000) % 20000;
    a.topReference = static_cast<AirspaceElement::AltitudeReference>((i + 1) % 3);
    a.remarks = i % 5 == 0 ? std::string("Active Mon-Fri\x02t=7000;fr=118.500;fn=Tower") : "";
    a.vertices = ring(5 + (i % 100) * 0.1, 45 + (i % 70) * 0.1, 0.05, 12 + i % 50);
    return a;
}

GroundGeometryElement makeGroundFeature(int i) {
    GroundGeometryElement g;
    g.featureType = i % 20;
    g.geotype = i % 3 != 0;
    g.altitude = static_cast<int16_t>(i % 3000);
    g.additionalData = static_cast<uint64_t>(1 + i % 5000);
    g.name = i % 2 ? "T" + std::to_string(i % 30) : "";
    g.vertices = ring(5 + (i % 100) * 0.1, 45 + (i % 70) * 0.1, 0.002, 4 + i % 16);
    return g;
}

// Airspaces of 12 to 61 corners, airway segments, and ground features of 4 to
// 19 corners, in the proportions 1 : 3 : 6 of an aerodrome-rich package.
void writeAreaRecord(int i, std::ostream& out) {
    const int kind = i % 10;
    if (kind == 0) {
        makeAirspace(i).write(out);
    } else if (kind <= 3) {
        AirwayElement w;
        w.name = (i % 2 ? "UL" : "T") + std::to_string(i % 900);
        w.start = {5 + (i % 100) * 0.1, 45 + (i % 70) * 0.1};
        w.end = {w.start.longitude + 0.3, w.start.latitude + 0.2};
        w.mea = 5000;
        w.meaAvail = true;
        w.lowAltUsage = i % 2 == 0;
        w.highAltUsage = !w.lowAltUsage;
        w.write(out);
    } else {
        makeGroundFeature(i).write(out);
    }
}

void BM_DecodeAreaRecords(benchmark::State& state) {
    const PackedRecordSet package = makeChartPackage(100000, writeAreaRecord);
    decodeChartPackage(state, package);
}
BENCHMARK(BM_DecodeAreaRecords)->Unit(benchmark::kMillisecond);

// What the map does before it loads anything: airspaces of a shown class with
// a floor below a limit, ground surfaces of a shown kind and at least a size.
void BM_AreaPrefilter(benchmark::State& state) {
    constexpr int kCount = 1000000;
    constexpr int kSize = IChartElement::kStaticDataSize;
    std::vector<char> bytes(static_cast<size_t>(kCount) * kSize);
    for (int i = 0; i < kCount; ++i) {
        char* b = &bytes[static_cast<size_t>(i) * kSize];
        if (i % 3 == 0) {
            AirspaceElement a;
            a.airspaceClass = AirspaceElement::staticAirspaceClassNames[i % AirspaceElement::kStaticClassCount];
            a.bottom = (i * 37) % 20000;
            a.writeStaticData(b);
        } else {
            GroundGeometryElement g = makeGroundFeature(i);
            g.bbArea = (i % 7) * 100000.0;
            g.writeStaticData(b);
        }
    }
    const uint32_t shownClasses = 0x7FFE;                // every indexed class but 0
    const uint32_t shownKinds = (1u << 20) - 1;          // every feature type
    const double floorLimit = 3000.0, minArea = 50000.0; // metres, square metres
    for (auto _ : state) {
        int shown = 0;
        for (int i = 0; i < kCount; ++i) {
            const char* b = &bytes[static_cast<size_t>(i) * kSize];
            const unsigned type = static_cast<unsigned char>(b[0]) & 0x3F;
            if (type == IChartElement::AIRSPACE) {
                const int cls = readStaticAirspaceClass(b);
                const uint16_t word = static_cast<uint16_t>(static_cast<unsigned char>(b[1]) |
                                                            static_cast<unsigned char>(b[2]) << 8);
                shown += ((shownClasses >> cls) & 1) && decode12BitAltitude(word) < floorLimit;
            } else if (type == IChartElement::GROUNDGEOMETRY) {
                const unsigned char flags = static_cast<unsigned char>(b[2]);
                const bool line = flags & 0x40;
                shown += ((shownKinds >> (flags & 0x1F)) & 1) &&
                         (line || ggeByteToArea(static_cast<unsigned char>(b[1])) >= minArea);
            }
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AreaPrefilter)->Unit(benchmark::kMillisecond);

void BM_AirspaceLimitsLabels(benchmark::State& state) {
    std::vector<AirspaceElement> airspaces;
    for (int i = 0; i < 10000; ++i) {
        airspaces.push_back(makeAirspace(i));
        airspaces.back().vertices.clear();
    }
    const units::UnitConverter metres(false);
    for (auto _ : state) {
        size_t length = 0;
        for (const AirspaceElement& a : airspaces) length += a.createAltitudeLabel(&metres).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AirspaceLimitsLabels)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_chart_areas
