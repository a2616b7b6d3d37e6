// What the mark and airport renderers cost per element on the null driver
// (their own work, map services and label queueing; no pixels): 10,000 marks,
// 10,000 airports in icon mode in the dark and the light style, 1,000 airports
// in runway layout, each in one pass. Targets: 2 us per mark, 5 us per
// airport. And the airport pre-test over static records with the procedure
// target lookup (target: at least 10 million records per second).
#include "ChartRendererFixtures.h"
#include "NullMapBench.h"

#include "chart/elements/MarkElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/render/MarkRenderer.h"
#include "core/Context.h"
#include "map2d/Map2D.h"
#include "util/IniFile.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The 2D map with the marks layer switched on (it is off by default).
struct NullMap : NullMapBench {
    NullMap() : NullMapBench(IniFile::Section{{"marks", "1"}}) {}
};

void BM_MarksInOnePass(benchmark::State& state) {
    NullMap m;
    if (!m.context) return state.SkipWithError("no context");
    MarkRenderer renderer(m.look());
    std::vector<MarkElement> marks = makeBenchMarks(10000);
    m.map->currentDegAreaOverScreenArea = 0.1;
    const MapPass pass = m.pass();
    for (auto _ : state) {
        m.newRedraw();
        for (int i = 0; i < int(marks.size()); ++i) renderer.render2D(&marks[size_t(i)], pass, i, false);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(marks.size()));
}
BENCHMARK(BM_MarksInOnePass)->Unit(benchmark::kMillisecond);

// Every airport in one pass per iteration, each pass a new redraw.
void drawAirports(benchmark::State& state, NullMap& m, AirportRenderer& renderer,
                  const std::vector<std::unique_ptr<AirportElement>>& airports) {
    const MapPass pass = m.pass();
    for (auto _ : state) {
        m.newRedraw();
        for (int i = 0; i < int(airports.size()); ++i) renderer.render2D(airports[size_t(i)].get(), pass, i, false);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(airports.size()));
}

// Argument: the chart style (0 dark, 1 light).
void BM_AirportIconsInOnePass(benchmark::State& state) {
    NullMap m;
    if (!m.context) return state.SkipWithError("no context");
    m.context->setStyle2D(IChartElementRenderer::Style2D(state.range(0)));
    AirportRenderer renderer(m.look());
    auto airports = makeBenchAirports(10000, 800);
    m.map->currentDegAreaOverScreenArea = 0.5;
    drawAirports(state, m, renderer, airports);
}
BENCHMARK(BM_AirportIconsInOnePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AirportRunwayLayoutsInOnePass(benchmark::State& state) {
    NullMap m;
    if (!m.context) return state.SkipWithError("no context");
    AirportRenderer renderer(m.look());
    // Runways of 3 km on a view of 0.05 degrees: each spreads far beyond its icon.
    auto airports = makeBenchAirports(1000, 3000);
    m.map->setLatitudeSpan(0.05);
    m.map->currentDegAreaOverScreenArea = 0.01;
    drawAirports(state, m, renderer, airports);
}
BENCHMARK(BM_AirportRunwayLayoutsInOnePass)->Unit(benchmark::kMillisecond);

void BM_AirportPreTest(benchmark::State& state) {
    NullMap m;
    if (!m.context) return state.SkipWithError("no context");
    AirportRenderer renderer(m.look());
    std::vector<char> records(3 * 4096);
    for (size_t i = 0; i < records.size(); i += 3) {
        records[i] = 7;
        records[i + 1] = char((i * 37) & 0x7f);
    }
    m.map->currentDegAreaOverScreenArea = 1.0;
    runPreTest(state, renderer, m.pass(), records);
}
BENCHMARK(BM_AirportPreTest);

} // namespace
