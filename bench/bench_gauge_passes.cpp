// What one drawing pass of a gauge page costs on the OpenGL driver at the
// demo page's 1280 x 720 (under xvfb-run with Mesa's software renderer: where
// the pixels go). Each pass is timed to the end of its rasterization (glFinish):
// the frame's clear (colour and depth, or colour alone), one gauge layer (a
// 512 x 512 texture drawn as a 336 x 336 square, the size of a gauge on the
// demo page, with the 2D drawer's filtering: trilinear and 16x anisotropic, or
// without the anisotropic part), the same layer turned like a needle, and the
// presentation of the frame.
// Argument: the device's anti-aliasing samples (16 as the program asks, or 0).
//
// Then whole frames of the demo page's top row (air speed, attitude, altimeter
// and g-meter side by side, each in a 320 x 360 panel, fed live records) with
// the gauges' layer shortcuts off (every layer filtered from its image, as
// before them) and on: the time to the end of rasterization and the CPU time
// of the whole process (Mesa's rasterizer threads included) per frame, and the
// driver's count of fragment shader runs and samples written per frame (taken
// on three frames after the timed ones), which a loaded machine cannot blur,
// and the samples per pixel the driver gave for the 16 asked; the frame alone
// (its clear and presentation, no gauge) shows the part no gauge can change.
// BM_DemoPageBeforeAndAfter draws the page as it was, as it is and the frame
// alone in turn and reports their CPU per frame and the ratio of the first two.
#include "SmokeRun.h"
#include "BenchHome.h"
#include "PageBench.h"
#include "FragmentCounts.h"
#include "core/Context.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/Altimeter.h"
#include "panels/instruments/GMeter.h"
#include "panels/instruments/GaugeLayers.h"
#include "panels/instruments/SpeedIndicator.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_gauge_passes {

using namespace irr;

namespace {

constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;
constexpr f32 kGaugeSize = 336.0f;

enum Pass { CLEAR, LAYER, LAYER_NO_ANISOTROPY, TURNED_LAYER, PRESENT, CLEAR_COLOUR_ONLY, COPIED_LAYER };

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

