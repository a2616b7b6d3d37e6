// The menu's work in one frame over the demo layout (scripts/demo/config.ini)
// at 1280 x 720 on the null driver: the per-frame refresh with the altimeter
// window open (its texts set every frame) and both page previews, each a
// miniature of the neighbouring page. Goal: under 1.5 ms a frame.
#include <benchmark/benchmark.h>

#include "PanelHome.h"

#include "panels/menu/Menu.h"

namespace {

void BM_MenuFrame(benchmark::State& state) {
    runOnPanelHome(state, [&](Context*, PanelManager* pm) {
        loadDemoLayout(pm);
        Menu* menu = pm->getMenu();
        if (!menu) return state.SkipWithError("no menu");
        menu->showAltimeterSettings();
        const irr::core::rect<irr::s32> screen(0, 0, 1280, 720);
        for (auto _ : state) {
            menu->render(screen);
            menu->renderInMenuPreview();
        }
        state.counters["pages"] = pm->getPageCount();
    });
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
