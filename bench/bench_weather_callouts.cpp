// The weather callouts of the 2D map: 50 placed callouts, each its own METAR
// (every cover, rain, snow, fog and storms, calm to 50 kt winds, day and
// night, low and high ceilings), drawn in one frame of the OpenGL driver with
// the frame's pixels (goal: under 1 ms a frame for the callouts; the counter
// cpu_ms_empty_frame is the same frame without them; needs an X display, see
// GLMapBench.h), the same frames at the cockpit's pace for the main thread's
// own time, the demo page with METARs for the airports around Innsbruck
// against the same page without, and the renderer's own work for them on the
// null driver.
#include "DemoMapPage.h"
#include "FragmentCounts.h"
#include "GLMapBench.h"
#include "NullMapBench.h"
#include "PageBench.h"
#include "gui/draw/FrameTarget.h"

#include "chart/render/WeatherRenderer.h"
#include "chart/view/MapLabel.h"
#include "weather/FISDataManager.h"
#include "weather/decoding/Metar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace {

TokenLines wordsOf(const std::string& text) {
    TokenLines lines(1);
    std::istringstream in(text);
    for (std::string word; in >> word;) lines.back().push_back(word);
    return lines;
}

// 50 placed callouts 120 x 130 px apart, each its own METAR, and the renderer over them.
struct Callouts {
    explicit Callouts(const ChartLook* look)
        : weather(
              look,
              [this](long id) -> Metar* {
                  const auto it = reports.find(id);
                  return it == reports.end() ? nullptr : it->second.get();
              },
              [](long, double& longitude) {
                  longitude = 11.35;
                  return true;
              }) {
        const char* const covers[] = {"CAVOK",           "9999 FEW030",    "6000 -RA SCT020", "9999 BKN070",
                                      "3000 +RA OVC008", "0800 FG OVC002", "4000 SN BKN012",  "9999 TS SCT045CB",
                                      "9999 SCT250",     "2000 -SN OVC015"};
        const char* const winds[] = {"00000KT", "27005KT", "18012KT", "09025KT", "36050KT"};
        for (int i = 0; i < 50; ++i) {
            const std::string time = i % 2 ? "122150Z" : "120920Z";  // night and day
            reports[i] = std::make_unique<Metar>(
                wordsOf("LOWI " + time + " " + winds[i % 5] + " " + covers[i % 10] + " 08/M02 Q1021"));
            RGDContent c;
            c.kind = 1;
            c.id = i;
            c.placed = true;
            c.rect = irr::core::rect<int>((i % 10) * 120 + 20, (i / 10) * 130 + 20, (i % 10) * 120 + 80,
                                          (i / 10) * 130 + 80);
            placed.push_back(c);
        }
    }
    // As the map hands them over: each placed callout, then the end of the pass.
    void draw(const MapPass& pass) {
        for (const RGDContent& c : placed) weather.render(c, pass, &clip);
        weather.finishCallouts();
    }

    std::map<long, std::unique_ptr<Metar>> reports;
    std::vector<RGDContent> placed;
    WeatherRenderer weather;
    const irr::core::rect<int> clip{0, 0, 1280, 720};
};

// The frame with its pixels, on llvmpipe: mostly the rasteriser's work.
void BM_GLWeatherCalloutsInOneFrame(benchmark::State& state) {
    GLMapBench m(IniFile::Section{});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    Callouts callouts(&m.look());
    const MapPass pass = m.pass();
    auto drawAll = [&] { callouts.draw(pass); };
    m.frame(drawAll);  // the textures are uploaded in the first frame
    // The frame's clear and rasterisation without callouts, in the same run: the callouts' share is the rest.
    double emptyCpu = 0.0, cpu = 0.0;
    for (int i = 0; i < 20; ++i) m.frame([] {}, &emptyCpu);
    for (auto _ : state) state.SetIterationTime(m.frame(drawAll, &cpu));
    // The pixel work of the callouts alone, counted after the timed frames (counting slows the driver's
    // shaders): fragment shader runs and samples written, steady however loaded the machine is.
    double shaded = 0.0, samples = 0.0;
    FragmentCounts counts;
    m.frame([&] {
        counts.begin();
        drawAll();
        counts.end(shaded, samples);
    });
    state.counters["kshaded_callouts"] = benchmark::Counter(shaded / 1000.0);
    state.counters["ksamples_callouts"] = benchmark::Counter(samples / 1000.0);
    state.counters["cpu_ms_per_frame"] = benchmark::Counter(1000.0 * cpu / double(state.iterations()));
    state.counters["cpu_ms_empty_frame"] = benchmark::Counter(1000.0 * emptyCpu / 20.0);
    state.SetItemsProcessed(state.iterations() * int64_t(callouts.placed.size()));
}
BENCHMARK(BM_GLWeatherCalloutsInOneFrame)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The same callouts at the cockpit's pace: a frame every 36 ms, the driver
// never waited for, so the rasterizer's threads work beside the main thread
// (run without LP_NUM_THREADS=0 for that). The main thread's CPU for the
// callouts' render and finishCallouts calls alone (cpu_ms_main_render), and
// for whole frames with and without them (cpu_ms_main_frame,
// cpu_ms_main_empty_frame): what the frame loop pays, besides the wait.
void BM_GLWeatherCalloutsAtCockpitPace(benchmark::State& state) {
    GLMapBench m(IniFile::Section{});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    Callouts callouts(&m.look());
    const MapPass pass = m.pass();
    irr::video::IVideoDriver* driver = m.device->getVideoDriver();
    double render = 0.0;
    auto frame = [&](bool withCallouts) {
        const double start = threadSeconds();
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 16, 16, 24));
        if (withCallouts) {
            const double renderStart = threadSeconds();
            callouts.draw(pass);
            render += threadSeconds() - renderStart;
        }
        driver->endScene();
        return threadSeconds() - start;
    };
    // Textures, pictures and the driver's shader variants: the first frames
    // with the callouts cost tens of milliseconds.
    for (int i = 0; i < 6; ++i) frame(i % 2 == 0);
    finishDrawing();
    render = 0.0;
    const int frames = countOutsideSmokeRun(100);
    constexpr auto kFramePeriod = std::chrono::milliseconds(36);
    double with = 0.0, without = 0.0;
    for (auto _ : state) {
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            // Alternating, so that a busy moment of the machine falls on both.
            (i % 2 ? without : with) += frame(i % 2 == 0);
            next += kFramePeriod;
            std::this_thread::sleep_until(next);
        }
    }
    const double each = double(state.iterations()) * double(frames) / 2.0;
    state.counters["cpu_ms_main_render"] = benchmark::Counter(1000.0 * render / each);
    state.counters["cpu_ms_main_frame"] = benchmark::Counter(1000.0 * with / each);
    state.counters["cpu_ms_main_empty_frame"] = benchmark::Counter(1000.0 * without / each);
}
BENCHMARK(BM_GLWeatherCalloutsAtCockpitPace)->Iterations(1)->Unit(benchmark::kMillisecond);

