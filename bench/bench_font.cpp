// Signed-distance-field text: glyphs laid out into mesh buffers per second (null
// driver, no display needed) and the time to draw a 1280 x 720 screen full of
// text on the OpenGL driver (needs an X display: xvfb-run -a -s "-screen 0
// 1280x720x24" for llvmpipe), both as plain draw calls that lay out every
// frame and as mesh buffers filled once and placed every frame.
#include "FontBench.h"
#include "gui/draw/EngineCompat.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_font {

using namespace irr;

namespace {

using MeshBuffer = scene::CMeshBuffer<video::S3DVertex>;

constexpr u32 kWidth = FontSetup::kWidth;
constexpr u32 kHeight = FontSetup::kHeight;
constexpr int kLines = 30;

const wchar_t* const kLineText =
    L"METAR EDDF 121250Z 27012KT 9999 FEW035 SCT250 18/09 Q1013 NOSIG, QNH 1013 hPa, FL120";

void runLayout(benchmark::State& state, const char* fontName) {
    FontSetup s(video::EDT_NULL, fontName);
    if (!s.font) {
        state.SkipWithError("font not loaded");
        return;
    }
    const std::wstring text = kLineText;
    MeshBuffer mb;
    for (auto _ : state) {
        mb.Vertices.set_used(0);
        mb.Indices.set_used(0);
        s.font->fillMeshBuffer(mb, text.c_str(), 4, false, video::SColor(255, 255, 255, 255), 0.0f, nullptr,
                               s.manager->getSDFFMaterialType(), true, true);
        benchmark::DoNotOptimize(mb.Vertices.const_pointer());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetLabel("items = glyphs");
}

void BM_FontLayout_Roboto(benchmark::State& state) { runLayout(state, "Roboto/Roboto.fnt"); }
// DejaVu carries about 2300 kerning pairs: one ordered-map look-up per glyph.
void BM_FontLayout_DejaVuKerned(benchmark::State& state) { runLayout(state, "DejaVuSans/DejaVuSans.fnt"); }

void BM_FontMeasure(benchmark::State& state) {
    FontSetup s(video::EDT_NULL, "Roboto/Roboto.fnt");
    if (!s.font) {
        state.SkipWithError("font not loaded");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(s.font->getDimension(kLineText));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::wcslen(kLineText)));
}

// One screen: 30 lines of 84 characters at scale 0.7.
void runScreen(benchmark::State& state, bool prefilled) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    FontSetup s(video::EDT_OPENGL, "Roboto/Roboto.fnt");
    if (!s.font) {
        state.SkipWithError("no OpenGL device or font");
        return;
    }
    video::IVideoDriver* driver = s.device->getVideoDriver();
    s.font->setDefaultScale(core::vector2d<f32>(0.7f, 0.7f));
    const core::dimension2d<u32> size = s.font->getDimensionWithTabs(kLineText, 4, core::vector2d<f32>(1, 1));
    std::vector<MeshBuffer> buffers(prefilled ? kLines : 0);
    for (MeshBuffer& mb : buffers) {
        s.font->fillMeshBuffer(mb, kLineText, 4, false, video::SColor(255, 255, 255, 255), 0.0f, nullptr,
                               s.manager->getSDFFMaterialType(), true, true);
    }
    for (auto _ : state) {
        beginSceneClearColorAndDepth(driver, video::SColor(255, 20, 30, 50));
        for (int i = 0; i < kLines; ++i) {
            const core::rect<s32> r(8, 4 + 24 * i, kWidth - 8, 28 + 24 * i);
            if (prefilled) {
                s.font->drawFontMeshBuffer(buffers[i], size, r, false, false);
            } else {
                s.font->draw(kLineText, r, video::SColor(255, 255, 255, 255));
            }
        }
        driver->endScene();
    }
    state.SetItemsProcessed(state.iterations() * kLines * static_cast<int64_t>(std::wcslen(kLineText)));
    state.SetLabel("per frame of 30 lines; items = glyphs");
}

void BM_FontScreen_Draw(benchmark::State& state) { runScreen(state, false); }
void BM_FontScreen_PrefilledBuffers(benchmark::State& state) { runScreen(state, true); }

}  // namespace

BENCHMARK(BM_FontLayout_Roboto);
BENCHMARK(BM_FontLayout_DejaVuKerned);
BENCHMARK(BM_FontMeasure);
BENCHMARK(BM_FontScreen_Draw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FontScreen_PrefilledBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench_font
