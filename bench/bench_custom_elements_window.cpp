// The menu's frame work with the window of the pilot's own chart elements open
// over 500 of them (the newest chosen, its label and sketch drawn every frame),
// over the demo layout at 1280 x 720 on the null driver. Goal: under 1.5 ms a frame.
#include <benchmark/benchmark.h>

#include "PanelHome.h"
#include "SmokeRun.h"

#include "chart/elements/MarkElement.h"
#include "chart/store/ExtendedChart.h"
#include "core/StartUp.h"
#include "panels/menu/Menu.h"

#include <string>

namespace {

void BM_MenuFrameWith500CustomElements(benchmark::State& state) {
    runOnPanelHome(state, [&](Context* context, PanelManager* pm) {
        // The kinds' factories and renderers, so the sketch is drawn as in the cockpit.
        createChartElementKinds(context);
        loadDemoLayout(pm);
        ExtendedChart* store = context->chartStore();
        Menu* menu = pm->getMenu();
        if (!menu || !store) return state.SkipWithError("no menu or chart store");
        // Each is saved as the pilot saves one (most of the benchmark's set-up): the smoke run saves a tenth.
        for (int i = 0; i < countOutsideSmokeRun(500, 50); ++i) {
            MarkElement mark;
            mark.name = "OWN" + std::to_string(i);
            mark.position = {11.0 + i * 0.001, 47.0};
            store->saveCustomChartElement(mark, 0);
        }
        menu->showCustomElementWindow();
        const irr::core::rect<irr::s32> screen(0, 0, 1280, 720);
        for (auto _ : state) {
            menu->render(screen);
            menu->renderAfterGUI();
        }
        state.counters["elements"] = store->getCustomElementCount();
        state.counters["shown"] = menu->customElementWindow()->isVisible() ? 1 : 0;
    });
}

}  // namespace

BENCHMARK(BM_MenuFrameWith500CustomElements)->Unit(benchmark::kMicrosecond);
