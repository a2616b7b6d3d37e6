// The demo's 3D page (scripts/demo/config.ini, page 2: the 3D view over the
// whole 1280 x 720 screen) with the demo's terrain installed (the five tiles
// of scripts/demo/terrain/, imported as the demo's start script imports
// them), on OpenGL, flown east up the Inn valley at 100 knots, 1200 m.
// Three figures in one run:
//  - the process CPU per frame of the 3D page against the 2D map page's
//    (page 0), frames back to back, each waiting for the rasterizer;
//    goal: at most 4 times (counter page3d_per_map_page);
//  - a 60 s flight at the cockpit's pace (a frame every 36 ms, the position
//    from the wall clock), with the terrain meshes the terrain thread builds
//    as the aircraft moves exchanged on the way: the longest frame (goal: none
//    above 250 ms), its number and second in the flight, the longest of the
//    frames that took a new mesh over and of the others, the exchanges of the
//    near and the wide mesh;
//  - during that flight, where the main thread's CPU went (a sampling timer
//    on its CPU clock): our code (the program), the engine library, the GL
//    driver's libraries, code the driver generated (shaders, rasterizer), the
//    system's libraries.
// Run with LP_NUM_THREADS=0, so that llvmpipe rasterizes on the main thread
// and every figure is one thread's:
// BM_Map3DWalkAndLabels: the 3D view's chart element walk over the demo
// package and its label pass (queue, then boxes and sticks drawn) at the demo
// flight's position, 1200 m over Innsbruck: main-thread CPU per frame of the
// walk alone and of walk and labels, each frame waiting for the rasterizer,
// and the labels queued.
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=Map3DPage
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=Map3DWalk
#include "DemoMapPage.h"
#include "MainThreadSampler.h"
#include "SmokeRun.h"

#include "core/ContextMap3DHost.h"
#include "core/SystemManager.h"
#include "map3d/Map3D.h"
#include "map3d/Map3DFactory.h"
#include "panels/PanelManager.h"
#include "sensors/AOneValueData.h"
#include "sensors/Position_Data.h"
#include "terrain/HgtImport.h"
#include "terrain/TerrainManager.h"
#include "map3d/Map3DFrameMath.h"
#include "util/angles.h"
#include "util/timing.h"
#include "util/units.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace {

using Clock = std::chrono::steady_clock;

