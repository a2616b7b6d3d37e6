// The cut of a turning layer on its 64 x 64 grid of cells, as the attitude
// indicator's background needs it when the horizon has moved: a rim around
// the dial and the slivers beside the horizon's edges. The frame's own thread
// makes this cut again whenever the covered part crosses a cell.
#include "panels/instruments/CellRectangles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_CoverCellsOfARimAndSlivers(benchmark::State& state) {
    constexpr int kSide = 64;
    std::vector<bool> cells(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double dx = x + 0.5 - kSide / 2, dy = y + 0.5 - kSide / 2, r = std::hypot(dx, dy);
            const bool underHorizon = std::abs(dx) < 23 && std::abs(dy + 3) < 23;
            cells[static_cast<size_t>(y * kSide + x)] = (r > 29.5 && r < 33.5) || (!underHorizon && r < 25.5);
        }
    }
    size_t rectangles = 0;
    for (auto _ : state) {
        const auto cut = coverCells(cells, kSide, kSide);
        rectangles = cut.size();
        benchmark::DoNotOptimize(cut.data());
    }
    state.counters["rectangles"] = benchmark::Counter(static_cast<double>(rectangles));
}
BENCHMARK(BM_CoverCellsOfARimAndSlivers)->Unit(benchmark::kMicrosecond);

}  // namespace
