// A layout of many panels, from the standard one to a file of 100,000: the
// time from the parsed configuration to the first drawn frame (the layout
// loaded as the start-up loads it, then the first page drawn once), on the
// null driver at 1280 x 720. Counters: the panels loaded, the panels on the
// first page, the memory the layout holds (resident set, MB), the mean load
// and first frame (load_s, frame_s) and those of the run's first iteration,
// which reads the media files the later ones find cached. Each
// panel kind of the registry takes its turn (or 2D maps only); the panels lie
// in a grid of small cells, all on page 0 (the worst case for drawing a
// frame) or ten to a page (the most panels a layout loads).
#include <benchmark/benchmark.h>

#include "PanelHome.h"

#include "map3d/Map3D.h"
#include "util/IniFile.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// kind -1: every kind of the registry in turn; perPage panels on each page.
std::string manyPanels(int count, int kind, int perPage) {
    std::ostringstream text;
    text << "major = 3\nminor = 2\nPanelCount = " << count << "\n";
    const int columns = 40;
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns) / double(columns), y = ((i / columns) % 40) / 40.0;
        text << "[P" << i << "]\nFactoryIndex = " << (kind < 0 ? i % 19 : kind) << "\nPage = " << i / perPage
             << "\nPortrait = 0\nViewPortSX = " << x
             << "\nViewPortSY = " << y << "\nViewPortTX = " << x + 1.0 / columns << "\nViewPortTY = " << y + 0.025
             << "\n";
    }
    return text.str();
}

// madeAtLoad: every 3D view's scene made within the load, as each one's
// constructor made it before the scenes waited for their first frame.
void firstFrame(benchmark::State& state, const std::string& text, bool madeAtLoad = false) {
    double loaded = 0, onPage = 0, megabytes = 0, loadSeconds = 0, frameSeconds = 0, firstLoad = -1, firstFrameTime = 0;
    runOnPanelHome(state, [&](Context*, PanelManager* pm) {
        // The chart store and the other one-time parts are built by a first, empty load.
        IniFile empty;
        empty.setFromString("PanelCount = 0\n");
        pm->loadPanelSettingsFromIni(&empty, nullptr, false, true);
        pm->unload();
        for (auto _ : state) {
            IniFile config;
            config.setFromString(text.c_str());
            const double before = residentMegabytes();
            const auto start = std::chrono::steady_clock::now();
            pm->loadPanelSettingsFromIni(&config, nullptr, false, true);
            if (madeAtLoad)
                for (IPanel* panel : pm->getPanels())
                    if (auto* view = dynamic_cast<Map3D*>(panel)) view->makeScene();
            const auto mid = std::chrono::steady_clock::now();
            pm->Render();
            const auto end = std::chrono::steady_clock::now();
            loadSeconds += std::chrono::duration<double>(mid - start).count();
            frameSeconds += std::chrono::duration<double>(end - mid).count();
            // The first load reads the media files; the later ones find them in the driver's caches.
            if (firstLoad < 0) {
                firstLoad = std::chrono::duration<double>(mid - start).count();
                firstFrameTime = std::chrono::duration<double>(end - mid).count();
            }
            megabytes = residentMegabytes() - before;
            loaded = static_cast<double>(pm->getPanels().size());
            onPage = 0;
            for (IPanel* panel : pm->getPanels()) onPage += pm->getPanelPage(panel) == 0;
            state.PauseTiming();
            pm->unload();
            state.ResumeTiming();
        }
    });
    const double runs = static_cast<double>(state.iterations());
    state.counters["panels"] = loaded;
    state.counters["on_page"] = onPage;
    state.counters["layout_MB"] = megabytes;
    state.counters["load_s"] = runs > 0 ? loadSeconds / runs : 0;
    state.counters["frame_s"] = runs > 0 ? frameSeconds / runs : 0;
    state.counters["first_load_s"] = firstLoad;
    state.counters["first_frame_s"] = firstFrameTime;
}

std::string standardLayout() {
    std::ifstream in(QUARVEN_STANDARD_CONFIG);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_FirstFrameOfTheStandardLayout(benchmark::State& state) { firstFrame(state, standardLayout()); }

// The same with the four 3D views of the orientation building their scenes at
// the load: the figure to hold the one above against (load_s).
void BM_FirstFrameOfTheStandardLayoutEvery3DSceneAtLoad(benchmark::State& state) {
    firstFrame(state, standardLayout(), true);
}

void BM_FirstFrameOfManyPanels(benchmark::State& state) {
    firstFrame(state, manyPanels(static_cast<int>(state.range(0)), -1, 1 << 30));
}

// Ten panels a page over as many pages as it takes: the most a layout loads.
void BM_FirstFrameOfManyPages(benchmark::State& state) {
    firstFrame(state, manyPanels(static_cast<int>(state.range(0)), -1, 10));
}

// 2D maps only: the kind that holds the most per panel.
void BM_FirstFrameOfManyMaps(benchmark::State& state) {
    firstFrame(state, manyPanels(static_cast<int>(state.range(0)), 2, 1 << 30));
}

}  // namespace

BENCHMARK(BM_FirstFrameOfTheStandardLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstFrameOfTheStandardLayoutEvery3DSceneAtLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstFrameOfManyPanels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(188)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(BM_FirstFrameOfManyPages)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(256)->Arg(10000);
BENCHMARK(BM_FirstFrameOfManyMaps)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(64)->Arg(400)->Arg(1000);