    // The layer filtered into a texture of its size on the screen, as the
    // gauges keep their fixed layers.
    bool filterLayerOnce() {
        const u32 size = static_cast<u32>(kGaugeSize);
        copy = driver->addRenderTargetTexture(core::dimension2d<u32>(size, size), "layer copy", video::ECF_A8R8G8B8);
        if (!copy) return false;
        beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
        driver->setRenderTarget(copy, true, true, video::SColor(0, 0, 0, 0));
        driver->setViewPort(core::rect<s32>(0, 0, static_cast<s32>(size), static_cast<s32>(size)));
        drawer->setMaterialType(video::EMT_SOLID);
        drawer->draw(layer, core::vector2d<f32>(kGaugeSize / 2, kGaugeSize / 2),
                     core::dimension2d<f32>(kGaugeSize, kGaugeSize), 0.0f, core::vector2d<f32>(0.5f, 0.5f));
        drawer->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
        driver->setRenderTarget(nullptr, false, false);
        driver->setViewPort(core::rect<s32>(0, 0, kWidth, kHeight));
        driver->endScene();
        return true;
    }
    void copyLayer() {
        drawer->setFiltering(false, false, 0);
        drawer->draw(copy, core::vector2d<f32>(152.0f, 12.0f), core::dimension2d<f32>(kGaugeSize, kGaugeSize), 0.0f,
                     core::vector2d<f32>(0.0f, 0.0f));
        drawer->setFiltering(true, true, 16);
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    video::ITexture* layer = nullptr;
    video::ITexture* copy = nullptr;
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
    if (pass == COPIED_LAYER && !scene.filterLayerOnce()) {
        state.SkipWithError("no render target");
        return;
    }
    const video::SColor background(255, 64, 70, 90);
    beginSceneClearColorAndDepth(scene.driver, background);
    for (auto _ : state) {
        finishDrawing();
        const auto start = std::chrono::steady_clock::now();
        switch (pass) {
        case CLEAR: beginSceneClearColorAndDepth(scene.driver, background); break;
        case CLEAR_COLOUR_ONLY: scene.driver->beginScene(true, false, background); break;
        case LAYER:
        case LAYER_NO_ANISOTROPY: scene.drawLayer(0.0f); break;
        case TURNED_LAYER: scene.drawLayer(30.0f); break;
        case COPIED_LAYER: scene.copyLayer(); break;
        case PRESENT: scene.driver->endScene(); break;
        }
        finishDrawing();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Untimed: a clear ends its scene, a present begins the next.
        if (pass == CLEAR || pass == CLEAR_COLOUR_ONLY) scene.driver->endScene();
        if (pass == PRESENT) beginSceneClearColorAndDepth(scene.driver, background);
    }
    scene.driver->endScene();
    static const char* const names[] = {"clear", "gauge layer", "gauge layer, no anisotropic filtering",
                                        "gauge layer turned 30 degrees", "present", "clear, colour only",
                                        "gauge layer filtered once, copied texel for texel"};
    state.SetLabel(names[pass]);
}
BENCHMARK(BM_GaugePagePass)
    ->ArgsProduct({{CLEAR, LAYER, LAYER_NO_ANISOTROPY, TURNED_LAYER, PRESENT, CLEAR_COLOUR_ONLY, COPIED_LAYER}, {16, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(minTimeOutsideSmokeRun(1.0));

}  // namespace

namespace {

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The four gauges of the page in the program's context, fed by a live sensor.
struct DemoPage {
    DemoPage() {
        device = openPageDevice(kWidth, kHeight);
        if (!device) return;
        driver = device->getVideoDriver();
        home = std::make_unique<BenchHome>(device);
        context = home->context;
        if (!context) return;
        sensor = installLiveSensor<LiveSensor>(context);
        panels.emplace_back(SpeedIndicatorFactory(context->panelEnvironment()).Create());
        panels.emplace_back(AttitudeIndicatorFactory(context->panelEnvironment()).Create());
        panels.emplace_back(AltimeterFactory(context->panelEnvironment()).Create());
        panels.emplace_back(GMeterFactory(context->panelEnvironment()).Create());
    }
    ~DemoPage() {
        panels.clear();
        home.reset();
        if (device) {
            device->closeDevice();
            device->run();
            device->drop();
        }
    }
    DemoPage(const DemoPage&) = delete;
    DemoPage& operator=(const DemoPage&) = delete;

    bool ready() const { return context && sensor; }
    void frame(bool clearDepth, bool drawGauges = true) {
        sensor->renew();
        if (clearDepth) beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
        else beginSceneClearColor(driver, video::SColor(255, 0, 0, 0));  // as the program's frame loop
        const s32 w = static_cast<s32>(kWidth) / 4, h = static_cast<s32>(kHeight) / 2;
        for (size_t i = 0; i < panels.size() && drawGauges; ++i) {
            const s32 x = static_cast<s32>(i) * w;
            driver->setViewPort(core::rect<s32>(0, 0, kWidth, kHeight));
            panels[i]->render(core::rect<s32>(x, 0, x + w, h));
        }
        driver->endScene();
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    std::unique_ptr<BenchHome> home;
    Context* context = nullptr;  // owned by the home
    LiveSensor* sensor = nullptr;  // owned by the sensor manager
    std::vector<std::unique_ptr<IPanel>> panels;
};

// The page, or null with the benchmark skipped where none can be drawn.
std::unique_ptr<DemoPage> openPage(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return nullptr;
    }
    auto page = std::make_unique<DemoPage>();
    if (!page->ready()) {
        state.SkipWithError("no OpenGL device or no context");
        return nullptr;
    }
    return page;
}

void BM_DemoPageFrame(benchmark::State& state) {
    const std::unique_ptr<DemoPage> opened = openPage(state);
    if (!opened) return;
    DemoPage& page = *opened;
    const bool shortcuts = state.range(0) != 0;
    const bool clearDepth = state.range(1) != 0;
    const bool drawGauges = state.range(2) != 0;
    GaugeLayers::setShortcutsEnabled(shortcuts);
    for (int i = 0; i < 3; ++i) page.frame(clearDepth, drawGauges);  // textures, shaders and the layers' pictures
    finishDrawing();
    double cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        page.frame(clearDepth, drawGauges);
        finishDrawing();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += processSeconds() - cpuStart;
    }
    // Counted after the timed frames: the driver's counting slows its shaders.
    double shaded = 0.0, samples = 0.0;
    FragmentCounts counts;
    constexpr int kCountedFrames = 3;
    for (int i = 0; i < kCountedFrames; ++i) {
        counts.begin();
        page.frame(clearDepth, drawGauges);
        counts.end(shaded, samples);
    }
    GaugeLayers::setShortcutsEnabled(true);
    state.counters["samples_given"] = benchmark::Counter(samplesGiven());
    state.counters["cpu_ms_per_frame"] =
        benchmark::Counter(1000.0 * cpu / static_cast<double>(state.iterations()));
    // Thousands per frame; the frame's presentation resolves its samples with a
    // shader run per pixel of the window (921.6 thousand) in these counts too.
    state.counters["kshaded_per_frame"] = benchmark::Counter(shaded / 1000.0 / kCountedFrames);
    state.counters["ksamples_per_frame"] = benchmark::Counter(samples / 1000.0 / kCountedFrames);
    state.SetLabel(!drawGauges ? "the frame alone: clear and present, no gauge"
                   : std::string(shortcuts ? "demo page frame, layer shortcuts on" : "demo page frame, every layer filtered") +
                         (clearDepth ? ", depth cleared (before)" : ", colour cleared only"));
}
// {layer shortcuts, depth clear, gauges}: {0, 1, 1} is the page as it was,
// {1, 0, 1} as it is; {1, 0, 0} is the part no gauge can change (the clear
// and the presentation of the multisampled frame).
BENCHMARK(BM_DemoPageFrame)
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 1})
    ->Args({1, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(minTimeOutsideSmokeRun(2.0));

// The page as it was and as it is (and the frame alone) in turn, frame by
// frame on one device: each sees the same load of the machine, so their ratio
// holds steady where separate runs drift with what else the machine does.
void BM_DemoPageBeforeAndAfter(benchmark::State& state) {
    const std::unique_ptr<DemoPage> opened = openPage(state);
    if (!opened) return;
    DemoPage& page = *opened;
    struct Kind {
        bool shortcuts, clearDepth, gauges;
        double cpu;
    };
    Kind kinds[] = {{false, true, true, 0.0}, {true, false, true, 0.0}, {true, false, false, 0.0}};
    enum { BEFORE, AFTER, ALONE };
    auto draw = [&](Kind& kind) {
        GaugeLayers::setShortcutsEnabled(kind.shortcuts);
        page.frame(kind.clearDepth, kind.gauges);
        finishDrawing();
    };
    for (int i = 0; i < 3; ++i) {
        for (Kind& kind : kinds) draw(kind);  // textures, shaders and the layers' pictures
    }
    for (auto _ : state) {
        for (Kind& kind : kinds) {
            const double cpuStart = processSeconds();
            const auto start = std::chrono::steady_clock::now();
            draw(kind);
            kind.cpu += processSeconds() - cpuStart;
            if (&kind == &kinds[AFTER])
                state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    GaugeLayers::setShortcutsEnabled(true);
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_before"] = benchmark::Counter(1000.0 * kinds[BEFORE].cpu / frames);
    state.counters["cpu_ms_after"] = benchmark::Counter(1000.0 * kinds[AFTER].cpu / frames);
    state.counters["cpu_ms_frame_alone"] = benchmark::Counter(1000.0 * kinds[ALONE].cpu / frames);
    state.counters["after_per_before"] = benchmark::Counter(kinds[AFTER].cpu / kinds[BEFORE].cpu);
    state.SetLabel("time: the page as it is; counters: CPU per frame of each, in turn");
}
BENCHMARK(BM_DemoPageBeforeAndAfter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(3.0));

}  // namespace

}  // namespace bench_gauge_passes
