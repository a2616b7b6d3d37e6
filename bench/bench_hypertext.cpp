// The hypertext view: one frame of a long page (about 50 KB of paragraphs,
// headings and columns) with the cached layout, against one frame that lays the
// page out again (the width alternates, as when the view changes size). On the
// null driver (layout and element walk only) and, with an X display, on OpenGL.
#include "gui/docs/Document.h"
#include "gui/docs/Style.h"
#include "FontBench.h"
#include "gui/draw/EngineCompat.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace {

// Rows of sections: a heading, two paragraphs and two columns each.
std::string longPage(size_t bytes) {
    const std::string paragraph =
        "The attitude indicator shows pitch and bank against the horizon; the altimeter shows the altitude with "
        "three needles, and the vertical speed indicator the climb or sink rate. Drag the page to read on, and "
        "press a link to open its page at the next frame. ";
    std::string page = "\\R";
    for (int section = 0; page.size() < bytes; ++section) {
        if (section) page += "\\";
        page += "\\H\\T\"Section " + std::to_string(section) + "\"\\n\\n\\";
        page += "\\T\"" + paragraph + paragraph + "\"\\n\\";
        page += "\\S1\\60\\140\\220\\0\\\\T\"" + paragraph + "\"\\n\\n\\";
        page += "\\C\\T\"" + paragraph + "\"\\n\\\\T\"" + paragraph + "\"\\n\\n";
    }
    return page + "\\n";
}

// The shipped sans font at half scale and a long page laid out by it.
struct PageSetup : FontSetup {
    explicit PageSetup(video::E_DRIVER_TYPE type) : FontSetup(type, "DejaVuSans/DejaVuSans.fnt") {
        if (!font) return;
        Camera2DParameterCalculator::initStaticVars();
        font->setDefaultScale(core::vector2d<f32>(0.5f, 0.5f));
        text = longPage(50 * 1024);
        document = new Document(device, text.data(), static_cast<int>(text.size()), "./");
    }
    ~PageSetup() { delete document; }
    std::string text;
    Document* document = nullptr;
};

void runFrame(benchmark::State& state, video::E_DRIVER_TYPE type, bool relayout) {
    if (type != video::EDT_NULL && !std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    PageSetup s(type);
    if (!s.document || !s.document->getRoot()) {
        state.SkipWithError("no device, font or page");
        return;
    }
    video::IVideoDriver* driver = s.device->getVideoDriver();
    const Style style(s.font);
    int frame = 0;
    for (auto _ : state) {
        const int width = relayout && (frame++ % 2) ? 1201 : 1200;
        beginSceneClearColorAndDepth(driver, video::SColor(255, 20, 30, 50));
        s.document->render(&style, core::rect<s32>(40, 20, 40 + width, 700));
        driver->endScene();
    }
    state.counters["layouts"] = static_cast<double>(s.document->getLayoutCount());
    state.SetLabel(std::to_string(s.text.size() / 1024) + " KB page, " +
                   std::to_string(s.document->getLayoutRect().getHeight()) + " px high");
}

void BM_HyperTextFrameCached_Null(benchmark::State& state) { runFrame(state, video::EDT_NULL, false); }
void BM_HyperTextFrameRelayout_Null(benchmark::State& state) { runFrame(state, video::EDT_NULL, true); }
void BM_HyperTextFrameCached_GL(benchmark::State& state) { runFrame(state, video::EDT_OPENGL, false); }
void BM_HyperTextFrameRelayout_GL(benchmark::State& state) { runFrame(state, video::EDT_OPENGL, true); }

}  // namespace

BENCHMARK(BM_HyperTextFrameCached_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HyperTextFrameRelayout_Null)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperTextFrameCached_GL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HyperTextFrameRelayout_GL)->Unit(benchmark::kMillisecond);
