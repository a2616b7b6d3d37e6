// The input device's focus walk on the null device: one step in a window of
// 500 buttons, with the window in reading order already (its mark holds) and
// with the mark cleared before each step (a sort of 500 children), forward and
// backward; and the draw of an inactive focus frame, which runs every frame.
#include "gui/widgets/DrawFocusGUIElement.h"
#include "gui/widgets/FocusWalk.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <algorithm>
#include <random>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_focus_walk {

using namespace irr;

namespace {

constexpr int kElements = 500;

struct WalkFixture {
    WalkFixture() {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.WindowSize = core::dimension2d<u32>(1280, 720);
        p.LoggingLevel = ELL_NONE;
        device = createDeviceEx(p);
        env = device->getGUIEnvironment();
        window = env->addWindow(core::rect<s32>(0, 0, 1280, 720), false, L"w");
        for (gui::IGUIButton* b : {window->getCloseButton(), window->getMinimizeButton(), window->getMaximizeButton()})
            b->remove();
        // 25 rows of 20, added in a shuffled order so that the first sort has work to do.
        std::vector<int> cells(kElements);
        for (int i = 0; i < kElements; ++i) cells[i] = i;
        std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
        for (int cell : cells) {
            const s32 x = 5 + (cell % 20) * 60, y = 25 + (cell / 20) * 27;
            buttons.push_back(env->addButton(core::rect<s32>(x, y, x + 55, y + 25), window));
        }
        walk = new FocusWalk(env);
        walk->sortChildren(window);
    }
    ~WalkFixture() {
        delete walk;
        device->closeDevice();
        device->drop();
    }
    IrrlichtDevice* device;
    gui::IGUIEnvironment* env;
    gui::IGUIWindow* window;
    std::vector<gui::IGUIButton*> buttons;
    FocusWalk* walk;
};

void BM_FocusWalkStep(benchmark::State& state) {
    WalkFixture f;
    const bool unsorted = state.range(0) != 0;
    const bool forward = state.range(1) != 0;
    gui::IGUIElement* at = f.buttons[kElements / 2];
    for (auto _ : state) {
        if (unsorted) {
            state.PauseTiming();
            f.window->sendToBack(*f.window->getChildren().getLast());  // clears the mark
            state.ResumeTiming();
        }
        at = forward ? f.walk->findNextAcceptableElement(at) : f.walk->findPreviousAcceptableElement(at);
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_FocusWalkStep)
    ->ArgNames({"unsorted", "forward"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_InactiveFocusFrameDraw(benchmark::State& state) {
    WalkFixture f;
    auto* frame = new DrawFocusGUIElement(f.env, nullptr, [] { return 0.0; });
    f.env->setFocus(f.buttons[0]);
    for (auto _ : state) frame->draw();
    frame->remove();
    frame->drop();
}
BENCHMARK(BM_InactiveFocusFrameDraw)->Unit(benchmark::kNanosecond);

} // namespace

}  // namespace bench_focus_walk
