// The render-texture redraw of a view of 10,000 airspaces of 40 vertices,
// spread over frames by the map's time slices: a frame of the redraw may
// spend 30 ms on its elements, 4 ms more on each later frame, at most 150 ms.
// Target: no frame beyond its budget by more than one airspace's draw
// ("within_budget" 1). Needs an X display; run under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=AirspaceTile
// so that llvmpipe rasterises on the calling thread.
//
// A frame's element time is the map's frame less the same map's frame once
// the tiles are complete (the tile copy, labels, own ship); one airspace's
// draw is the mean of AirspaceRenderer::render2D over the same airspaces in
// one direct frame, its pixels included. The same by the process's CPU time
// (the "cpu_" counters): on a busy machine other processes stretch single
// frames by the clock, which the subtracted mean does not take out. With
// cpu_clock:1 the map's own clock is the process's CPU time too, so that its
// budget is not used up by other processes either (compare the two runs on an
// idle machine). The "map_" counters take a frame's element time as the span
// of the map's own clock readings in it (its loop over the tiles, exactly).
#include "GLMapBench.h"
#include "SmokeRun.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/render/AirspaceRenderer.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_airspace_tiles {

namespace {

constexpr int kGrid = 100, kVertices = 40, kBlock = 10;
const char* const kClasses[] = {"C", "D", "E", "RA", "TMA", "CTA", "G", "RAS", "FIR", "TP"};

// A 100 x 100 grid of small airspaces around 11 E, 47 N (every tenth a filled
// surface zone), in leaves of 10 x 10 that answer only for the boxes they
// overlap, as the chart store's leaves do.
class AirspaceGridSource : public IChartElementSource {
public:
    AirspaceGridSource() {
        // The smoke run judges no figure: a 30 x 30 corner of the grid, whose redraws took seconds when sanitized.
        const int grid = isBenchSmokeRun() ? 30 : kGrid;
        for (int block = 0; block < (grid / kBlock) * (grid / kBlock); ++block) {
            leaves.push_back(std::make_unique<AreaLeaf>());
            boxes.push_back({1e9, -1e9, -1e9, 1e9}); // west, east, north, south
        }
        for (int i = 0; i < grid * grid; ++i) {
            const int column = i % grid, row = i / grid;
            auto a = std::make_unique<AirspaceElement>();
            const bool filled = i % 10 == 0;
            a->airspaceClass = filled ? "C" : kClasses[i % 10];
            a->bottom = filled ? 0 : 1500;
            a->top = 5000;
            a->name = "Zone";
            const double lon = 10.55 + column * 0.009, lat = 46.55 + row * 0.009, radius = 0.012;
            for (int k = 0; k < kVertices; ++k) {
                // Clockwise on the screen, a little wobbly so that thinning has work.
                const double t = -2 * M_PI * k / kVertices, r = radius * (1.0 + 0.1 * std::sin(7.0 * t));
                a->vertices.push_back({lon + r * std::cos(t), lat + r * std::sin(t)});
            }
            a->recalculateBoundingBox();
            const size_t block = size_t((row / kBlock) * (grid / kBlock) + column / kBlock);
            Box& box = boxes[block];
            box.west = std::min(box.west, a->bbNorthWest.longitude);
            box.east = std::max(box.east, a->bbSouthEast.longitude);
            box.north = std::max(box.north, a->bbNorthWest.latitude);
            box.south = std::min(box.south, a->bbSouthEast.latitude);
            char bytes[3];
            a->writeStaticData(bytes);
            leaves[block]->elements.push_back(i);
            leaves[block]->staticData.insert(leaves[block]->staticData.end(), bytes, bytes + 3);
            elements.push_back(std::move(a));
        }
    }
    IChartElement* getChartElement(int id) override {
        return id >= 0 && id < int(elements.size()) ? elements[size_t(id)].get() : nullptr;
    }
    IArea* getArea(int index) override {
        return index >= 0 && index < int(leaves.size()) ? leaves[size_t(index)].get() : nullptr;
    }
    std::vector<int> getOverlappingLeafes(const ChartPosition& c1, const ChartPosition& c2) override {
        const double west = std::min(c1.longitude, c2.longitude), east = std::max(c1.longitude, c2.longitude);
        const double south = std::min(c1.latitude, c2.latitude), north = std::max(c1.latitude, c2.latitude);
        std::vector<int> found;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].west <= east && boxes[i].east >= west && boxes[i].south <= north && boxes[i].north >= south)
                found.push_back(int(i));
        return found;
    }
    AirspaceElement& airspace(int id) { return *elements[size_t(id)]; }
    int size() const { return int(elements.size()); }

