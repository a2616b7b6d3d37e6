// Where the pixels of a demo page go (scripts/demo/config.ini, 1280 x 720, the
// OpenGL driver): one frame drawn as the cockpit draws it, but with the driver
// waited for after the clear, after each panel of the page and after the
// presentation, so that each part is charged what it costs. Per part: the
// driver's count of fragment shader runs and of samples written (steady on a
// loaded machine; the window's samples a pixel multiply the latter) and the
// CPU of the whole process (Mesa's rasterizer threads included); "all_main_ms"
// is the main thread's CPU in the parts' drawing calls. Counters are
// named "<nn>_<panel>" after the panel's place in the layout; "clear" and
// "present" are the frame's own parts, which no panel changes, "all" their
// sum. "frame" is the whole frame drawn again as the cockpit's loop draws it,
// in three parts: the shell with its panels and its own drawing
// ("frame_shell"), the GUI ("frame_gui") and the shell's overlays after it
// ("frame_after_gui"). Argument: the page, or -1 for an empty page (the
// background alone).
//   xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=DemoPagePanelFill
#include "SmokeRun.h"
#include "DemoMapPage.h"
#include "FragmentCounts.h"
#include "PageBench.h"
#include "panels/IPanel.h"
#include "panels/PanelManager.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace irr;

namespace {

struct Part {
    std::string name;
    double cpu = 0.0, main = 0.0, shaded = 0.0, samples = 0.0;
};

// "07_WarningLamp": sorts in the layout's order, no blanks or slashes.
std::string partName(size_t index, const std::string& panel) {
    char number[8];
    std::snprintf(number, sizeof number, "%02zu_", index);
    std::string name = number;
    for (char c : panel) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

void BM_DemoPagePanelFill(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    DemoMapPage page;
    if (!pageReady(state, page)) return;
    PanelManager* shell = page.context->panelManager();
    if (state.range(0) < 0) {
        // The page-0 panels moved to a page past the others: page 0 shows the background alone.
        std::string layout = readFile(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
        for (size_t at = layout.find("\nPage = 0\n"); at != std::string::npos; at = layout.find("\nPage = 0\n", at))
            layout.replace(at, 10, "\nPage = 9\n");
        page.load(layout);
    }
    for (int p = 0; p < state.range(0); ++p) shell->nextPage();
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) page.frame();  // textures, pictures, the map's first tiles
    finishDrawing();

    const std::vector<IPanel*>& panels = shell->getPanels();
    std::vector<size_t> shown;
    for (size_t i = 0; i < panels.size(); ++i)
        if (shell->getPanelPage(panels[i]) == shell->getCurrentPage()) shown.push_back(i);
    std::vector<Part> parts(shown.size() + 2);
    Part whole;
    Part shellParts[3] = {{"frame_shell"}, {"frame_gui"}, {"frame_after_gui"}};
    Part& clear = parts[shown.size()];
    Part& present = parts[shown.size() + 1];
    clear.name = "clear";
    present.name = "present";
    for (size_t k = 0; k < shown.size(); ++k) parts[k].name = partName(shown[k], panels[shown[k]]->getName());

    FragmentCounts counts;
    // One part timed from a finished driver to the end of its own rasterization.
    auto measure = [&](Part& part, auto&& draw) {
        const double start = processSeconds(), mainStart = threadSeconds();
        counts.begin();
        draw();
        part.main += threadSeconds() - mainStart;  // the drawing calls, before the wait
        counts.end(part.shaded, part.samples);  // waits for the results
        finishDrawing();
        part.cpu += processSeconds() - start;
    };
    const int frames = countOutsideSmokeRun(60);
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            page.sensor->renew();
            measure(clear, [&] { beginSceneClearColor(page.driver, video::SColor(255, 0, 0, 0)); });
            page.driver->setViewPort(core::rect<s32>(0, 0, DemoMapPage::kWidth, DemoMapPage::kHeight));
            for (size_t k = 0; k < shown.size(); ++k) {
                IPanel* panel = panels[shown[k]];
                core::rect<s32> rect = shell->getPanelRectangles()[shown[k]];
                measure(parts[k], [&] {
                    panel->render(rect);
                    for (int pass = 1; pass <= 16 && !panel->renderOnTop(pass, rect); ++pass) {
                    }
                });
            }
            measure(present, [&] { page.driver->endScene(); });
            // The whole frame again as the cockpit's loop draws it, the shell's own drawing and the GUI's
            // included: the shell with its panels, the GUI, and the shell's overlays after the GUI.
            page.sensor->renew();
            const double start = processSeconds();
            beginSceneClearColor(page.driver, video::SColor(255, 0, 0, 0));
            page.driver->setViewPort(core::rect<s32>(0, 0, DemoMapPage::kWidth, DemoMapPage::kHeight));
            finishDrawing();
            measure(shellParts[0], [&] { shell->Render(); });
            measure(shellParts[1], [&] { page.device->getGUIEnvironment()->drawAll(); });
            measure(shellParts[2], [&] { shell->RenderAfterGUI(); });
            page.driver->endScene();
            finishDrawing();
            whole.cpu += processSeconds() - start;
        }
    }
    // QUARVEN_BENCH_CAPTURE=<prefix>: one more whole frame written to <prefix>-page<argument>.png, to
    // compare the pixels of two builds.
    if (const char* prefix = std::getenv("QUARVEN_BENCH_CAPTURE")) {
        page.sensor->renew();
        beginSceneClearColor(page.driver, video::SColor(255, 0, 0, 0));
        page.driver->setViewPort(core::rect<s32>(0, 0, DemoMapPage::kWidth, DemoMapPage::kHeight));
        shell->Render();
        page.device->getGUIEnvironment()->drawAll();
        shell->RenderAfterGUI();
        writeBackBuffer(page.driver, DemoMapPage::kWidth, DemoMapPage::kHeight,
                        std::string(prefix) + "-page" + std::to_string(state.range(0)) + ".png");
        page.driver->endScene();
    }
    const double drawn = static_cast<double>(frames) * static_cast<double>(state.iterations());
    auto report = [&](const Part& part) {
        state.counters[part.name + "_ms"] = benchmark::Counter(1000.0 * part.cpu / drawn);
        state.counters[part.name + "_kfrag"] = benchmark::Counter(part.shaded / 1000.0 / drawn);
        state.counters[part.name + "_ksamples"] = benchmark::Counter(part.samples / 1000.0 / drawn);
    };
    Part all{"all"};
    for (const Part& part : parts) {
        report(part);
        all.cpu += part.cpu;
        all.main += part.main;
        all.shaded += part.shaded;
        all.samples += part.samples;
    }
    report(all);
    state.counters["all_main_ms"] = benchmark::Counter(1000.0 * all.main / drawn);
    for (const Part& part : shellParts) report(part);
    state.counters["frame_ms"] = benchmark::Counter(1000.0 * whole.cpu / drawn);
    state.counters["samples_given"] = benchmark::Counter(samplesGiven());
    state.SetLabel((state.range(0) < 0 ? std::string("an empty page") : "page " + std::to_string(state.range(0))) +
                   ": per part, CPU (ms), fragments and samples (k) a frame");
}
BENCHMARK(BM_DemoPagePanelFill)->Arg(0)->Arg(1)->Arg(-1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
