// The label overlap solver of the airport diagram: 40 labels of a crowded
// diagram, five passes, the list built afresh each time as the diagram does.
// Goal: within 50 us per run.
#include "chart/render/OverlapPreventer.h"

#include <benchmark/benchmark.h>

namespace {

// 40 designator-sized boxes scattered over a 200 x 150 diagram (fixed seed),
// so that many overlap and every pass moves some.
std::vector<irr::core::rect<double>> crowdedLabels() {
    std::vector<irr::core::rect<double>> boxes;
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(range));
    };
    for (int i = 0; i < 40; ++i) {
        double x = next(200), y = next(150);
        boxes.emplace_back(x, y, x + 24.0, y + 14.0);
    }
    return boxes;
}

void BM_OverlapSolver40Labels5Passes(benchmark::State& state) {
    const auto boxes = crowdedLabels();
    int passes = 0;
    for (auto _ : state) {
        OverlapPreventer solver;
        for (size_t i = 0; i < boxes.size(); ++i) solver.add(OverlapRecord(boxes[i], nullptr, int(i % 2), 1.0));
        passes = solver.overlapSolver(5);
        benchmark::DoNotOptimize(solver.records.front().rect);
    }
    state.counters["passes"] = passes;
}
BENCHMARK(BM_OverlapSolver40Labels5Passes)->Unit(benchmark::kMicrosecond);

} // namespace