private:
    struct Box {
        double west, east, north, south;
    };
    std::vector<std::unique_ptr<AirspaceElement>> elements;
    std::vector<std::unique_ptr<AreaLeaf>> leaves;
    std::vector<Box> boxes;
};

// What the map allows the redraw's frame `index` (from 0) to spend, seconds.
double frameBudget(int index) { return std::min(0.15, 0.03 + 0.004 * index); }

void BM_AirspaceTileRedraw(benchmark::State& state) {
    IniFile::Section rtt;
    rtt["useRTT"] = "1";
    GLMapBench m(rtt);
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    // A context without start-up has no airspace renderer, and its table owns
    // nothing: the benchmark's own renderer is put in for the run and taken out
    // again before it goes.
    const auto renderer = std::make_unique<AirspaceRenderer>(m.look());
    struct PutBack {
        IChartElementRenderer** slot;
        IChartElementRenderer* kept;
        ~PutBack() { *slot = kept; }
    } putBack{&m.context->getChartElementRenderer()[0], m.context->getChartElementRenderer()[0]};
    *putBack.slot = renderer.get();
    AirspaceGridSource source;
    m.map->setChartSource(source);
    // The map's own clock, watched: the span between its first and last
    // reading in a frame is the element time the map itself sees.
    // The largest gap between two readings shows where the time went unseen.
    double firstRead = -1, lastRead = 0, largestGap = 0;
    m.map->setClock([&] {
        const double now = state.range(0)
                               ? GLMapBench::processSeconds()
                               : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (firstRead < 0) firstRead = now;
        else largestGap = std::max(largestGap, now - lastRead);
        lastRead = now;
        return now;
    });
    const irr::core::rect<irr::s32> panel(0, 0, 1280, 720);
    auto mapFrame = [&](double* cpu = nullptr) { return m.frame([&] { m.map->render(panel); }, cpu); };

    // One complete untimed redraw: texture loads, shader set-up, the tiles' targets.
    mapFrame();
    if (!m.map->isDrawingIntoTiles()) return state.SkipWithError("no render targets: tiles not in use");
    for (int i = 0; i < 1000 && m.map->isRedrawingTiles(); ++i) mapFrame();

    // The frame with complete tiles: what a redraw frame costs besides its elements.
    double rest = 0, restCpu = 0;
    // The smoke run judges none of these figures: one frame each.
    const int kRestFrames = countOutsideSmokeRun(10, 1);
    for (int i = 0; i < kRestFrames; ++i) rest += mapFrame(&restCpu);
    rest /= kRestFrames;
    restCpu /= kRestFrames;

    // One airspace's draw, in a direct frame of the same view.
    double direct = 0, directCpu = 0;
    const int kDirectFrames = countOutsideSmokeRun(3, 1);
    for (int f = 0; f < kDirectFrames; ++f) {
        m.newRedraw();
        const MapPass pass = m.pass();
        direct += m.frame([&] {
            renderer->OnPreRender2D();
            for (int id = 0; id < source.size(); ++id) renderer->render2D(&source.airspace(id), pass, id, false);
        }, &directCpu);
    }
    const double oneDraw = direct / kDirectFrames / source.size();
    const double oneDrawCpu = directCpu / kDirectFrames / source.size();
    // The filled ones alone (every tenth): the dearest airspace a frame can end on.
    double filledCpu = 0;
    m.newRedraw();
    const MapPass pass = m.pass();
    const double filled = m.frame([&] {
        renderer->OnPreRender2D();
        for (int id = 0; id < source.size(); id += 10) renderer->render2D(&source.airspace(id), pass, id, false);
    }, &filledCpu) / (source.size() / 10);
    filledCpu /= source.size() / 10;

    largestGap = 0;
    int frames = 0, redraws = 0;
    double largest = 0, largestBudget = 0, worstOver = -1e9, total = 0, largestSeen = 0;
    int overFrames = 0, overFramesCpu = 0;
    double worstOverCpu = -1e9, worstOverSeen = -1e9;
    int overFramesSeen = 0;
    bool within = true, withinCpu = true;
    for (auto _ : state) {
        m.map->requestRedraw();
        int index = 0;
        do {
            firstRead = -1;
            double cpu = 0;
            const double elements = std::max(0.0, mapFrame(&cpu) - rest);
            const double elementsCpu = std::max(0.0, cpu - restCpu);
            const double seen = firstRead >= 0 ? lastRead - firstRead : 0.0;
            largestSeen = std::max(largestSeen, seen);
            const double budget = frameBudget(index);
            worstOverSeen = std::max(worstOverSeen, seen - budget);
            overFramesSeen += seen <= budget + (state.range(0) ? oneDrawCpu : oneDraw) ? 0 : 1;
            total += elements;
            if (elements > largest) {
                largest = elements;
                largestBudget = budget;
            }
            worstOver = std::max(worstOver, elements - budget);
            const bool inside = elements <= budget + oneDraw;
            overFrames += inside ? 0 : 1;
            within = within && inside;
            worstOverCpu = std::max(worstOverCpu, elementsCpu - budget);
            const bool insideCpu = elementsCpu <= budget + oneDrawCpu;
            overFramesCpu += insideCpu ? 0 : 1;
            withinCpu = withinCpu && insideCpu;
            ++index;
        } while (m.map->isRedrawingTiles() && index < 1000);
        frames += index;
        ++redraws;
    }
    state.counters["frames"] = double(frames) / redraws;
    state.counters["tiles"] = m.map->getTileCount();
    state.counters["largest_frame_ms"] = largest * 1e3;
    state.counters["budget_of_largest_ms"] = largestBudget * 1e3;
    state.counters["first_budget_ms"] = frameBudget(0) * 1e3;
    state.counters["worst_over_budget_ms"] = worstOver * 1e3;
    state.counters["one_airspace_us"] = oneDraw * 1e6;
    state.counters["redraw_per_airspace_us"] = total / redraws / source.size() * 1e6;
    state.counters["rest_of_frame_ms"] = rest * 1e3;
    state.counters["within_budget"] = within ? 1 : 0;
    state.counters["frames_over"] = double(overFrames) / redraws;
    state.counters["cpu_worst_over_budget_ms"] = worstOverCpu * 1e3;
    state.counters["cpu_one_airspace_us"] = oneDrawCpu * 1e6;
    state.counters["one_filled_airspace_us"] = (state.range(0) ? filledCpu : filled) * 1e6;
    state.counters["cpu_frames_over"] = double(overFramesCpu) / redraws;
    state.counters["cpu_within_budget"] = withinCpu ? 1 : 0;
    state.counters["redraw_ms"] = total / redraws * 1e3;
    state.counters["largest_seen_by_map_ms"] = largestSeen * 1e3;
    state.counters["map_worst_over_budget_ms"] = worstOverSeen * 1e3;
    state.counters["map_frames_over"] = double(overFramesSeen) / redraws;
    state.counters["largest_gap_between_map_clock_reads_ms"] = largestGap * 1e3;
    m.map->setChartSource(Map2DFactory::chartSourceOf(m.mapHost.get())); // the grid goes first
}
BENCHMARK(BM_AirspaceTileRedraw)->ArgName("cpu_clock")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(countOutsideSmokeRun(3, 1));

} // namespace

}  // namespace bench_airspace_tiles
