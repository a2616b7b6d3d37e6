// The menu's work in one frame over the demo layout (scripts/demo/config.ini)
// at 1280 x 720 on the null driver: the per-frame refresh with the altimeter
// window open (its texts set every frame) and both page previews, each a
// miniature of the neighbouring page. Goal: under 1.5 ms a frame.
#include <benchmark/benchmark.h>

#include "BenchHome.h"

#include "core/PanelFactories.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "util/IniFile.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

void BM_MenuFrame(benchmark::State& state) {
    irr::IrrlichtDevice* device = irr::createDeviceEx(BenchMap::deviceParameters(irr::video::EDT_NULL));
    {
        BenchHome home(device);
        Context* context = home.context;
        if (!context) {
            state.SkipWithError("no context");
        } else {
            PanelManager* pm = context->panelManager();
            registerPanelFactories(pm, context);
            std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
            std::stringstream text;
            text << in.rdbuf();
            IniFile config;
            config.setFromString(text.str().c_str());
            pm->loadPanelSettingsFromIni(&config, nullptr, true, true);
            Menu* menu = pm->getMenu();
            if (!menu) {
                state.SkipWithError("no menu");
            } else {
                menu->showAltimeterSettings();
                const irr::core::rect<irr::s32> screen(0, 0, 1280, 720);
                for (auto _ : state) {
                    menu->render(screen);
                    menu->renderInMenuPreview();
                }
                state.counters["pages"] = pm->getPageCount();
            }
        }
    }
    device->closeDevice();
    device->drop();
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