// The demo's terrain tiles in the context's terrain folder, before the chart store (and its terrain manager) opens.
bool installDemoTerrain(Context* context, bool& imported) {
    std::vector<std::string> tiles;
    for (const char* tile : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"})
        tiles.push_back(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/" + tile + ".hgt.gz");
    TerrainManager store(context->systemManager()->getTerrainPath() + "Terrain", TerrainManager::WORLD_TREE, 22,
                         [](const std::string&) {});
    imported = importHgtFiles(tiles, store).written.size() == tiles.size();
    return imported;
}

// The own ship `seconds` into the flight: east along 47.26 N from 11.0 E at
// 100 knots and 1200 m, so that the near mesh is rebuilt every few seconds.
void flyTo(FlyingSensor& sensor, double seconds) {
    sensor.LiveSensor::renew();
    constexpr double kSpeed = 100.0 * kMetresPerSecondPerKnot;
    constexpr double kLatitude = 47.26;
    auto* p = static_cast<Position_Data*>(sensor.records[ISensorData::POSITION].get());
    p->latitude = kLatitude;
    p->longitude = 11.0 + seconds * kSpeed / (map3d::kMetresPerDegree * std::cos(kLatitude * kRadiansPerDegree));
    p->timeStamp = sensor.stamp;
    static_cast<AOneValueData*>(sensor.records[ISensorData::HEADING].get())->value = 90.0;
    static_cast<AOneValueData*>(sensor.records[ISensorData::ALTITUDE].get())->value = 1200.0;
    static_cast<AOneValueData*>(sensor.records[ISensorData::GROUND_SPEED].get())->value = 100.0;
}

void showPage(DemoMapPage& page, int wanted) {
    PanelManager* panels = page.context->panelManager();
    for (int i = 0; i < panels->getPageCount() && panels->getCurrentPage() != wanted; ++i) panels->nextPage();
}

// Process CPU seconds per frame over `frames` frames back to back, each waiting for the rasterizer.
double processPerFrame(DemoMapPage& page, int frames, double& flight) {
    const double start = processSeconds();
    for (int i = 0; i < frames; ++i) {
        flyTo(*page.sensor, flight += 0.036);
        page.draw();
        finishDrawing();
    }
    return (processSeconds() - start) / frames;
}

// The page's terrain manager over the demo terrain; null, with the benchmark skipped, without either.
TerrainManager* demoTerrainOf(benchmark::State& state, const DemoMapPage& page, bool imported) {
    if (!pageReady(state, page)) return nullptr;
    TerrainManager* terrain = page.context->terrainManager();
    if (imported && terrain) return terrain;
    state.SkipWithError("the demo terrain could not be installed");
    return nullptr;
}

void BM_Map3DPageDemoFlight(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    bool imported = false;
    DemoMapPage page([&](Context* context) { installDemoTerrain(context, imported); });
    TerrainManager* terrain = demoTerrainOf(state, page, imported);
    if (!terrain) return;
    PanelManager* panels = page.context->panelManager();
    double flight = 0.0;
    // Textures, shaders, the map's first tiles and the first terrain meshes.
    const auto firstMeshes = Clock::now();
    showPage(page, 2);
    while (!terrain->getActiveMesh() && Clock::now() - firstMeshes < std::chrono::seconds(60)) {
        flyTo(*page.sensor, flight);
        page.draw();
        finishDrawing();
    }
    if (panels->getCurrentPage() != 2 || !terrain->getActiveMesh()) {
        state.SkipWithError("no 3D page, or no terrain mesh within a minute");
        return;
    }
    showPage(page, 0);
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) processPerFrame(page, 1, flight);

    const int frames = countOutsideSmokeRun(150);
    const double flightSeconds = isBenchSmokeRun() ? 0.5 : 60.0;
    double mapPage = 0.0, page3D = 0.0, longestExchange = 0.0, longestOther = 0.0, flightProcess = 0.0;
    int flightFrames = 0, nearExchanges = 0, wideExchanges = 0, longestIndex = 0;
    double longestTook = 0.0, longestAt = 0.0;
    std::array<double, MainThreadSampler::PLACE_COUNT> share{};
    size_t samples = 0;
    for (auto _ : state) {
        showPage(page, 0);
        mapPage = processPerFrame(page, frames, flight);
        showPage(page, 2);
        page3D = processPerFrame(page, frames, flight);

        // The flight, at the cockpit's pace.
        MainThreadSampler sampler;
        sampler.start();
        irr::scene::IMesh* nearMesh = terrain->getActiveMesh();
        irr::scene::IMesh* wideMesh = terrain->getActiveWideMesh();
        const double processStart = processSeconds();
        const auto start = Clock::now();
        auto next = start;
        while (Clock::now() - start < std::chrono::duration<double>(flightSeconds)) {
            const auto frameStart = Clock::now();
            flyTo(*page.sensor, std::chrono::duration<double>(frameStart - start).count());
            page.draw();
            finishDrawing();
            const double took = std::chrono::duration<double>(Clock::now() - frameStart).count();
            ++flightFrames;
            bool exchanged = false;
            if (terrain->getActiveMesh() != nearMesh) ++nearExchanges, nearMesh = terrain->getActiveMesh(), exchanged = true;
            if (terrain->getActiveWideMesh() != wideMesh)
                ++wideExchanges, wideMesh = terrain->getActiveWideMesh(), exchanged = true;
            double& longest = exchanged ? longestExchange : longestOther;
            longest = std::max(longest, took);
            // Where the longest frame came: the flight's first frames, an exchange, or a stretch of the way.
            if (took > longestTook) {
                longestTook = took;
                longestIndex = flightFrames;
                longestAt = std::chrono::duration<double>(frameStart - start).count();
            }
            next += std::chrono::milliseconds(36);
            if (next > Clock::now()) std::this_thread::sleep_until(next);
            else next = Clock::now();
        }
        flightProcess = processSeconds() - processStart;
        sampler.stop();
        share = sampler.shares();
        samples = sampler.sampleCount();
    }
    state.counters["map_page_ms"] = benchmark::Counter(1000.0 * mapPage);
    state.counters["page3d_ms"] = benchmark::Counter(1000.0 * page3D);
    state.counters["page3d_per_map_page"] = benchmark::Counter(mapPage > 0.0 ? page3D / mapPage : 0.0);
    state.counters["flight_frames"] = benchmark::Counter(flightFrames);
    state.counters["flight_cpu_ms_per_frame"] = benchmark::Counter(flightFrames ? 1000.0 * flightProcess / flightFrames : 0.0);
    state.counters["longest_frame_ms"] = benchmark::Counter(1000.0 * std::max(longestExchange, longestOther));
    state.counters["longest_exchange_frame_ms"] = benchmark::Counter(1000.0 * longestExchange);
    state.counters["longest_other_frame_ms"] = benchmark::Counter(1000.0 * longestOther);
    state.counters["longest_frame_number"] = benchmark::Counter(longestIndex);
    state.counters["longest_frame_at_s"] = benchmark::Counter(longestAt);
    state.counters["near_exchanges"] = benchmark::Counter(nearExchanges);
    state.counters["wide_exchanges"] = benchmark::Counter(wideExchanges);
    state.counters["samples"] = benchmark::Counter(double(samples));
    state.counters["share_ours"] = benchmark::Counter(share[MainThreadSampler::OURS]);
    state.counters["share_engine"] = benchmark::Counter(share[MainThreadSampler::ENGINE]);
    state.counters["share_gl_driver"] = benchmark::Counter(share[MainThreadSampler::GL_DRIVER]);
    state.counters["share_generated"] = benchmark::Counter(share[MainThreadSampler::GENERATED]);
    state.counters["share_system"] = benchmark::Counter(share[MainThreadSampler::SYSTEM]);
    state.SetLabel("counters: process CPU per frame, the flight's frames and main-thread shares");
}
BENCHMARK(BM_Map3DPageDemoFlight)->Iterations(1)->Unit(benchmark::kMillisecond);

// The back buffer as a picture, bottom row last (OpenGL reads from the bottom).
bool writeBackBuffer(irr::video::IVideoDriver* driver, irr::u32 w, irr::u32 h, const std::string& path) {
    using Fn = void (*)(int, int, int, int, unsigned, unsigned, void*);
    static const Fn readPixels = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "glReadPixels"));
    if (!readPixels) return false;
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    constexpr unsigned kRGBA = 0x1908, kUnsignedByte = 0x1401;
    readPixels(0, 0, int(w), int(h), kRGBA, kUnsignedByte, rgba.data());
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
    for (irr::u32 y = 0; y < h; ++y)
        for (irr::u32 x = 0; x < w; ++x) {
            const unsigned char* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
            image->setPixel(x, y, irr::video::SColor(255, p[0], p[1], p[2]));
        }
    const bool ok = driver->writeImageToFile(image, path.c_str());
    image->drop();
    return ok;
}

