// The "Terrain" shader material against the engine's solid material on the
// same near terrain mesh (181 x 181 samples of a synthetic relief around
// Innsbruck), seen from 300 m above the ground at 1280 x 720, in one run:
// target at most 2x. Needs an X display; run under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" quarven_bench --benchmark_filter=TerrainShader
#include <benchmark/benchmark.h>

#include <irrlicht.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "gui/draw/EngineCompat.h"
#include "gui/materials/MaterialManager.h"
#include "gui/materials/OGLES2TerrainCB.h"
#include "terrain/TerrainMeshes.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_terrain_shader {

namespace {

using namespace irr;

const ChartPosition kInnsbruck{11.35, 47.26};

// Valleys and ridges of some hundred metres, a few kilometres apart.
float syntheticHeight(const ChartPosition& p, double) {
    return static_cast<float>(1200.0 + 600.0 * std::sin(p.longitude * 60.0) * std::cos(p.latitude * 45.0));
}

video::ITexture* rampTexture(video::IVideoDriver* driver) {
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(256, 1));
    for (u32 x = 0; x < 256; ++x) image->setPixel(x, 0, video::SColor(255, x, 160, 255 - x));
    video::ITexture* t = driver->addTexture("ramp", image);
    image->drop();
    return t;
}

void BM_TerrainShaderNearMesh(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return state.SkipWithError("no X display: run under xvfb-run");
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2d<u32>(1280, 720);
    p.LoggingLevel = ELL_ERROR;
    // Xvfb refuses connections for a moment after its last client left.
    IrrlichtDevice* device = nullptr;
    for (int attempt = 0; attempt < 50 && !device; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device = createDeviceEx(p);
    }
    if (!device) return state.SkipWithError("no OpenGL device");
    video::IVideoDriver* driver = device->getVideoDriver();
    {
        MaterialManager materials(device);
        constexpr int n = 181;
        auto* mesh = new scene::SMesh();
        terrainmesh::addNearTerrainBuffer(mesh, n);
        const terrainmesh::MeshStatistics stats =
            terrainmesh::sampleNearMesh(mesh, n, kInnsbruck, kInnsbruck, 1000.0, syntheticHeight);
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
        materials.terrainCB->setHeightLimits(float(stats.lowest), float(stats.average), float(stats.highest),
                                             float(stats.average + 300.0));
        video::ITexture* ramp = rampTexture(driver);

        core::matrix4 projection, view;
        projection.buildProjectionMatrixPerspectiveFovLH(1.0f, 1280.0f / 720.0f, 10.0f, 30000.0f);
        const float eye = float(syntheticHeight(kInnsbruck, 0) + 300.0);
        view.buildCameraLookAtMatrixLH({0, eye, -2000}, {0, eye - 500.0f, 3000}, {0, 1, 0});

        const video::SColor sky(255, 120, 160, 220);
        video::ITexture* probe = driver->addRenderTargetTexture(p.WindowSize, "probe", video::ECF_A8R8G8B8);
        auto drawWith = [&](video::E_MATERIAL_TYPE type, bool intoProbe = false) {
            const auto start = std::chrono::steady_clock::now();
            beginSceneClearColorAndDepth(driver, sky);
            if (intoProbe) driver->setRenderTarget(probe, true, true, sky);
            driver->setTransform(video::ETS_PROJECTION, projection);
            driver->setTransform(video::ETS_VIEW, view);
            driver->setTransform(video::ETS_WORLD, core::matrix4());
            video::SMaterial m;
            m.MaterialType = type;
            m.Lighting = false;
            m.setTexture(0, ramp);
            m.setTexture(1, ramp);
            setDepthWrite(m, true);
            driver->setMaterial(m);
            driver->drawMeshBuffer(buffer);
            if (intoProbe) driver->setRenderTarget(nullptr, false, false);
            driver->endScene();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        const video::E_MATERIAL_TYPE terrain = materials.getMaterialType("Terrain");
        drawWith(terrain);
        drawWith(video::EMT_SOLID);
        double shader = 0.0, solid = 0.0;
        for (auto _ : state) {
            shader += drawWith(terrain);
            solid += drawWith(video::EMT_SOLID);
        }
        // The share of the frame the terrain covers, so the figures compare shaded pixels.
        double covered = 0.0;
        if (probe) {
            drawWith(terrain, true);
            video::IImage* image = driver->createImage(probe, core::position2d<s32>(0, 0), probe->getSize());
            if (image) {
                u32 n = 0;
                for (u32 y = 0; y < 720; ++y) {
                    for (u32 x = 0; x < 1280; ++x) n += image->getPixel(x, y).color != sky.color ? 1 : 0;
                }
                covered = n / (1280.0 * 720.0);
                image->drop();
            }
        }
        state.counters["covered"] = covered;
        const double iterations = double(state.iterations());
        state.counters["terrain_ms"] = shader / iterations * 1e3;
        state.counters["solid_ms"] = solid / iterations * 1e3;
        state.counters["ratio"] = solid > 0.0 ? shader / solid : 0.0;
        mesh->drop();
    }
    device->closeDevice();
    device->run();
    device->drop();
}

}  // namespace

BENCHMARK(BM_TerrainShaderNearMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench_terrain_shader
