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

// The calling (main) thread's CPU seconds: what the cockpit's own thread spends,
// without the rasteriser's threads.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The whole process's CPU seconds: the main thread and the rasterizer's threads.
double processSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The live sensor whose own ship flies east and back west at about 100
// knots (0.0007 degrees of longitude a frame) over Innsbruck.
class FlyingSensor : public LiveSensor {
public:
    void renew() override {
        LiveSensor::renew();
        auto* p = static_cast<Position_Data*>(records[ISensorData::POSITION].get());
        // Back and forth across the valley, so that the tiles are passed now and then.
        const bool east = (stamp % 2000) < 1000;
        const double t = east ? (stamp % 1000) : 1000 - (stamp % 1000);
        p->longitude = 11.0 + 0.0007 * t;
        p->latitude = 47.26;
        p->timeStamp = stamp;
        static_cast<AOneValueData*>(records[ISensorData::HEADING].get())->value = east ? 90.0 : 270.0;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cockpit's context with the demo layout and chart package, fed by the flying sensor.
struct DemoMapPage {
    static constexpr u32 kWidth = 1280, kHeight = 720;

    DemoMapPage() {
        device = openPageDevice(kWidth, kHeight);
        if (!device) return;
        driver = device->getVideoDriver();
        home = std::make_unique<BenchHome>(device);
        context = home->context;
        if (!context) return;
        // The demo chart package where the store looks, marked for indexing.
        namespace fs = std::filesystem;
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/";
        const std::string charts = context->getPath("ChartData/");
        fs::create_directories(charts + "DemoAlps");
        fs::copy_file(demo + "charts/Elements.dat", charts + "DemoAlps/Elements.dat", fs::copy_options::overwrite_existing);
        fs::copy_file(demo + "charts/DemoAlps.sci", charts + "DemoAlps.sci", fs::copy_options::overwrite_existing);
        std::ofstream(charts + "DemoAlps/dirty.ini") << "dirty=1\n";

        sensor = installLiveSensor<FlyingSensor>(context);

        registerPanelFactories(context->panelManager(), context);
        load(readFile(demo + "config.ini"));
    }
    void load(const std::string& text) {
        IniFile layout;
        layout.setFromString(text.c_str());
        context->panelManager()->loadPanelSettingsFromIni(&layout, nullptr, false, true);
    }
    ~DemoMapPage() {
        home.reset();
        if (device) {
            device->closeDevice();
            device->run();
            device->drop();
        }
    }
    DemoMapPage(const DemoMapPage&) = delete;
    DemoMapPage& operator=(const DemoMapPage&) = delete;

    bool ready() const { return context && sensor && context->chartStore(); }
    void frame() {
        sensor->renew();
        beginSceneClearColor(driver, video::SColor(255, 0, 0, 0));  // as the program's frame loop
        driver->setViewPort(core::rect<s32>(0, 0, kWidth, kHeight));
        context->panelManager()->Render();
        driver->endScene();
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    std::unique_ptr<BenchHome> home;
    Context* context = nullptr;   // owned by the home
    FlyingSensor* sensor = nullptr;  // owned by the sensor manager
};

// An X display to open the page on; the benchmark is skipped without one.
bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no X display: run under xvfb-run");
    return false;
}

// The page ready to draw; the benchmark is skipped when it is not.
bool pageReady(benchmark::State& state, const DemoMapPage& page) {
    if (page.ready()) return true;
    state.SkipWithError("no OpenGL device, context or chart store");
    return false;
}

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