// Pictures of the demo's 3D page to compare a change of its drawing with:
// with QUARVEN_MAP3D_CAPTURE=<prefix>, the page at 0, 20 and 40 s into the
// demo flight, once the terrain meshes of the spot have stopped changing and
// at the same second of the terrain light's 40 s turn, written as
// <prefix>-<second>s.png. Without the variable it draws nothing.
//   QUARVEN_MAP3D_CAPTURE=/tmp/before LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset"
//     quarven_bench --benchmark_filter=Map3DCapture    (one command line)
void BM_Map3DCapture(benchmark::State& state) {
    const char* prefix = std::getenv("QUARVEN_MAP3D_CAPTURE");
    if (!prefix || !*prefix) {
        for (auto _ : state) {}
        state.SetLabel("set QUARVEN_MAP3D_CAPTURE to a file prefix to capture the page");
        return;
    }
    if (!haveDisplay(state)) return;
    bool imported = false;
    DemoMapPage page([&](Context* context) { installDemoTerrain(context, imported); });
    TerrainManager* terrain = demoTerrainOf(state, page, imported);
    if (!terrain) return;
    showPage(page, 2);
    int written = 0;
    for (auto _ : state) {
        for (int second : {0, 20, 40}) {
            // Frames at the spot until both meshes have stood for two seconds.
            irr::scene::IMesh *nearMesh = nullptr, *wideMesh = nullptr;
            auto since = Clock::now();
            const auto start = Clock::now();
            while (Clock::now() - since < std::chrono::seconds(2) && Clock::now() - start < std::chrono::seconds(90)) {
                flyTo(*page.sensor, second);
                page.draw();
                finishDrawing();
                if (terrain->getActiveMesh() != nearMesh || terrain->getActiveWideMesh() != wideMesh || !nearMesh) {
                    nearMesh = terrain->getActiveMesh(), wideMesh = terrain->getActiveWideMesh();
                    since = Clock::now();
                }
            }
            // The light turns once in 40 s of the process clock: the picture at its 10th second.
            while (std::fmod(getSecs(), 40.0) < 9.0 || std::fmod(getSecs(), 40.0) > 9.7) {
                flyTo(*page.sensor, second);
                page.draw();
                finishDrawing();
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(10.0 - std::fmod(getSecs(), 40.0)));
            flyTo(*page.sensor, second);
            beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
            page.driver->setViewPort(irr::core::rect<irr::s32>(0, 0, DemoMapPage::kWidth, DemoMapPage::kHeight));
            page.context->panelManager()->Render();
            finishDrawing();
            written += writeBackBuffer(page.driver, DemoMapPage::kWidth, DemoMapPage::kHeight,
                                       std::string(prefix) + "-" + std::to_string(second) + "s.png");
            page.driver->endScene();
        }
    }
    state.counters["pictures"] = benchmark::Counter(written);
    if (written != 3) state.SkipWithError("a picture could not be written");
}
BENCHMARK(BM_Map3DCapture)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Map3DWalkAndLabels(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page)) return;
    Map3DFactory factory(page.context->panelEnvironment(), map3DHostOf(page.context));
    IniFile config;
    config.setFromString("[P]\nuseSkyBox = 0\n");
    factory.loadSetupFromIni(&config, "P");
    std::unique_ptr<Map3D> panel(static_cast<Map3D*>(factory.Create()));
    const irr::core::rect<irr::s32> screen(0, 0, DemoMapPage::kWidth, DemoMapPage::kHeight);
    // Whole frames first: the camera, the visible area and the chart store's tiles of the area.
    const double at = 0.35 / (100.0 * kMetresPerSecondPerKnot / (map3d::kMetresPerDegree * std::cos(47.26 * kRadiansPerDegree)));
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) {
        flyTo(*page.sensor, at);
        beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
        panel->render(screen);
        page.driver->endScene();
        finishDrawing();
    }
    auto pass = [&](bool labels) {
        beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
        panel->view.clearLabels();
        panel->renderChartElements();
        const size_t queued = panel->view.getLabels().size();
        if (labels) panel->view.drawLabels();
        page.driver->endScene();
        finishDrawing();
        return queued;
    };
    const int frames = countOutsideSmokeRun(300);
    double walk = 0.0, walkAndLabels = 0.0, empty = 0.0;
    size_t queued = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        for (int i = 0; i < frames; ++i) {
            beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
            page.driver->endScene();
            finishDrawing();
        }
        empty = (threadSeconds() - start) / frames;
        start = threadSeconds();
        for (int i = 0; i < frames; ++i) queued = pass(false);
        walk = (threadSeconds() - start) / frames - empty;
        start = threadSeconds();
        for (int i = 0; i < frames; ++i) pass(true);
        walkAndLabels = (threadSeconds() - start) / frames - empty;
    }
    state.counters["walk_ms"] = benchmark::Counter(1000.0 * walk);
    state.counters["walk_and_labels_ms"] = benchmark::Counter(1000.0 * walkAndLabels);
    state.counters["labels_queued"] = benchmark::Counter(double(queued));
    state.SetLabel("counters: main-thread CPU per frame less an empty frame's");
}
BENCHMARK(BM_Map3DWalkAndLabels)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
