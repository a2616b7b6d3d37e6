// Distance and bearing throughput of the geodesy helpers.
#include "util/mathUtils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Pairs spread over the globe; `spacing` in degrees sets how far apart the two
// ends of a pair are (short pairs take the local-frame path).
std::vector<ChartPosition> makePositions(double spacing) {
    std::vector<ChartPosition> p;
    for (int i = 0; i < 1024; ++i) {
        const double lon = -180.0 + (i * 37) % 360 + 0.123 * (i % 7);
        const double lat = -80.0 + (i * 53) % 160 + 0.071 * (i % 5);
        p.push_back({lon, lat});
        p.push_back({lon + spacing, lat + spacing * 0.5});
    }
    return p;
}

void runDistance(benchmark::State& state, double spacing) {
    const std::vector<ChartPosition> p = makePositions(spacing);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcDistance2(p[i], p[i + 1]));
        i = (i + 2) % p.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Distance2_Long(benchmark::State& state) { runDistance(state, 3.0); }
void BM_Distance2_Short(benchmark::State& state) { runDistance(state, 0.01); }

void BM_DistanceUnitVectors(benchmark::State& state) {
    const std::vector<ChartPosition> p = makePositions(3.0);
    std::vector<irr::core::vector3d<double>> v;
    for (const ChartPosition& c : p) v.push_back(calcVectorFromChartPositionf64(c.longitude, c.latitude));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcDistance(v[i], v[i + 1]));
        i = (i + 2) % v.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Bearing2_Long(benchmark::State& state) {
    const std::vector<ChartPosition> p = makePositions(3.0);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcBearing2(p[i], p[i + 1]));
        i = (i + 2) % p.size();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Distance2_Long);
BENCHMARK(BM_Distance2_Short);
BENCHMARK(BM_DistanceUnitVectors);
BENCHMARK(BM_Bearing2_Long);
