// One busy 2D frame through Drawer2D on the OpenGL driver: 1000 textured quads,
// 200 thick lines, 50 filled concave polygons and 50 anti-aliased strokes.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24" for llvmpipe).
// Reports time per frame, the engine's primitive count and the OpenGL draw
// calls per frame (counted by wrapping the driver's glDraw* entry points).
#include "SmokeRun.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_drawer2d {

using namespace irr;

namespace {

long drawCalls = 0;

template <typename Fn>
Fn realGL(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The engine library calls these through the dynamic linker, which finds the
// program's own definitions first.
extern "C" void glDrawElements(unsigned mode, int count, unsigned type, const void* indices) {
    using Fn = void (*)(unsigned, int, unsigned, const void*);
    static const Fn real = realGL<Fn>("glDrawElements");
    ++drawCalls;
    real(mode, count, type, indices);
}

extern "C" void glDrawArrays(unsigned mode, int first, int count) {
    using Fn = void (*)(unsigned, int, int);
    static const Fn real = realGL<Fn>("glDrawArrays");
    ++drawCalls;
    real(mode, first, count);
}

namespace {

constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;

Drawer2D::PointList star(f32 cx, f32 cy, f32 r, int spikes) {
    Drawer2D::PointList p;
    for (int i = 0; i < 2 * spikes; ++i) {
        const f32 a = core::PI * i / spikes;
        const f32 rr = (i % 2) ? r * 0.45f : r;
        p.push_back(core::vector2d<f32>(cx + rr * std::cos(a), cy + rr * std::sin(a)));
    }
    return p;
}

void drawFrame(Drawer2D& d, video::ITexture* tex, const Drawer2D::PointList* stars) {
    d.setAutoResetTransformEnabled(false);
    d.setColor(video::SColor(255, 255, 255, 255));
    for (int i = 0; i < 1000; ++i) {
        const f32 x = static_cast<f32>((i * 37) % kWidth);
        const f32 y = static_cast<f32>((i * 53) % kHeight);
        d.draw(tex, core::vector2d<f32>(x, y), core::dimension2d<f32>(24, 24), static_cast<f32>(i % 360),
               core::vector2d<f32>(0.5f, 0.5f));
    }
    d.setColor(video::SColor(255, 255, 80, 80));
    for (int i = 0; i < 200; ++i) {
        const f32 x = static_cast<f32>((i * 61) % kWidth);
        const f32 y = static_cast<f32>((i * 29) % kHeight);
        d.drawLine(nullptr, core::vector2d<f32>(x, y), core::vector2d<f32>(x + 80, y + 35), 4.0f, 0.5f);
    }
    for (int i = 0; i < 50; ++i) {
        d.drawFilledPolygon(stars[i], video::SColor(255, 40, 90, 160), core::vector2d<f32>(0, 0),
                            core::vector2d<f32>(1, 1), nullptr, 1.0f);
        d.drawPolygon(stars[i], video::SColor(255, 255, 255, 255), 3.0f, 0.01f, nullptr, true, 0.5f, true);
    }
    d.reset2DTransforms();
    d.setAutoResetTransformEnabled(true);
}

void BM_Drawer2DFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2d<u32>(kWidth, kHeight);
    p.Vsync = false;
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    if (!device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(16, 16));
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) image->setPixel(x, y, video::SColor(255, 60 + 12 * x, 60 + 12 * y, 200));
    }
    video::ITexture* tex = driver->addTexture("bench", image);
    image->drop();
    Drawer2D::PointList stars[50];
    for (int i = 0; i < 50; ++i) stars[i] = star(40.0f + (i % 10) * 120.0f, 60.0f + (i / 10) * 140.0f, 50.0f, 6);

    Drawer2D::initStaticVars();
    {
        Drawer2D drawer(device);
        long calls = 0;
        u64 primitives = 0;
        for (auto _ : state) {
            const long before = drawCalls;
            beginSceneClearColorAndDepth(driver, video::SColor(255, 16, 16, 24));
            drawFrame(drawer, tex, stars);
            driver->endScene();
            calls += drawCalls - before;
            primitives += driver->getPrimitiveCountDrawn();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["draw_calls_per_frame"] = frames > 0 ? calls / frames : 0.0;
        state.counters["primitives_per_frame"] = frames > 0 ? static_cast<double>(primitives) / frames : 0.0;
        state.counters["operations_per_frame"] = 1000 + 200 + 50 + 50;
    }
    device->closeDevice();
    device->run();
    device->drop();
}

}  // namespace

BENCHMARK(BM_Drawer2DFrame)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(3.0));

}  // namespace bench_drawer2d
