// What the obstacle renderer's 3D side costs on the OpenGL driver: 1,000
// masts ahead of the own ship (all near enough to be drawn) through render3D
// in one frame drawn into an off-screen render target of 1280 x 720, the
// frame's pixels included. Run under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" quarven_bench --benchmark_filter=GLObstacles3D
#include "SmokeRun.h"
#include "BenchHome.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/render/ObstructionRenderer.h"
#include "gui/draw/EngineCompat.h"
#include "chart/view/Map3DView.h"
#include "util/mathUtils.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kObstacles = 1000;

void BM_GLObstacles3DInOneFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return state.SkipWithError("no X display: run under xvfb-run");
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_OPENGL;
    p.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
    p.Vsync = false;
    p.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(p);
    if (!device) return state.SkipWithError("no OpenGL device");
    {
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        auto home = std::make_unique<BenchHome>(device);
        ObstructionRenderer renderer(*home->context->chartKinds().look());
        irr::video::ITexture* target =
            driver->addRenderTargetTexture({1280, 720}, "obstacles3d", irr::video::ECF_A8R8G8B8);
        Map3DView view(device, 10000.0);
        view.position = {11.0, 47.0};
        std::vector<ObstructionElement> masts(kObstacles);
        for (int i = 0; i < kObstacles; ++i) {
            ObstructionElement& m = masts[size_t(i)];
            m.msl = 2000 + (i % 7) * 100;
            m.agl = 200 + (i % 5) * 250;
            m.group = i % 10 == 0;
            // A fan from 500 m to 3.5 km ahead, 2 km to either side.
            m.position = {view.position.longitude + ((i % 40) - 20) * 0.0013, view.position.latitude + 0.0045 + (i / 40) * 0.0011};
        }
        view.altitude = 2000 * 0.3048 + 300.0;
        irr::scene::ICameraSceneNode* camera = device->getSceneManager()->addCameraSceneNode(
            nullptr, {0.0f, float(view.altitude), 0.0f}, {0.0f, float(view.altitude) - 100.0f, 1000.0f});
        camera->setAspectRatio(1280.0f / 720.0f);
        camera->setFarValue(30000.0f);
        camera->updateAbsolutePosition();
        double seconds = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
            driver->setRenderTarget(target, true, true, irr::video::SColor(255, 90, 140, 200));
            camera->render();
            for (int i = 0; i < kObstacles; ++i) renderer.render3D(&masts[size_t(i)], &view, i);
            driver->setRenderTarget(nullptr, false, false);
            driver->endScene();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["us_per_obstacle"] = seconds / double(state.iterations()) / kObstacles * 1e6;
        state.counters["ms_per_frame"] = seconds / double(state.iterations()) * 1e3;
    }
    device->closeDevice();
    device->run();
    device->drop();
}
BENCHMARK(BM_GLObstacles3DInOneFrame)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

} // namespace
