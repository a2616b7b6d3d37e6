// What the waypoint, VOR and NDB renderers cost per element on the null
// driver (their own work, map services and label queueing; no pixels):
// 10,000 of each kind in one pass, zoomed in so that every one is drawn and
// labelled. Target: 2 us per element. And their pre-tests over static records
// (target: at least 10 million records per second).
#include "NullMapBench.h"

#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 10000;

template <class Element>
std::vector<Element> spreadElements() {
    std::vector<Element> elements(kElements);
    for (int i = 0; i < kElements; ++i) {
        elements[size_t(i)].ident = "N" + std::to_string(i);
        elements[size_t(i)].position = {10.6 + (i % 100) * 0.008, 46.6 + (i / 100) * 0.008};
    }
    return elements;
}

// Argument: the element type (3 waypoint, 5 NDB, 6 VOR).
std::unique_ptr<IChartElementRenderer> rendererOf(int type, Context* context) {
    if (type == 3) return std::make_unique<WaypointRenderer>(context);
    if (type == 5) return std::make_unique<NDBRenderer>(context);
    return std::make_unique<VORRenderer>(context);
}

template <class Element>
void drawInOnePass(benchmark::State& state, int type) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    auto renderer = rendererOf(type, m.context);
    std::vector<Element> elements = spreadElements<Element>();
    m.map->currentDegAreaOverScreenArea = 0.05;  // every public waypoint labelled
    for (auto _ : state) {
        m.newRedraw();
        for (int i = 0; i < kElements; ++i) renderer->render2D(&elements[size_t(i)], m.map.get(), i, false, false);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_WaypointsInOnePass(benchmark::State& state) { drawInOnePass<WaypointElement>(state, 3); }
void BM_NDBsInOnePass(benchmark::State& state) { drawInOnePass<NDBElement>(state, 5); }
void BM_VORsInOnePass(benchmark::State& state) { drawInOnePass<VORElement>(state, 6); }
BENCHMARK(BM_WaypointsInOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NDBsInOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VORsInOnePass)->Unit(benchmark::kMillisecond);

// Argument: the element type; the zoom measure lies where every rule reads
// its airway flags and the map's airway layers.
void BM_NavaidPreTest(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    auto renderer = rendererOf(int(state.range(0)), m.context);
    std::vector<char> records(3 * 4096);
    for (size_t i = 0; i < records.size(); i += 3) {
        records[i] = char(state.range(0));
        records[i + 1] = char((i * 37) & 0x1f);
    }
    m.map->currentDegAreaOverScreenArea = 5.0;
    for (auto _ : state) {
        int shown = 0;
        for (size_t i = 0; i < records.size(); i += 3)
            shown += renderer->isPotentiallyRenderable(int(i), m.map.get(), &records[i]);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(records.size() / 3));
}
BENCHMARK(BM_NavaidPreTest)->Arg(3)->Arg(5)->Arg(6);

} // namespace
