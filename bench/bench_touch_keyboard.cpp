// The text keyboard drawn on a 1280 x 720 OpenGL screen (needs an X display:
// xvfb-run -a -s "-screen 0 1280x720x24" for llvmpipe): whole frames with the
// keyboard against empty frames, so the difference is the keyboard's share.
#include "core/Context.h"
#include "gui/draw/BMFontLoader.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FlexibleFontManager.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/TouchKeyboard.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

using namespace irr;

namespace {

// The source tree holds the key pictures and fonts under media/.
std::string sourceRoot() { return QUARVEN_SOURCE_DIR "/"; }

// What the keyboard asks of the application, with the application's sizes for 1280 x 720.
class BenchContext : public ICommonAppContext {
public:
    explicit BenchContext(IrrlichtDevice* device) : device(device) {}
    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return drawer; }
    IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return font; }
    int getRecommendedButtonWidth() override { return 121; }
    int getRecommendedButtonHeight() override { return 47; }
    std::string getPath(const std::string& path) override { return sourceRoot() + path; }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string&) override {}

    IrrlichtDevice* device;
    Drawer2D* drawer = nullptr;
    FlexibleFont* font = nullptr;
};

void runFrames(benchmark::State& state, bool withKeyboard) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2d<u32>(1280, 720);
    p.Vsync = false;
    IrrlichtDevice* device = nullptr;
    // Xvfb refuses connections for a moment after its last client left.
    for (int attempt = 0; attempt < 100 && !device; ++attempt) {
        if (attempt > 0) usleep(20000);
        p.LoggingLevel = attempt < 99 ? ELL_NONE : ELL_ERROR;
        device = createDeviceEx(p);
    }
    if (!device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    {
        Drawer2D::initStaticVars();
        Drawer2D drawer(device);
        FlexibleFontManager* fonts = new FlexibleFontManager(device);
        BMFontLoader* loader = new BMFontLoader(fonts);
        fonts->addFontLoader(loader);
        loader->drop();
        BenchContext context(device);
        context.drawer = &drawer;
        context.font = fonts->getFont((sourceRoot() + "media/sdff/Roboto/Roboto.fnt").c_str());
        TouchKeyboard keyboard(&context, video::SColor(255, 255, 255, 255), keyBoardDefs[0]);
        video::IVideoDriver* driver = device->getVideoDriver();
        for (auto _ : state) {
            device->run();
            beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
            if (withKeyboard) keyboard.render();
            driver->endScene();
        }
        state.SetLabel(context.font ? "Roboto labels" : "no font: backgrounds and pictures only");
        fonts->drop();
    }
    device->closeDevice();
    device->run();
    device->drop();
}

void BM_TextKeyboardFrame(benchmark::State& state) { runFrames(state, true); }
void BM_EmptyFrame(benchmark::State& state) { runFrames(state, false); }

}  // namespace

BENCHMARK(BM_TextKeyboardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
