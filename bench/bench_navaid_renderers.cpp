// What the waypoint, VOR and NDB renderers cost per element on the null
// driver (their own work, map services and label queueing; no pixels):
// 10,000 of each kind in one pass, zoomed in so that every one is drawn and
// labelled. Target: 2 us per element. And their pre-tests over static records
// (target: at least 10 million records per second).
//
// The GL benchmarks draw the same passes on the OpenGL driver, each in one
// frame, against bare Drawer2D quads of the same symbols at the same places
// in the same run. Target: the renderer's frame at most 1.25 x the bare one
// ("ratio"). Run them under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" quarven_bench --benchmark_filter=GLNavaid
#include "SmokeRun.h"
#include "ChartRendererFixtures.h"
#include "GLMapBench.h"
#include "NullMapBench.h"

#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kElements = 10000;

template <class Element>
std::vector<Element> spreadElements() {
    std::vector<Element> elements(kElements);
    for (int i = 0; i < kElements; ++i) {
        elements[size_t(i)].ident = "N" + std::to_string(i);
        elements[size_t(i)].position = {10.6 + (i % 100) * 0.008, 46.6 + (i / 100) * 0.008};
        if constexpr (std::is_same_v<Element, WaypointElement>) elements[size_t(i)].pub = true;
    }
    return elements;
}

// Argument: the element type (3 waypoint, 5 NDB, 6 VOR).
std::unique_ptr<IChartElementRenderer> rendererOf(int type, const ChartLook& look) {
    if (type == 3) return std::make_unique<WaypointRenderer>(look);
    if (type == 5) return std::make_unique<NDBRenderer>(look);
    return std::make_unique<VORRenderer>(look);
}

template <class Element>
void drawInOnePass(benchmark::State& state, int type) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    auto renderer = rendererOf(type, m.look());
    std::vector<Element> elements = spreadElements<Element>();
    m.map->currentDegAreaOverScreenArea = 0.05;  // every public waypoint labelled
    const MapPass pass = m.pass();
    for (auto _ : state) {
        m.newRedraw();
        for (int i = 0; i < kElements; ++i) renderer->render2D(&elements[size_t(i)], pass, i, false);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_WaypointsInOnePass(benchmark::State& state) { drawInOnePass<WaypointElement>(state, 3); }
void BM_NDBsInOnePass(benchmark::State& state) { drawInOnePass<NDBElement>(state, 5); }
void BM_VORsInOnePass(benchmark::State& state) { drawInOnePass<VORElement>(state, 6); }
BENCHMARK(BM_WaypointsInOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NDBsInOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VORsInOnePass)->Unit(benchmark::kMillisecond);

// Argument: the element type; the zoom measure lies where every rule reads
// its airway flags and the map's airway layers.
void BM_NavaidPreTest(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    auto renderer = rendererOf(int(state.range(0)), m.look());
    std::vector<char> records(3 * 4096);
    for (size_t i = 0; i < records.size(); i += 3) {
        records[i] = char(state.range(0));
        records[i + 1] = char((i * 37) & 0x1f);
    }
    m.map->currentDegAreaOverScreenArea = 5.0;
    runPreTest(state, *renderer, m.pass(), records);
}
BENCHMARK(BM_NavaidPreTest)->Arg(3)->Arg(5)->Arg(6);

// One symbol as the map places it: the longer side lround(element size x
// scale), centred on the position; the texture's own proportions unless a size is given.
struct BareQuad {
    irr::video::ITexture* texture;
    irr::core::vector2d<float> at;
    irr::core::dimension2d<float> size;
    irr::video::SColor tint;
};
BareQuad placeSymbol(Map2D& map, irr::video::ITexture* texture, const ChartPosition& p, float scale,
                     irr::core::dimension2d<int> size, irr::video::SColor tint) {
    float w = float(size.Width), h = float(size.Height);
    if (w <= 0 || h <= 0) w = float(texture->getOriginalSize().Width), h = float(texture->getOriginalSize().Height);
    const float k = float(std::lround(map.getElementSize() * scale)) / std::max(w, h);
    return {texture, map.calcScreenCoordinatesf32(p.longitude, p.latitude, false), {w * k, h * k}, tint};
}

// The bare quads of one kind's symbols in the given style.
std::vector<BareQuad> bareQuads(const ChartLook& look, Map2D& map, IChartElementRenderer* renderer,
                                IChartElementRenderer::Style2D style, const std::vector<ChartPosition>& positions,
                                int type) {
    std::vector<BareQuad> quads;
    irr::video::ITexture* vor = look.texture("media/vor.png");  // the plain VOR's symbol
    for (const ChartPosition& p : positions) {
        if (type == 3) {
            const WaypointRenderer::Style& s = static_cast<WaypointRenderer*>(renderer)->style(style);
            quads.push_back(placeSymbol(map, s.waypointTexture, p, 0.75f * s.iconScale, {0, 0}, 0xffffffff));
        } else if (type == 5) {
            const NDBRenderer::Style& s = static_cast<NDBRenderer*>(renderer)->style(style);
            quads.push_back(placeSymbol(map, s.symbolTexture, p, 0.9f * s.iconScale, {0, 0}, 0xffffffff));
        } else {
            const VORRenderer::Style& s = VORRenderer::style(style);
            quads.push_back(placeSymbol(map, vor, p, 0.9f * s.iconScale,
                                        {VORRenderer::kSymbolWidth, VORRenderer::kSymbolHeight}, s.iconTint));
        }
    }
    return quads;
}

// Arguments: the chart style (0 dark, 1 light).
template <class Element>
void compareOnGL(benchmark::State& state, int type) {
    GLMapBench m({});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    const auto style = IChartElementRenderer::Style2D(state.range(0));
    m.context->setStyle2D(style);
    m.map->currentDegAreaOverScreenArea = 0.05;
    auto renderer = rendererOf(type, m.look());
    std::vector<Element> elements = spreadElements<Element>();
    std::vector<ChartPosition> positions;
    for (const Element& e : elements) positions.push_back(e.position);
    const std::vector<BareQuad> quads = bareQuads(m.look(), *m.map, renderer.get(), style, positions, type);
    Drawer2D& drawer = *m.context->getDrawer();
    const MapPass pass = m.pass();
    m.compare(
        state,
        [&] {
            for (int i = 0; i < kElements; ++i) renderer->render2D(&elements[size_t(i)], pass, i, false);
        },
        [&] {
            for (const BareQuad& q : quads) {
                drawer.setColor(q.tint);
                drawer.draw(q.texture, q.at, q.size, 0.0f, {0.5f, 0.5f});
            }
            drawer.setColor(irr::video::SColor(0xffffffff));
        },
        kElements);
}

void BM_GLNavaidWaypointsAgainstBareQuads(benchmark::State& state) { compareOnGL<WaypointElement>(state, 3); }
void BM_GLNavaidNDBsAgainstBareQuads(benchmark::State& state) { compareOnGL<NDBElement>(state, 5); }
void BM_GLNavaidVORsAgainstBareQuads(benchmark::State& state) { compareOnGL<VORElement>(state, 6); }
BENCHMARK(BM_GLNavaidWaypointsAgainstBareQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(10.0));
BENCHMARK(BM_GLNavaidNDBsAgainstBareQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(10.0));
BENCHMARK(BM_GLNavaidVORsAgainstBareQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(10.0));

} // namespace
