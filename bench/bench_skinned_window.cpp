// One frame of a full-screen dialog window under the skin on the OpenGL driver
// (1280 x 720): the window without a title bar, a list box filling most of it
// and a row of buttons, drawn through the GUI environment as a dialog frame is.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24" for llvmpipe); the window is
// opened as the program opens it, and each frame waits for the rasterization.
// Reports time per frame and the engine's primitive count per frame; the
// window's background is the most expensive part under a software renderer,
// so a second fill of it shows in both figures.
#include "SmokeRun.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "PageBench.h"
#include "panels/Skin.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace {

constexpr u32 kWindowWidth = 1280;
constexpr u32 kWindowHeight = 720;

void BM_SkinnedDialogWindowFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    IrrlichtDevice* device = display && *display ? openPageDevice(kWindowWidth, kWindowHeight) : nullptr;
    if (!device) {
        state.SkipWithError("no OpenGL window: run under xvfb-run");
        return;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    Drawer2D::initStaticVars();
    {
        Drawer2D drawer(device);
        gui::IGUISkin* engineSkin = env->getSkin();
        engineSkin->grab();
        Skin* skin = new Skin(env->createSkin(gui::EGST_WINDOWS_CLASSIC), device, &drawer,
                              [](const std::string& path) { return std::string(QUARVEN_SOURCE_DIR) + "/" + path; },
                              Skin::Dark);
        env->setSkin(skin);

        const s32 w = static_cast<s32>(kWindowWidth), h = static_cast<s32>(kWindowHeight);
        gui::IGUIWindow* window = env->addWindow(core::rect<s32>(0, 0, w, h));
        window->setDrawTitlebar(false);
        window->getCloseButton()->setVisible(false);
        gui::IGUIListBox* list = env->addListBox(core::rect<s32>(20, 20, w - 20, h - 120), window);
        for (const wchar_t* item : {L"Direct", L"RWY 08 Approach", L"RWY 26 Approach"}) list->addItem(item);
        for (int i = 0; i < 3; ++i)
            env->addButton(core::rect<s32>(20 + i * 420, h - 100, 400 + i * 420, h - 20), window, -1, L"Button");

        u64 primitives = 0;
        for (auto _ : state) {
            beginSceneClearColorAndDepth(driver, video::SColor(255, 128, 128, 128));
            env->drawAll();
            driver->endScene();
            finishDrawing();
            primitives += driver->getPrimitiveCountDrawn();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["primitives_per_frame"] = frames > 0 ? static_cast<double>(primitives) / frames : 0.0;

        window->remove();
        env->setSkin(engineSkin);
        engineSkin->drop();
        skin->drop();
    }
    device->closeDevice();
    device->run();
    device->drop();
}

} // namespace

BENCHMARK(BM_SkinnedDialogWindowFrame)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(3.0));
