// The demo page as the cockpit draws it (scripts/demo/config.ini: the 2D map
// over the demo chart package beside nine gauges, 1280 x 720) on the OpenGL
// driver, fed an own ship that flies east over Innsbruck. BM_DemoMapPageBeforeAndAfter
// draws it frame by frame in turn with the map's tile labels laid out and
// filled afresh every frame (as before they were kept) and kept, and reports
// the main thread's CPU per frame of each and their ratio (Mesa's llvmpipe
// rasterises on threads of its own, unless LP_NUM_THREADS=0 puts it on the
// main thread too). BM_DemoPageGlidePanels/<page> draws page 0 (the glide
// information field) or page 1 (the glide computer) of the same run first with
// the glide panels moved to a page never shown, then with them in place, and
// reports the main thread's CPU per frame of both. Those two wait for the
// rasterizer after each frame (back to back), which charges the main thread
// with the waiting driver's work. BM_DemoPageAtCockpitPace/<page> draws the
// page as the cockpit does instead: one frame per 36 ms, never waiting for the
// rasterizer, and reports the CPU per frame of the main thread and of the whole
// process (the rasterizer's threads included), and the process's CPU per second
// of flight. The glide panels' cost is judged by its main-thread figure: that is
// what the cockpit's thread spends. Goals (Release, Xvfb 1280 x 720, llvmpipe):
// page 0 at most 25 ms of the process and 2 ms of the main thread a frame,
// 0.6 s of the process a second; page 1 at most 18 and 1.5 ms a frame.
//   xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=DemoMapPage
//   xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=DemoPageGlidePanels
//   xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=DemoPageAtCockpitPace
#include "SmokeRun.h"
#include "BenchHome.h"
#include "DemoMapPage.h"
#include "PageBench.h"
#include "core/Context.h"
#include "core/PanelFactories.h"
#include "gui/draw/EngineCompat.h"
#include "map2d/Map2D.h"
#include "panels/PanelManager.h"
#include "sensors/AOneValueData.h"
#include "sensors/Position_Data.h"
#include "util/IniFile.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

using namespace irr;

namespace {

void BM_DemoMapPageBeforeAndAfter(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page)) return;
    double cpu[2] = {0.0, 0.0};
    auto draw = [&](bool kept) {
        Map2D::setTileLabelLayoutKept(kept);
        page.frame();
        finishDrawing();
    };
    // Textures, shaders, the gauges' pictures and the map's first complete tiles.
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) draw(true);
    for (auto _ : state) {
        for (int kept = 0; kept < 2; ++kept) {
            const double cpuStart = threadSeconds();
            const auto start = std::chrono::steady_clock::now();
            draw(kept != 0);
            cpu[kept] += threadSeconds() - cpuStart;
            if (kept) state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    Map2D::setTileLabelLayoutKept(true);
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_before"] = benchmark::Counter(1000.0 * cpu[0] / frames);
    state.counters["cpu_ms_after"] = benchmark::Counter(1000.0 * cpu[1] / frames);
    state.counters["after_per_before"] = benchmark::Counter(cpu[0] > 0.0 ? cpu[1] / cpu[0] : 0.0);
    state.SetLabel("time: the page as it is; counters: CPU per frame of each, in turn");
}
BENCHMARK(BM_DemoMapPageBeforeAndAfter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(3.0));

// The demo layout with the glide panels (kinds 14 and 17) on a page that is never shown.
std::string withoutGlidePanels(std::string layout) {
    for (const char* kind : {"FactoryIndex = 14\n", "FactoryIndex = 17\n"})
        for (size_t at = layout.find(kind); at != std::string::npos; at = layout.find(kind, at + 1)) {
            const size_t page = layout.find("Page = ", at);
            layout.replace(page, layout.find('\n', page) - page, "Page = 9");
        }
    return layout;
}

void BM_DemoPageGlidePanels(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page)) return;
    const std::string demo = readFile(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    const std::string layouts[2] = {withoutGlidePanels(demo), demo};
    const int kFrames = countOutsideSmokeRun(150);
    double cpu[2] = {0.0, 0.0};
    for (auto _ : state) {
        // Each layout twice, in turn, so that neither gains from coming second.
        for (int pass = 0; pass < 4; ++pass) {
            const int with = pass % 2;
            page.load(layouts[with]);
            for (int p = 0; p < state.range(0); ++p) page.context->panelManager()->nextPage();
            for (int i = 0; i < countOutsideSmokeRun(30); ++i) page.frame();  // textures and the map's first tiles
            finishDrawing();
            const double start = threadSeconds();
            for (int i = 0; i < kFrames; ++i) {
                page.frame();
                finishDrawing();
            }
            cpu[with] += (threadSeconds() - start) / kFrames / 2;
        }
    }
    state.counters["cpu_ms_without"] = benchmark::Counter(1000.0 * cpu[0]);
    state.counters["cpu_ms_with"] = benchmark::Counter(1000.0 * cpu[1]);
    state.SetLabel(state.range(0) == 0 ? "page 0: the glide information field" : "page 1: the glide computer");
}
BENCHMARK(BM_DemoPageGlidePanels)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);


