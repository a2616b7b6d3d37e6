// The demo's 3D page (scripts/demo/config.ini, page 2: the 3D view over the
// whole 1280 x 720 screen) with the demo's terrain installed (the five tiles
// of scripts/demo/terrain/, imported as the demo's start script imports
// them), on OpenGL, flown east along 47.26 N from 11.0 E at 100 knots and
// 300 m over the highest ground within 1 km of the aircraft along the way
// (looked up in the imported terrain before the flight), so that the eye stays
// a pilot's height over the ground over the ridges and the valley alike.
// Three figures in one run:
//  - the process CPU per frame of the 3D page against the 2D map page's
//    (page 0), frames back to back, each waiting for the rasterizer;
//    goal: at most 4 times (counter page3d_per_map_page);
//  - a 60 s flight at the cockpit's pace (a frame every 36 ms, the position
//    from the wall clock), with the terrain meshes the terrain thread builds
//    as the aircraft moves exchanged on the way: the longest frame (goal: none
//    above 250 ms), its number and second in the flight, the longest of the
//    frames that took a new mesh over and of the others, the exchanges of the
//    near and the wide mesh, the longest frame's main-thread CPU (work, against
//    its wall time: waits), and the lowest height over the ground the terrain
//    manager saw;
//  - the start-up: the page's first frame, and the longest of the next
//    five (which warm the drawing states up) and of any more until the first
//    terrain mesh is taken over, in wall time and main-thread CPU;
//  - during that flight, where the main thread's CPU went (a sampling timer
//    on its CPU clock): our code (the program), the engine library, the GL
//    driver's libraries, code the driver generated (shaders, rasterizer), the
//    system's libraries.
// QUARVEN_MAP3D_NO_WARMUP=1 gives the figures without the 3D panels' warm-up
// of drawing states in their first frames.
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
#include <cstdlib>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFlightLatitude = 47.26;
constexpr double kFlightSpeed = 100.0 * kMetresPerSecondPerKnot;

ChartPosition flightPosition(double seconds) {
    return {11.0 + seconds * kFlightSpeed / (map3d::kMetresPerDegree * std::cos(kFlightLatitude * kRadiansPerDegree)),
            kFlightLatitude};
}

// The flight's altitude: 300 m over the highest ground within 1 km of the
// path's point, from heights sampled every 100 m along the path for 120 s of
// flight (the longest benchmark flies about 75 s).
class FlightAltitude {
public:
    static constexpr double kClearance = 300.0, kWindow = 1000.0, kStep = 100.0, kSeconds = 120.0;

    explicit FlightAltitude(TerrainManager& store) {
        const int steps = int(kSeconds * kFlightSpeed / kStep) + 1;
        std::vector<float> ground;
        for (int i = 0; i < steps; ++i)
            ground.push_back(store.getTerrainTree()->getHeight(flightPosition(i * kStep / kFlightSpeed), 200.0, true, true));
        const int window = int(kWindow / kStep);
        for (int i = 0; i < steps; ++i)
            highest.push_back(*std::max_element(ground.begin() + std::max(0, i - window),
                                                ground.begin() + std::min(steps, i + window + 1)));
    }
    // Metres above sea level `seconds` into the flight (linear between the samples, held after the last).
    double at(double seconds) const {
        const double i = std::clamp(seconds * kFlightSpeed / kStep, 0.0, double(highest.size() - 1));
        const size_t below = size_t(i);
        const size_t above = std::min(below + 1, highest.size() - 1);
        return kClearance + highest[below] + (i - double(below)) * (highest[above] - highest[below]);
    }
    float highestGround() const { return *std::max_element(highest.begin(), highest.end()); }
    float lowestGround() const { return *std::min_element(highest.begin(), highest.end()); }

private:
    std::vector<float> highest;
};

// The own ship `seconds` into the flight at `altitude` metres, heading east.
void flyTo(FlyingSensor& sensor, double seconds, double altitude) {
    sensor.LiveSensor::renew();
    auto* p = static_cast<Position_Data*>(sensor.records[ISensorData::POSITION].get());
    const ChartPosition at = flightPosition(seconds);
    p->latitude = at.latitude;
    p->longitude = at.longitude;
    p->timeStamp = sensor.stamp;
    static_cast<AOneValueData*>(sensor.records[ISensorData::HEADING].get())->value = 90.0;
    static_cast<AOneValueData*>(sensor.records[ISensorData::ALTITUDE].get())->value = altitude;
    static_cast<AOneValueData*>(sensor.records[ISensorData::GROUND_SPEED].get())->value = 100.0;
}

