// The terrain thread's answers for the 2D map and the vertical profile, over
// the demo's Innsbruck leaf, warm cache: a 512 x 512 terrain image (target
// 60 ms), a 1024-point height profile (target 5 ms), the shader-free terrain
// colour (target 20 ns a call), and the sliced airspace fill of a 100 NM
// profile over a few hundred airspaces, with the largest 0.03 s slice
// reported (counter "largest_slice_ms").
#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <algorithm>
#include <cmath>

#include "DemoTerrainTile.h"
#include "terrain/AirspaceFillFixture.h"
#include "terrain/TerrainColor.h"
#include "terrain/TerrainImage.h"
#include "util/timing.h"

namespace {

terrainimage::HeightAt treeLookup(DemoTile& d) {
    ITerrainNode* root = d.manager.getTerrainTree();
    return [root](const ChartPosition& p, double density) { return root->getHeight(p, density, true, false); };
}

void BM_TerrainImage512(benchmark::State& state) {
    DemoTile& d = demo();
    if (!d.ok) return state.SkipWithError("the demo tile N47E011 could not be imported");
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(p);
    irr::video::IImage* image =
        device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(512, 512));
    // The Inn valley around Innsbruck, about 30 km across: the leaf's finest grid.
    const terrainimage::HeightAt lookup = treeLookup(d);
    terrainimage::fill(image, {11.2, 47.4}, {11.6, 47.15}, lookup); // the tile into the cache
    for (auto _ : state) {
        const terrainimage::Statistics s = terrainimage::fill(image, {11.2, 47.4}, {11.6, 47.15}, lookup);
        benchmark::DoNotOptimize(s.average);
    }
    image->drop();
    device->drop();
}

void BM_HeightProfile1024(benchmark::State& state) {
    DemoTile& d = demo();
    if (!d.ok) return state.SkipWithError("the demo tile N47E011 could not be imported");
    // 40 km across the valley, as the flight plan asks: half the point spacing squared.
    PointCall call(nullptr, 1024, std::pow(0.5 * 40.0 / 1023, 2), 40000.0);
    for (unsigned i = 0; i < 1024; ++i) call.points[i] = {11.1 + 0.5 * i / 1023, 47.1 + 0.2 * i / 1023};
    const auto missingAsZero = [root = d.manager.getTerrainTree()](const ChartPosition& p, double density) {
        return root->getHeight(p, density, true, true);
    };
    sampleHeightPoints(call, missingAsZero);
    for (auto _ : state) {
        sampleHeightPoints(call, missingAsZero);
        benchmark::DoNotOptimize(call.maxHeight);
    }
}

void BM_CalcTerrainColor(benchmark::State& state) {
    float h = 0.0f;
    unsigned sum = 0;
    for (auto _ : state) {
        sum += calcTerrainColor(2500.0f, h, 1500.0f, 3000.0f, true, false, true).color;
        h = h < 3000.0f ? h + 7.3f : 0.0f;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// A few hundred airspaces of 40 to 200 vertices strewn over a 100 NM path.
FillChart& airspacePackage() {
    static FillChart chart = [] {
        FillChart c;
        for (int k = 0; k < 300; ++k) {
            const double cx = 0.2 + 2.6 * ((k * 0.6180339) - std::floor(k * 0.6180339));
            const double cy = 44.2 + 1.6 * ((k * 0.4142135) - std::floor(k * 0.4142135));
            const double rx = 0.05 + 0.3 * ((k * 0.7320508) - std::floor(k * 0.7320508));
            const int n = 40 + (k * 37) % 160;
            std::vector<ChartPosition> v;
            for (int i = 0; i < n; ++i) {
                const double a = 2 * M_PI * i / n;
                v.push_back({cx + rx * std::cos(a), cy + 0.7 * rx * std::sin(a) * (1.0 + 0.3 * std::cos(3 * a))});
            }
            c.add(1000 + k, k % 4 ? "R" : "E", v);
        }
        return c;
    }();
    return chart;
}

void BM_AirspaceFill100NM(benchmark::State& state) {
    FillChart& chart = airspacePackage();
    AirspaceFillSource source;
    source.chart = &chart;
    double largest = 0.0;
    int slices = 0;
    size_t found = 0;
    for (auto _ : state) {
        // 100 NM eastward along 45 N: 2.62 degrees in 1024 points.
        auto call = pathAlong(45.0, 0.1, 2.62 / 1023, 1024);
        for (bool done = false; !done; ++slices) {
            const double start = getSecs();
            done = call->continueAirspaceFill(source, 0.03);
            largest = std::max(largest, getSecs() - start);
        }
        call->finishAirspaceFill();
        found = call->filledAirspaces.size();
    }
    state.counters["largest_slice_ms"] = largest * 1000.0;
    state.counters["slices_per_fill"] = double(slices) / state.iterations();
    state.counters["airspaces_found"] = double(found);
}

} // namespace

BENCHMARK(BM_TerrainImage512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightProfile1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcTerrainColor);
BENCHMARK(BM_AirspaceFill100NM)->Unit(benchmark::kMillisecond);
