// What one drawing pass of a gauge page costs on the OpenGL driver at the
// demo page's 1280 x 720 (under xvfb-run with Mesa's software renderer: where
// the pixels go). Each pass is timed to the end of its rasterization (glFinish):
// the frame's clear, one gauge layer (a 512 x 512 texture drawn as a 336 x 336
// square, the size of a gauge on the demo page, with the 2D drawer's filtering:
// trilinear and 16x anisotropic, or without the anisotropic part), the same
// layer turned like a needle, and the presentation of the frame.
// Argument: the device's anti-aliasing samples (16 as the program asks, or 0).
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace irr;

namespace {

// Waits until the driver has rasterized everything sent so far (the engine
// loads the OpenGL library, so its glFinish is found at run time).
void finishDrawing() {
    using Fn = void (*)();
    static const Fn finish = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "glFinish"));
    if (finish) finish();
}

constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;
constexpr f32 kGaugeSize = 336.0f;

enum Pass { CLEAR, LAYER, LAYER_NO_ANISOTROPY, TURNED_LAYER, PRESENT };

struct GLScene {
    explicit GLScene(u8 samples) {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_OPENGL;
        p.WindowSize = core::dimension2d<u32>(kWidth, kHeight);
        p.Vsync = false;
        p.AntiAlias = samples;
        p.LoggingLevel = ELL_ERROR;
        device = createDeviceEx(p);
        if (!device) return;
        driver = device->getVideoDriver();
        layer = driver->getTexture((std::string(QUARVEN_SOURCE_DIR) + "/media/gauge_back_alpha.png").c_str());
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
    }
    ~GLScene() {
        delete drawer;
        if (!device) return;
        device->closeDevice();
        device->run();
        device->drop();
    }
    GLScene(const GLScene&) = delete;
    GLScene& operator=(const GLScene&) = delete;

    void drawLayer(f32 rotation) {
        drawer->draw(layer, core::vector2d<f32>(152.0f + kGaugeSize / 2, 12.0f + kGaugeSize / 2),
                     core::dimension2d<f32>(kGaugeSize, kGaugeSize), rotation, core::vector2d<f32>(0.5f, 0.5f));
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    video::ITexture* layer = nullptr;
    Drawer2D* drawer = nullptr;
};

void BM_GaugePagePass(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    GLScene scene(static_cast<u8>(state.range(1)));
    if (!scene.device || !scene.layer) {
        state.SkipWithError("no OpenGL device or no gauge texture");
        return;
    }
    const auto pass = static_cast<Pass>(state.range(0));
    if (pass == LAYER_NO_ANISOTROPY) scene.drawer->setFiltering(true, true, 0);
    const video::SColor background(255, 64, 70, 90);
    beginSceneClearColorAndDepth(scene.driver, background);
    for (auto _ : state) {
        finishDrawing();
        const auto start = std::chrono::steady_clock::now();
        switch (pass) {
        case CLEAR: beginSceneClearColorAndDepth(scene.driver, background); break;
        case LAYER:
        case LAYER_NO_ANISOTROPY: scene.drawLayer(0.0f); break;
        case TURNED_LAYER: scene.drawLayer(30.0f); break;
        case PRESENT: scene.driver->endScene(); break;
        }
        finishDrawing();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Untimed: a clear ends its scene, a present begins the next.
        if (pass == CLEAR) scene.driver->endScene();
        if (pass == PRESENT) beginSceneClearColorAndDepth(scene.driver, background);
    }
    scene.driver->endScene();
    static const char* const names[] = {"clear", "gauge layer", "gauge layer, no anisotropic filtering",
                                        "gauge layer turned 30 degrees", "present"};
    state.SetLabel(names[pass]);
}
BENCHMARK(BM_GaugePagePass)
    ->ArgsProduct({{CLEAR, LAYER, LAYER_NO_ANISOTROPY, TURNED_LAYER, PRESENT}, {16, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