// The page drawn as the cockpit's frame loop draws it: a frame every 36 ms
// (the loop's pacing), the driver never waited for, so the rasterizer's
// threads work while the main thread waits for the next frame.
void BM_DemoPageAtCockpitPace(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page)) return;
    for (int p = 0; p < state.range(0); ++p) page.context->panelManager()->nextPage();
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) page.frame();  // textures and the map's first tiles
    finishDrawing();
    const int frames = countOutsideSmokeRun(250);
    constexpr auto kFramePeriod = std::chrono::milliseconds(36);
    double main = 0.0, process = 0.0, seconds = 0.0;
    for (auto _ : state) {
        const double mainStart = threadSeconds();
        const double processStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        for (int i = 0; i < frames; ++i) {
            page.frame();
            next += kFramePeriod;
            std::this_thread::sleep_until(next);
        }
        main += threadSeconds() - mainStart;
        process += processSeconds() - processStart;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double drawn = static_cast<double>(frames) * static_cast<double>(state.iterations());
    state.counters["cpu_ms_main"] = benchmark::Counter(1000.0 * main / drawn);
    state.counters["cpu_ms_process"] = benchmark::Counter(1000.0 * process / drawn);
    state.counters["cpu_s_per_s"] = benchmark::Counter(seconds > 0.0 ? process / seconds : 0.0);
    state.SetLabel(state.range(0) == 0 ? "page 0 (goal: 25 ms process, 2 ms main, 0.6 s/s)"
                                       : "page 1 (goal: 18 ms process, 1.5 ms main)");
}
BENCHMARK(BM_DemoPageAtCockpitPace)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The demo's 3D page (page 2: the 3D view over the whole screen) against its
// 2D map page (page 0), each drawn at the cockpit's pace as above over the
// same flight: the process's CPU per frame of both, their ratio (goal: the 3D
// page at most 4 times the map page) and the 3D page's longest frame (goal:
// none above 250 ms). No terrain package is installed here, so the 3D view
// draws no terrain mesh.
//   xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=Demo3DPage
void BM_Demo3DPageAgainstMapPage(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page)) return;
    const int frames = countOutsideSmokeRun(250);
    constexpr auto kFramePeriod = std::chrono::milliseconds(36);
    double process[2] = {0.0, 0.0}, longest = 0.0;
    for (auto _ : state) {
        for (int which = 0; which < 2; ++which) {
            // Page 0, then two pages on: the 3D page; then round to page 0 again.
            while (page.context->panelManager()->getCurrentPage() != (which ? 2 : 0))
                page.context->panelManager()->nextPage();
            for (int i = 0; i < countOutsideSmokeRun(30); ++i) page.frame(); // textures, shaders, first tiles
            finishDrawing();
            const double start = processSeconds();
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i) {
                const auto frameStart = std::chrono::steady_clock::now();
                page.frame();
                if (which) {
                    finishDrawing();
                    longest = std::max(longest,
                                       std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
                }
                next += kFramePeriod;
                std::this_thread::sleep_until(next);
            }
            process[which] += processSeconds() - start;
        }
    }
    const double drawn = static_cast<double>(frames) * static_cast<double>(state.iterations());
    state.counters["cpu_ms_map_page"] = benchmark::Counter(1000.0 * process[0] / drawn);
    state.counters["cpu_ms_3d_page"] = benchmark::Counter(1000.0 * process[1] / drawn);
    state.counters["3d_per_map"] = benchmark::Counter(process[0] > 0.0 ? process[1] / process[0] : 0.0);
    state.counters["longest_3d_frame_ms"] = benchmark::Counter(1000.0 * longest);
    state.SetLabel("goal: 3d_per_map at most 4, no 3D frame above 250 ms");
}
BENCHMARK(BM_Demo3DPageAgainstMapPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