// The demo page over Innsbruck (the own ship held still after its first
// frames), first without weather, then with METARs for the airports around:
// the CPU per frame of each. QUARVEN_WEATHER_FRAME=<file.png> writes the
// page with the weather there, to compare the pictures of two builds.
void BM_GLWeatherOnTheDemoMap(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page) || !page.context->fisDataManager()) return state.SkipWithError("no weather manager");
    // Textures, shaders, the gauges' pictures and the map's first complete tiles, from the same start each
    // run: the own ship comes to a stop just west of Innsbruck's airport.
    const int warmUp = countOutsideSmokeRun(30);
    page.sensor->stamp = 485 - uint32_t(warmUp);
    for (int i = 0; i < warmUp; ++i) {
        page.frame();
        finishDrawing();
    }
    auto cpuOfFrames = [&](int frames) {
        const double start = threadSeconds();
        for (int i = 0; i < frames; ++i) {
            page.draw();
            finishDrawing();
        }
        return (threadSeconds() - start) / double(frames);
    };
    const int frames = countOutsideSmokeRun(20);
    const double without = cpuOfFrames(frames);
    const char* const metars[] = {
        "METAR LOWI 120920Z 27012KT 6000 -RA SCT020 08/M02 Q1021", "METAR LOWS 120920Z 09025KT 0800 FG OVC002 08/M02 Q1021",
        "METAR EDDM 120920Z 36050KT 2000 -SN BKN015 M02/M03 Q1021", "METAR LOIH 120920Z 18005KT 9999 TS FEW040CB 18/12 Q1011",
        "METAR EDJA 120920Z 00000KT 9999 BKN070 08/M02 Q1021",      "METAR EDMO 120920Z 24008KT CAVOK 08/M02 Q1021",
        "METAR LIPB 120920Z 36003KT 4000 BR SCT008 08/M02 Q1021",   "METAR LOWK 120920Z 14015KT 9999 OVC030 08/M02 Q1021",
    };
    for (const char* metar : metars) page.context->fisDataManager()->addTextFISData(metar);
    // As the frame loop: the manager tells the panels, and the map draws its tiles anew.
    page.context->fisDataManager()->update();
    // The map lays its labels out anew once the weather arrives.
    cpuOfFrames(countOutsideSmokeRun(5));
    if (const char* file = std::getenv("QUARVEN_WEATHER_FRAME")) {
        // As DemoMapPage::draw, into a texture that is read back.
        const irr::core::dimension2d<irr::u32> size(DemoMapPage::kWidth, DemoMapPage::kHeight);
        if (irr::video::ITexture* target = page.driver->addRenderTargetTexture(size, "weather frame", irr::video::ECF_A8R8G8B8)) {
            beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
            page.driver->setRenderTarget(target, true, true, irr::video::SColor(255, 0, 0, 0));
            setFrameTarget(target);
            page.driver->setViewPort(irr::core::rect<irr::s32>(0, 0, DemoMapPage::kWidth, DemoMapPage::kHeight));
            page.context->panelManager()->Render();
            setFrameTarget(nullptr);
            page.driver->setRenderTarget(nullptr, false, false);
            page.driver->endScene();
            if (irr::video::IImage* shot = page.driver->createImage(target, irr::core::position2d<irr::s32>(0, 0), size)) {
                page.driver->writeImageToFile(shot, file);
                shot->drop();
            }
            page.driver->removeTexture(target);
        }
    }
    double with = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        with += cpuOfFrames(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["cpu_ms_without_weather"] = benchmark::Counter(1000.0 * without);
    state.counters["cpu_ms_with_weather"] = benchmark::Counter(1000.0 * with / double(state.iterations()));
}
BENCHMARK(BM_GLWeatherOnTheDemoMap)->UseManualTime()->Iterations(countOutsideSmokeRun(40, 1))->Unit(benchmark::kMillisecond);

// The renderer's own work on the null driver (the reports' sky, the symbols
// chosen, the ceiling figures fitted), without pixels.
void BM_WeatherCalloutsOwnWork(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    Callouts callouts(&m.look());
    const MapPass pass = m.pass();
    for (auto _ : state) callouts.draw(pass);
    state.SetItemsProcessed(state.iterations() * int64_t(callouts.placed.size()));
}
BENCHMARK(BM_WeatherCalloutsOwnWork)->Unit(benchmark::kMicrosecond);

} // namespace
