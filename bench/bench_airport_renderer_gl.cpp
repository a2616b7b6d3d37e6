// The airport renderer's diagram and 3D view on the OpenGL driver: the
// diagram of a 12-runway airport drawn into a 600 x 500 rectangle, and
// render3D of 200 airports with three runways each ahead of a scene camera,
// each in one frame (the frame's pixels included). Figures for the closing
// note, no goal. Needs an X display; run under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" quarven_bench --benchmark_filter=GL_Airport
#include "GLMapBench.h"

#include "chart/elements/AirportElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/view/Map3DView.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cmath>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

// The OpenGL window; a fresh Xvfb may refuse the first connection, so try a few times.
std::unique_ptr<GLMapBench> openGL() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto gl = std::make_unique<GLMapBench>(IniFile::Section{});
        if (gl->context) return gl;
        usleep(50000);
    }
    return nullptr;
}

double east(double metres, double atLatitude = 47.0) {
    return 11.0 + metres / (111194.94 * std::cos(atLatitude * M_PI / 180.0));
}
double north(double metres) { return 47.0 + metres / 111194.94; }

// A runway through (x, z) metres from 11 E, 47 N at `bearing`, `length` metres, both thresholds stored.
Runway runwayAt(double x, double z, double bearing, double length, int surface, bool lights) {
    Runway r;
    const double b = bearing * M_PI / 180.0, half = length / 2.0;
    r.threshold0 = {east(x - std::sin(b) * half), north(z - std::cos(b) * half)};
    r.threshold1 = {east(x + std::sin(b) * half), north(z + std::cos(b) * half)};
    r.hasThreshold0 = r.hasThreshold1 = true;
    r.direction = int(bearing);
    r.length = int(length / 0.3048);
    r.width = 150;
    r.surface = surface;
    r.lights = lights;
    r.trafficPattern0 = Runway::LEFT;
    r.trafficPattern1 = Runway::RIGHT;
    return r;
}

// The frame alone (clear and present), to read the two figures below against.
void BM_GL_AirportEmptyFrame(benchmark::State& state) {
    auto opened = openGL();
    if (!opened) return state.SkipWithError("no OpenGL context: run under xvfb-run");
    double seconds = 0.0;
    for (auto _ : state) seconds += opened->frame([] {});
    state.counters["frame_us"] = seconds / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_GL_AirportEmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_GL_AirportDiagram12Runways(benchmark::State& state) {
    auto opened = openGL();
    if (!opened) return state.SkipWithError("no OpenGL context: run under xvfb-run");
    GLMapBench& gl = *opened;
    AirportRenderer renderer(gl.look());
    AirportElement airport;
    airport.position = {11.0, 47.0};
    airport.ident = "XTWL";
    airport.accuracy = 3;
    // Six pairs of parallel runways in three directions, mixed surfaces.
    for (int i = 0; i < 12; ++i) {
        const double bearing = 10.0 + 60.0 * (i / 4), offset = (i % 4 - 1.5) * 400.0;
        const double b = bearing * M_PI / 180.0;
        airport.runways.push_back(runwayAt(std::cos(b) * offset, -std::sin(b) * offset, bearing, 2500.0 + 100.0 * i,
                                           i % 3 == 0 ? Runway::GRASS : Runway::SOLID, i % 2 == 0));
    }
    airport.rebuildSketch();
    double seconds = 0.0;
    for (auto _ : state) seconds += gl.frame([&] { renderer.renderSketch(&airport, {340, 110, 940, 610}); });
    state.counters["frame_us"] = seconds / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_GL_AirportDiagram12Runways)->Unit(benchmark::kMicrosecond);

void BM_GL_AirportRender3D200Airports(benchmark::State& state) {
    auto opened = openGL();
    if (!opened) return state.SkipWithError("no OpenGL context: run under xvfb-run");
    GLMapBench& gl = *opened;
    AirportRenderer renderer(gl.look());
    if (!renderer.getAirportNode()) return state.SkipWithError("no media/airport.b3d");
    Map3DView view(gl.device, 25000.0);
    view.position = {11.0, 47.0};
    view.altitude = 300.0;
    irr::scene::ISceneManager* scene = gl.device->getSceneManager();
    irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, {0, 300, 0}, {0, 0, 5000});
    camera->setAspectRatio(1280.0f / 720.0f);
    camera->setFarValue(30000.0f);
    // 200 airports 2 to 12 km ahead, each with three runways.
    std::vector<std::unique_ptr<AirportElement>> airports;
    for (int i = 0; i < 200; ++i) {
        auto a = std::make_unique<AirportElement>();
        const double x = (i % 20 - 9.5) * 600.0, z = 2000.0 + (i / 20) * 1000.0;
        a->position = {east(x), north(z)};
        a->ident = "A" + std::to_string(i);
        a->elevation = 0;
        for (int k = 0; k < 3; ++k) a->runways.push_back(runwayAt(x, z + (k - 1) * 150.0, 60.0 * k + 5.0, 900.0,
                                                                  Runway::SOLID, false));
        a->rebuildSketch();
        airports.push_back(std::move(a));
    }
    double seconds = 0.0;
    for (auto _ : state) {
        view.clearLabels();
        seconds += gl.frame([&] {
            camera->OnAnimate(0);
            camera->render();
            for (auto& a : airports) renderer.render3D(a.get(), &view, 1);
        });
    }
    state.counters["frame_us"] = seconds / double(state.iterations()) * 1e6;
    state.counters["labels"] = double(view.getLabels().size());
    camera->remove();
}
BENCHMARK(BM_GL_AirportRender3D200Airports)->Unit(benchmark::kMicrosecond);

} // namespace
