// The terrain store's costs on a real tile (the demo's Innsbruck leaf):
// loading one tile from its file (target 30 ms), a warm interpolated height
// lookup through the tree (target 0.5 µs) and saving one tile.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoTerrainTile.h"

namespace {

void BM_TerrainTileLoad(benchmark::State& state) {
    DemoTile& d = demo();
    if (!d.ok) return state.SkipWithError("the demo tile N47E011 could not be imported");
    for (auto _ : state) {
        std::unique_ptr<ITerrainData> data(d.leaf->loadCorrespondingData(d.manager.getTerrainPath().c_str()));
        benchmark::DoNotOptimize(static_cast<MMData*>(data.get())->data);
    }
}

void BM_TerrainLookupWarm(benchmark::State& state) {
    DemoTile& d = demo();
    if (!d.ok) return state.SkipWithError("the demo tile N47E011 could not be imported");
    // Around Innsbruck, spread over the tile's southern half, where the Tirol data lie.
    std::vector<ChartPosition> positions;
    for (int i = 0; i < 4096; ++i) positions.push_back({11.0 + (i * 0.6180339) - static_cast<int>(i * 0.6180339),
                                                        47.05 + 0.4 * ((i * 0.4142135) - static_cast<int>(i * 0.4142135))});
    ITerrainNode* root = d.manager.getTerrainTree();
    const double finest = 1e9;
    benchmark::DoNotOptimize(root->getHeight(positions[0], finest, true, false)); // the tile into the cache
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->getHeight(positions[i], finest, true, false));
        i = (i + 1) % positions.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TerrainTileSave(benchmark::State& state) {
    DemoTile& d = demo();
    if (!d.ok) return state.SkipWithError("the demo tile N47E011 could not be imported");
    std::unique_ptr<ITerrainData> data(d.leaf->loadCorrespondingData(d.manager.getTerrainPath().c_str()));
    TempDir out;
    const std::string path = out.path() + "/";
    for (auto _ : state) benchmark::DoNotOptimize(d.leaf->saveTile(path.c_str(), static_cast<MMData*>(data.get())));
}

BENCHMARK(BM_TerrainTileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainLookupWarm)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TerrainTileSave)->Unit(benchmark::kMillisecond);

} // namespace
