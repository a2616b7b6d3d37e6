// What the airspace renderer costs over the bare Drawer2D calls it makes.
//
// One pass of 10,000 airspaces of 40 vertices (mixed classes, a tenth of them
// filled surface zones) and ten of 5,000 vertices, against the same run's bare
// band and fill calls for the same projected outlines (the renderer's own
// thinned outline, its style, width and offset). Target: at most 1.3 x
// ("ratio"), on the null driver (BM_Airspace...) and under llvmpipe
// (BM_GLAirspace..., run under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" quarven_bench --benchmark_filter=GLAirspace).
// The pre-test over static records (target: 10 million records per second),
// and the side view: 100 airspaces of 200 samples per limit against the bare
// fill and band calls (target 1.3 x).
#include "SmokeRun.h"
#include "ChartRendererFixtures.h"
#include "GLMapBench.h"
#include "NullMapBench.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/RemarksExtension.h"
#include "chart/render/AirspaceRenderer.h"
#include "chart/render/ChartCanvas.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_airspace_renderer {

namespace {

constexpr int kSmall = 10000, kSmallVertices = 40, kLarge = 10, kLargeVertices = 5000;
const char* const kClasses[] = {"C", "D", "E", "RA", "TMA", "CTA", "G", "RAS", "FIR", "TP"};

AirspaceElement ring(double lon, double lat, double radius, int vertices, const std::string& cls, int bottom) {
    AirspaceElement a;
    a.airspaceClass = cls;
    a.bottom = bottom;
    a.top = 5000;
    a.name = cls == "RAS" ? "Zone TMZ" : "Zone";
    a.remarks = addExtensionsToRemark("", {{"fr", "120.700"}, {"fn", "TWR"}, {"t", "7000"}});
    for (int i = 0; i < vertices; ++i) {
        // Clockwise on the screen, a little wobbly so that thinning has work.
        const double t = -2 * M_PI * i / vertices, r = radius * (1.0 + 0.1 * std::sin(7.0 * t));
        a.vertices.push_back({lon + r * std::cos(t), lat + r * std::sin(t)});
    }
    a.recalculateBoundingBox();
    return a;
}

// The view's airspaces: a 100 x 100 grid of small ones, every tenth a filled
// surface zone, and ten large ones across the view.
std::vector<AirspaceElement> airspaces() {
    std::vector<AirspaceElement> all;
    for (int i = 0; i < kSmall; ++i) {
        const bool filled = i % 10 == 0;
        all.push_back(ring(10.55 + (i % 100) * 0.009, 46.55 + (i / 100) * 0.009, 0.012, kSmallVertices,
                           filled ? "C" : kClasses[i % 10], filled ? 0 : 1500));
    }
    for (int i = 0; i < kLarge; ++i) all.push_back(ring(11.0, 47.0, 0.1 + 0.04 * i, kLargeVertices, "FIR", 1500));
    return all;
}

// What the renderer hands the Drawer2D for one airspace, computed once.
struct BareShape {
    Drawer2D::PointList outline, thinned;
    irr::core::vector2d<float> nw, se;
    AirspaceRenderer::Style::ClassStyle style;
    float width = 0, offset = 0;
    bool fill = false;
};

std::vector<BareShape> bareShapes(AirspaceRenderer& renderer, Map2D& map, std::vector<AirspaceElement>& all) {
    std::vector<BareShape> shapes;
    for (AirspaceElement& a : all) {
        BareShape s;
        for (const ChartPosition& v : a.vertices)
            s.outline.push_back(map.calcScreenCoordinatesf32(v.longitude, v.latitude, false));
        s.nw = map.calcScreenCoordinatesf32(a.bbNorthWest.longitude, a.bbNorthWest.latitude, false);
        s.se = map.calcScreenCoordinatesf32(a.bbSouthEast.longitude, a.bbSouthEast.latitude, false);
        s.style = renderer.getStyle(&a);
        s.width = s.style.width;
        s.fill = s.style.fillAtGround && a.bottom == 0;
        s.offset = s.fill ? 0.5f : 0.0f;
        s.thinned = s.outline;
        optimizePolygon(s.thinned, (s.width / 4) * (s.width / 4), true);
        shapes.push_back(s);
    }
    return shapes;
}

void barePass(Drawer2D& drawer, AirspaceRenderer& renderer, const std::vector<BareShape>& shapes,
              irr::video::ITexture* white) {
    for (const BareShape& s : shapes) {
        if (s.fill) {
            const irr::video::E_MATERIAL_TYPE saved = drawer.getMaterialType();
            drawer.setMaterialType(irr::video::EMT_TRANSPARENT_VERTEX_ALPHA);
            drawer.drawFilledPolygon(s.outline, s.style.fillColor, s.nw, s.se, white, 1.0f);
            drawer.setMaterialType(saved);
        }
        drawer.drawPolygon(s.thinned, s.style.color, s.width, renderer.bandAdvance(s.style.textureScale),
                           s.style.texture, true, s.offset, s.style.continuousBand);
    }
}

double seconds(const std::function<void()>& pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Wall and CPU time of a pass: on a loaded machine (other builds) the thread's
// CPU time leaves out the time it waited for a core.
struct PassTime {
    double wall = 0, cpu = 0;
    void add(const std::function<void()>& pass) {
        const double cpuStart = threadCpuSeconds();
        wall += seconds(pass);
        cpu += threadCpuSeconds() - cpuStart;
    }
};

// Argument: ten times the zoom measure (10: fills and labels; 25: fills, no labels).
// Besides the ratio, what the renderer does beyond the bare calls, each timed
// alone on the same outlines: projecting the vertices and thinning the
// projected outlines (labels: the difference of the two arguments).
void BM_AirspacesAgainstBareCalls(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    AirspaceRenderer renderer(m.look());
    m.map->currentDegAreaOverScreenArea = double(state.range(0)) / 10.0;
    std::vector<AirspaceElement> all = airspaces();
    const std::vector<BareShape> shapes = bareShapes(renderer, *m.map, all);
    irr::video::ITexture* white = m.look().texture("media/white.png");
    std::vector<Drawer2D::PointList> projected(shapes.size());
    PassTime rendered, bare, projecting, thinning;
    const MapPass pass = m.pass();
    for (auto _ : state) {
        m.newRedraw();
        renderer.OnPreRender2D();
        rendered.add([&] {
            for (size_t i = 0; i < all.size(); ++i) renderer.render2D(&all[i], pass, int(i), false);
        });
        bare.add([&] { barePass(*m.context->getDrawer(), renderer, shapes, white); });
        projecting.add([&] {
            for (size_t i = 0; i < all.size(); ++i) {
                projected[i].set_used(0);
                for (const ChartPosition& v : all[i].vertices)
                    projected[i].push_back(m.map->calcScreenCoordinatesf32(v.longitude, v.latitude, false));
            }
        });
        thinning.add([&] {
            for (size_t i = 0; i < all.size(); ++i)
                optimizePolygon(projected[i], (shapes[i].width / 4) * (shapes[i].width / 4), true);
        });
    }
    const double n = double(state.iterations());
    state.counters["renderer_ms"] = rendered.wall / n * 1e3;
    state.counters["bare_ms"] = bare.wall / n * 1e3;
    state.counters["ratio"] = bare.wall > 0 ? rendered.wall / bare.wall : 0;
    state.counters["cpu_ratio"] = bare.cpu > 0 ? rendered.cpu / bare.cpu : 0;
    state.counters["project_cpu_ms"] = projecting.cpu / n * 1e3;
    state.counters["thin_cpu_ms"] = thinning.cpu / n * 1e3;
    state.counters["bare_cpu_ms"] = bare.cpu / n * 1e3;
    state.counters["renderer_cpu_ms"] = rendered.cpu / n * 1e3;
}
BENCHMARK(BM_AirspacesAgainstBareCalls)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

void BM_GLAirspacesAgainstBareCalls(benchmark::State& state) {
    GLMapBench m({});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    AirspaceRenderer renderer(m.look());
    m.map->currentDegAreaOverScreenArea = 1.0;
    std::vector<AirspaceElement> all = airspaces();
    const std::vector<BareShape> shapes = bareShapes(renderer, *m.map, all);
    irr::video::ITexture* white = m.look().texture("media/white.png");
    const MapPass pass = m.pass();
    m.compare(
        state,
        [&] {
            renderer.OnPreRender2D();
            for (size_t i = 0; i < all.size(); ++i) renderer.render2D(&all[i], pass, int(i), false);
        },
        [&] { barePass(*m.context->getDrawer(), renderer, shapes, white); }, int(all.size()));
}
BENCHMARK(BM_GLAirspacesAgainstBareCalls)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(4.0));

void BM_AirspacePreTest(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    AirspaceRenderer renderer(m.look());
    std::vector<char> records(3 * 4096);
    for (size_t i = 0; i < records.size(); i += 3) {
        AirspaceElement a;
        a.airspaceClass = AirspaceElement::staticAirspaceClassNames[(i / 3) % AirspaceElement::kStaticClassCount];
        a.bottom = int((i * 7) % 12000);
        a.writeStaticData(&records[i]);
    }
    m.map->currentDegAreaOverScreenArea = 0.2;
    runPreTest(state, renderer, m.pass(), records);
}
BENCHMARK(BM_AirspacePreTest);

// The side view: 100 airspaces across the profile, 200 samples per limit.
void BM_AirspaceSideAgainstBareCalls(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    AirspaceRenderer renderer(m.look());
    constexpr int kCount = 100, kSamples = 200;
    std::vector<AirspaceElement> all;
    std::vector<irr::core::array<int>> tops(kCount), bottoms(kCount);
    std::vector<Drawer2D::PointList> outlines(kCount);
    for (int i = 0; i < kCount; ++i) {
        all.push_back(ring(11, 47, 0.1, 4, i % 2 ? "RA" : "E", 1500));
        for (int k = 0; k < kSamples; ++k) {
            tops[i].push_back(100 + (k * 13 + i) % 40);
            bottoms[i].push_back(500 - (k * 7 + i) % 30);
        }
        for (int k = 0; k < kSamples; ++k)
            outlines[i].push_back({float(10 + i * 12 + k * 0.5), float(tops[i][k])});
        for (int k = kSamples; k-- > 0;) outlines[i].push_back({float(10 + i * 12 + k * 0.5), float(bottoms[i][k])});
    }
    Drawer2D& drawer = *m.context->getDrawer();
    double rendered = 0, bare = 0;
    for (auto _ : state) {
        rendered += seconds([&] {
            for (int i = 0; i < kCount; ++i)
                renderer.renderSide(&all[size_t(i)], 10 + i * 12, 10 + i * 12 + 100, tops[i], bottoms[i]);
        });
        bare += seconds([&] {
            for (int i = 0; i < kCount; ++i) {
                const auto& style = renderer.getStyle(&all[size_t(i)]);
                if (style.sideFill)
                    drawer.drawFilledPolygon(outlines[i], irr::video::SColor((style.color.color & 0xffffff) | 0x40000000),
                                             {float(10 + i * 12), 100}, {float(110 + i * 12), 500}, nullptr, 1.0f);
                drawer.drawPolygon(outlines[i], style.color, style.width, renderer.bandAdvance(style.textureScale),
                                   style.texture, true, 0.5f, style.continuousBand);
            }
        });
    }
    const double n = double(state.iterations());
    state.counters["renderer_us"] = rendered / n * 1e6;
    state.counters["bare_us"] = bare / n * 1e6;
    state.counters["ratio"] = bare > 0 ? rendered / bare : 0;
}
BENCHMARK(BM_AirspaceSideAgainstBareCalls)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(1.0));

} // namespace

}  // namespace bench_airspace_renderer