void flyTo(FlyingSensor& sensor, double seconds, const FlightAltitude& altitude) {
    flyTo(sensor, seconds, altitude.at(seconds));
}

// The demo's terrain tiles in the context's terrain folder, before the chart store (and its terrain manager) opens,
// and the flight's altitude over them; none when a tile could not be imported.
void installDemoTerrain(Context* context, std::optional<FlightAltitude>& altitude) {
    std::vector<std::string> tiles;
    for (const char* tile : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"})
        tiles.push_back(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/" + tile + ".hgt.gz");
    TerrainManager store(context->systemManager()->getTerrainPath() + "Terrain", TerrainManager::WORLD_TREE, 22,
                         [](const std::string&) {});
    if (importHgtFiles(tiles, store).written.size() == tiles.size()) altitude.emplace(store);
}

void showPage(DemoMapPage& page, int wanted) {
    PanelManager* panels = page.context->panelManager();
    for (int i = 0; i < panels->getPageCount() && panels->getCurrentPage() != wanted; ++i) panels->nextPage();
}

// Process CPU seconds per frame over `frames` frames back to back, each waiting for the rasterizer.
double processPerFrame(DemoMapPage& page, const FlightAltitude& altitude, int frames, double& flight) {
    const double start = processSeconds();
    for (int i = 0; i < frames; ++i) {
        flyTo(*page.sensor, flight += 0.036, altitude);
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
    std::optional<FlightAltitude> altitude;
    DemoMapPage page([&](Context* context) { installDemoTerrain(context, altitude); });
    TerrainManager* terrain = demoTerrainOf(state, page, altitude.has_value());
    if (!terrain) return;
    PanelManager* panels = page.context->panelManager();
    // QUARVEN_MAP3D_NO_WARMUP=1: the 3D panels without their first frame's
    // warm-up of drawing states, for the figures without it.
    if (const char* off = std::getenv("QUARVEN_MAP3D_NO_WARMUP"); off && *off == '1')
        for (IPanel* panel : panels->getPanels())
            if (auto* map3d = dynamic_cast<Map3D*>(panel)) map3d->warmUpEnabled = false;
    double flight = 0.0;
    // Textures, shaders, the map's first tiles and the first terrain meshes:
    // the page's first frame (its scene made), and the longest of the next
    // ones (their wall time and main-thread CPU): the five that warm the
    // drawing states up, and any more until the first terrain mesh is taken over.
    auto timedFrame = [&](double& cpu) {
        const auto frameStart = Clock::now();
        const double cpuStart = threadSeconds();
        flyTo(*page.sensor, flight, *altitude);
        page.draw();
        finishDrawing();
        cpu = threadSeconds() - cpuStart;
        return std::chrono::duration<double>(Clock::now() - frameStart).count();
    };
    const auto firstMeshes = Clock::now();
    showPage(page, 2);
    double firstCpu = 0.0, cpu = 0.0, startLongest = 0.0, startLongestCpu = 0.0;
    const double firstFrame = timedFrame(firstCpu);
    for (int i = 1; i < 6 || (!terrain->getActiveMesh() && Clock::now() - firstMeshes < std::chrono::seconds(60)); ++i) {
        const double took = timedFrame(cpu);
        if (took > startLongest) startLongest = took, startLongestCpu = cpu;
    }
    if (panels->getCurrentPage() != 2 || !terrain->getActiveMesh()) {
        state.SkipWithError("no 3D page, or no terrain mesh within a minute");
        return;
    }
    showPage(page, 0);
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) processPerFrame(page, *altitude, 1, flight);

    const int frames = countOutsideSmokeRun(150);
    const double flightSeconds = isBenchSmokeRun() ? 0.5 : 60.0;
    double mapPage = 0.0, page3D = 0.0, longestExchange = 0.0, longestOther = 0.0, flightProcess = 0.0;
    int flightFrames = 0, nearExchanges = 0, wideExchanges = 0, longestIndex = 0;
    double longestTook = 0.0, longestCpu = 0.0, longestAt = 0.0, lowestAgl = 1e9;
    std::array<double, MainThreadSampler::PLACE_COUNT> share{};
    size_t samples = 0;
    for (auto _ : state) {
        showPage(page, 0);
        mapPage = processPerFrame(page, *altitude, frames, flight);
        showPage(page, 2);
        page3D = processPerFrame(page, *altitude, frames, flight);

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
            const double frameCpuStart = threadSeconds();
            const double second = std::chrono::duration<double>(frameStart - start).count();
            flyTo(*page.sensor, second, *altitude);
            page.draw();
            finishDrawing();
            // The height over the ground the page reads out, from the terrain under the aircraft.
            if (terrain->isCurrentElevationKnown())
                lowestAgl = std::min(lowestAgl, altitude->at(second) - terrain->getCurrentElevation());
            const double took = std::chrono::duration<double>(Clock::now() - frameStart).count();
            const double tookCpu = threadSeconds() - frameCpuStart;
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
                longestCpu = tookCpu;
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
    state.counters["first_frame_ms"] = benchmark::Counter(1000.0 * firstFrame);
    state.counters["first_frame_cpu_ms"] = benchmark::Counter(1000.0 * firstCpu);
    state.counters["start_longest_frame_ms"] = benchmark::Counter(1000.0 * startLongest);
    state.counters["start_longest_frame_cpu_ms"] = benchmark::Counter(1000.0 * startLongestCpu);
    state.counters["map_page_ms"] = benchmark::Counter(1000.0 * mapPage);
    state.counters["page3d_ms"] = benchmark::Counter(1000.0 * page3D);
    state.counters["page3d_per_map_page"] = benchmark::Counter(mapPage > 0.0 ? page3D / mapPage : 0.0);
    state.counters["flight_frames"] = benchmark::Counter(flightFrames);
    state.counters["flight_cpu_ms_per_frame"] = benchmark::Counter(flightFrames ? 1000.0 * flightProcess / flightFrames : 0.0);
    state.counters["longest_frame_ms"] = benchmark::Counter(1000.0 * std::max(longestExchange, longestOther));
    state.counters["longest_exchange_frame_ms"] = benchmark::Counter(1000.0 * longestExchange);
    state.counters["longest_other_frame_ms"] = benchmark::Counter(1000.0 * longestOther);
    // Against the longest frame's wall time: what of it the main thread worked rather than waited.
    state.counters["longest_frame_cpu_ms"] = benchmark::Counter(1000.0 * longestCpu);
    state.counters["longest_frame_number"] = benchmark::Counter(longestIndex);
    state.counters["longest_frame_at_s"] = benchmark::Counter(longestAt);
    state.counters["near_exchanges"] = benchmark::Counter(nearExchanges);
    state.counters["wide_exchanges"] = benchmark::Counter(wideExchanges);
    state.counters["lowest_agl_m"] = benchmark::Counter(lowestAgl);
    state.counters["ground_lowest_m"] = benchmark::Counter(altitude->lowestGround());
    state.counters["ground_highest_m"] = benchmark::Counter(altitude->highestGround());
    state.counters["samples"] = benchmark::Counter(double(samples));
    state.counters["share_ours"] = benchmark::Counter(share[MainThreadSampler::OURS]);
    state.counters["share_engine"] = benchmark::Counter(share[MainThreadSampler::ENGINE]);
    state.counters["share_gl_driver"] = benchmark::Counter(share[MainThreadSampler::GL_DRIVER]);
    state.counters["share_generated"] = benchmark::Counter(share[MainThreadSampler::GENERATED]);
    state.counters["share_system"] = benchmark::Counter(share[MainThreadSampler::SYSTEM]);
    state.SetLabel("counters: process CPU per frame, the flight's frames and main-thread shares");
}
BENCHMARK(BM_Map3DPageDemoFlight)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    std::optional<FlightAltitude> altitude;
    DemoMapPage page([&](Context* context) { installDemoTerrain(context, altitude); });
    TerrainManager* terrain = demoTerrainOf(state, page, altitude.has_value());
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
                flyTo(*page.sensor, second, *altitude);
                page.draw();
                finishDrawing();
                if (terrain->getActiveMesh() != nearMesh || terrain->getActiveWideMesh() != wideMesh || !nearMesh) {
                    nearMesh = terrain->getActiveMesh(), wideMesh = terrain->getActiveWideMesh();
                    since = Clock::now();
                }
            }
            // The light turns once in 40 s of the process clock: the picture at its 10th second.
            while (std::fmod(getSecs(), 40.0) < 9.0 || std::fmod(getSecs(), 40.0) > 9.7) {
                flyTo(*page.sensor, second, *altitude);
                page.draw();
                finishDrawing();
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(10.0 - std::fmod(getSecs(), 40.0)));
            flyTo(*page.sensor, second, *altitude);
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
        flyTo(*page.sensor, at, 1200.0);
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
