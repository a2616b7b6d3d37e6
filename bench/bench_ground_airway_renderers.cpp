// What the line and area renderers and the point kinds of the base layer
// cost per pass against bare Drawer2D calls for the same shapes in the same
// run, on the null driver (their own work, projection, map services and label
// queueing; no pixels): 10,000 ground features (lines and areas of 20 to 200
// points), 10,000 points of interest, 10,000 airway segments, 10,000
// obstacles. Targets: at most 1.3 x the bare calls ("ratio"), and for the
// symbol kinds at most 2 us per element. The pre-tests over static records
// (target: at least 10 million records per second each) and the obstacles'
// altitude-change answer over 1,000,000 static records (target: 50 ms).
//
// The GL benchmarks draw the ground features and the airways on the OpenGL
// driver, each pass in one frame, against the bare calls in the same run.
// Target: at most 1.25 x. Run them under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=GLGround
#include "SmokeRun.h"
#include "ChartRendererFixtures.h"
#include "GLMapBench.h"
#include "NullMapBench.h"

#include "chart/elements/AirwayElement.h"
#include "chart/elements/GroundGeometryElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/render/AirwayRenderer.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/GroundGeometryRenderer.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/render/POIRenderer.h"
#include "core/Context.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_ground_airway_renderers {

namespace {

constexpr int kElements = 10000;

// Element i on a 100 x 100 grid over the one-degree view around 11 E, 47 N.
ChartPosition gridPosition(int i) { return {10.35 + (i % 100) * 0.013, 46.6 + (i / 100) * 0.008}; }

// Lines (highways, rivers) and areas (aprons with their outline, lakes) of 20
// to 200 points, each large enough on the screen to pass the size rules.
std::vector<GroundGeometryElement> groundFeatures() {
    std::vector<GroundGeometryElement> features(kElements);
    const int types[4] = {9, 11, 4, 13};
    for (int i = 0; i < kElements; ++i) {
        GroundGeometryElement& g = features[size_t(i)];
        g.featureType = types[i % 4];
        g.geotype = i % 4 < 2 ? GroundGeometryElement::LINE : GroundGeometryElement::SURFACE;
        const int n = 20 + (i * 7) % 181;
        const ChartPosition c = gridPosition(i);
        for (int k = 0; k < n; ++k) {
            const double t = double(k) / n;
            if (g.geotype == GroundGeometryElement::SURFACE) {
                const double a = t * 2 * M_PI;
                g.vertices.push_back({c.longitude + 0.012 * std::cos(a), c.latitude + 0.008 * std::sin(a)});
            } else {
                g.vertices.push_back({c.longitude - 0.012 + 0.024 * t, c.latitude + ((k % 2) ? 0.006 : -0.006)});
            }
        }
        g.recalculateBoundingBox();
    }
    return features;
}

std::vector<AirwayElement> airwaySegments() {
    std::vector<AirwayElement> segments(kElements);
    const char* names[3] = {"T161", "I21", "UL607"};
    for (int i = 0; i < kElements; ++i) {
        AirwayElement& a = segments[size_t(i)];
        const ChartPosition c = gridPosition(i);
        a.start = {c.longitude - 0.005, c.latitude - 0.003};
        a.end = {c.longitude + 0.005, c.latitude + 0.003};
        a.name = names[i % 3];
        a.lowAltUsage = true;
        a.singleDirection = i % 2 == 0;
    }
    return segments;
}

std::vector<POIElement> places() {
    std::vector<POIElement> pois(kElements);
    for (int i = 0; i < kElements; ++i) {
        pois[size_t(i)].poiType = i % 2 ? POIElement::CITY : POIElement::PEAK;
        pois[size_t(i)].name = "Place " + std::to_string(i);
        pois[size_t(i)].altitude = int16_t(1000 + i % 3000);
        pois[size_t(i)].position = gridPosition(i);
    }
    return pois;
}

std::vector<ObstructionElement> obstacles() {
    std::vector<ObstructionElement> masts(kElements);
    for (int i = 0; i < kElements; ++i) {
        masts[size_t(i)].position = gridPosition(i);
        masts[size_t(i)].msl = 800 + i % 300;
        masts[size_t(i)].agl = 300;
        masts[size_t(i)].group = i % 5 == 0;
    }
    return masts;
}

// The shapes a ground feature pass draws, as bare Drawer2D calls: projected
// once beforehand, in the renderer's colours, widths and textures.
struct BareGround {
    Drawer2D::PointList points;
    irr::core::vector2d<float> a, b;
    irr::video::SColor color;
    float width = 0.0f, aa = 0.0f;
    irr::video::ITexture* texture = nullptr;
    bool area = false, outline = false;
};

std::vector<BareGround> bareGround(Map2D& map, GroundGeometryRenderer& renderer,
                                   const std::vector<GroundGeometryElement>& features) {
    const MapPass pass = map.panelPass();
    std::vector<BareGround> shapes;
    for (const GroundGeometryElement& g : features) {
        BareGround s;
        for (const ChartPosition& p : g.vertices)
            s.points.push_back(map.calcScreenCoordinatesf32(p.longitude, p.latitude, false));
        s.a = map.calcScreenCoordinatesf32(g.bbNorthWest.longitude, g.bbNorthWest.latitude, false);
        s.b = map.calcScreenCoordinatesf32(g.bbSouthEast.longitude, g.bbSouthEast.latitude, false);
        s.color = renderer.calcColor(true, g, false);
        s.texture = renderer.calcTex(g, false, false);
        s.area = g.geotype == GroundGeometryElement::SURFACE;
        s.outline = g.featureType == 4;
        s.width = float(GroundGeometryRenderer::lineWidthPixels(g, pass));
        s.aa = g.featureType <= 5 ? 0.25f : 0.33f;
        shapes.push_back(s);
    }
    return shapes;
}

// How many of the features the renderer's rules let through at the map's view.
double shownFeatures(Map2D& map, GroundGeometryRenderer& renderer, const std::vector<GroundGeometryElement>& features) {
    const MapPass pass = map.panelPass();
    int shown = 0;
    for (const GroundGeometryElement& g : features) {
        auto a = map.calcScreenCoordinatesf32(g.bbNorthWest.longitude, g.bbNorthWest.latitude, false);
        auto b = map.calcScreenCoordinatesf32(g.bbSouthEast.longitude, g.bbSouthEast.latitude, false);
        shown += renderer.isVisible2D(g, pass, double(b.X - a.X) * double(b.Y - a.Y));
    }
    return shown;
}

void drawBareGround(Drawer2D& drawer, irr::video::ITexture* white, const std::vector<BareGround>& shapes) {
    const float saved = drawer.getDefaultPolygonAAValue();
    for (const BareGround& s : shapes) {
        drawer.setDefaultPolygonAAValue(s.aa);
        if (s.area) {
            drawer.drawFilledPolygon(s.points, s.color, s.a, s.b, s.texture, 1.0f);
            if (s.outline)
                drawer.drawPolygon(s.points, irr::video::SColor(0xff000000), 3.0f, 0.01f, white, true, 0.5f, true);
        } else {
            drawer.drawPolygon(s.points, s.color, s.width, 0.05f, s.texture, false, 0.5f, true);
        }
    }
    drawer.setDefaultPolygonAAValue(saved);
}

// Each segment as a tinted band and, on a one-way leg, the arrow triangle at
// its middle (12 x 10 line widths), projected as the map does.
void drawBareAirways(Drawer2D& drawer, const Map2D& map, irr::video::ITexture* band, int w,
                     const std::vector<AirwayElement>& segments) {
    for (const AirwayElement& a : segments) {
        const irr::video::SColor colour = AirwayRenderer::colorOf(a.name);
        const auto from = map.calcScreenCoordinatesf32(a.start.longitude, a.start.latitude, false);
        const auto to = map.calcScreenCoordinatesf32(a.end.longitude, a.end.latitude, false);
        drawer.setColor(colour);
        drawer.drawLine(band, from, to, float(w), 0.5f);
        if (!a.singleDirection) continue;
        irr::core::vector2d<float> d = (to - from).normalize(), n(-d.Y, d.X), mid = (from + to) * 0.5f;
        Drawer2D::PointList arrow;
        arrow.push_back(mid + d * (6.0f * w));
        arrow.push_back(mid - d * (6.0f * w) + n * (5.0f * w));
        arrow.push_back(mid - d * (6.0f * w) - n * (5.0f * w));
        drawer.drawFilledPolygon(arrow, colour, {0, 0}, {1, 1}, nullptr, 1.0f);
    }
    drawer.setColor(irr::video::SColor(0xffffffff));
}

// The bare pass of the airway benchmarks, at the view where every segment is
// drawn (the map's scale is set here, before the renderer's pass runs).
std::function<void()> bareAirwayPass(BenchMap& m, AirwayRenderer& renderer,
                                     const std::vector<AirwayElement>& segments) {
    m.map->currentDegAreaOverScreenArea = 5.0;
    irr::video::ITexture* band = m.look().texture("media/airway.png");
    Drawer2D& drawer = *m.context->getDrawer();
    Map2D& map = *m.map;
    return [&drawer, &map, band, &renderer, &segments] {
        drawBareAirways(drawer, map, band, renderer.lineWidth(), segments);
    };
}

struct BareQuad {
    irr::video::ITexture* texture;
    irr::core::vector2d<float> at;
    float side;
    irr::video::SColor tint;
};

void drawBareQuads(Drawer2D& drawer, const std::vector<BareQuad>& quads) {
    for (const BareQuad& q : quads) {
        drawer.setColor(q.tint);
        drawer.draw(q.texture, q.at, irr::core::dimension2d<float>(q.side, q.side), 0.0f, {0.5f, 0.5f});
    }
    drawer.setColor(irr::video::SColor(0xffffffff));
}

// One pass of the renderer over every element, as the map's drawing step makes it.
template <class Element>
std::function<void()> rendererPass(IChartElementRenderer& renderer, Map2D& map, std::vector<Element>& elements) {
    return [&renderer, &map, &elements] {
        // Taken at the pass: the zoom measure may be set after the pass is made.
        const MapPass pass = map.panelPass();
        renderer.OnPreRender2D();
        for (int i = 0; i < int(elements.size()); ++i) renderer.render2D(&elements[size_t(i)], pass, i, false);
    };
}

// Times the renderer's pass and the bare pass alternately, one each per
// iteration; counters: microseconds per element of both, and their ratio.
void compareOnNull(benchmark::State& state, NullMapBench& m, const std::function<void()>& renderPass,
                   const std::function<void()>& barePass) {
    using Clock = std::chrono::steady_clock;
    double renderer = 0.0, bare = 0.0;
    for (auto _ : state) {
        m.newRedraw();
        auto t0 = Clock::now();
        renderPass();
        auto t1 = Clock::now();
        barePass();
        auto t2 = Clock::now();
        renderer += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["renderer_us_per_element"] = renderer / n / kElements * 1e6;
    state.counters["bare_us_per_element"] = bare / n / kElements * 1e6;
    state.counters["ratio"] = bare > 0.0 ? renderer / bare : 0.0;
}

void BM_GroundFeaturesAgainstBareDrawer(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    GroundGeometryRenderer renderer(m.look());
    std::vector<GroundGeometryElement> features = groundFeatures();
    m.map->currentDegAreaOverScreenArea = 0.01;
    const std::vector<BareGround> shapes = bareGround(*m.map, renderer, features);
    state.counters["shown"] = shownFeatures(*m.map, renderer, features);
    irr::video::ITexture* white = m.look().texture("media/white.png");
    compareOnNull(state, m, rendererPass(renderer, *m.map, features),
                  [&] { drawBareGround(*m.context->getDrawer(), white, shapes); });
}
BENCHMARK(BM_GroundFeaturesAgainstBareDrawer)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

void BM_AirwaysAgainstBareDrawer(benchmark::State& state) {
    NullMapBench m(IniFile::Section{{"airways", "1"}});
    if (!m.context) return state.SkipWithError("no context");
    AirwayRenderer renderer(m.look());
    std::vector<AirwayElement> segments = airwaySegments();
    compareOnNull(state, m, rendererPass(renderer, *m.map, segments), bareAirwayPass(m, renderer, segments));
}
BENCHMARK(BM_AirwaysAgainstBareDrawer)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

void BM_PlacesAgainstBareDrawer(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    POIRenderer renderer(m.look());
    std::vector<POIElement> pois = places();
    m.map->currentDegAreaOverScreenArea = 0.05; // every symbol and name shown
    std::vector<BareQuad> quads;
    for (const POIElement& p : pois) {
        const POIRenderer::POIStyle& s = renderer.styleOf(IChartElementRenderer::STYLE_DARK)[size_t(p.poiType)];
        quads.push_back({s.icon, m.map->calcScreenCoordinatesf32(p.position.longitude, p.position.latitude, false),
                         float(std::lround(m.map->getElementSize() * POIRenderer::poiScale[p.poiType])), s.iconColor});
    }
    compareOnNull(state, m, rendererPass(renderer, *m.map, pois), [&] { drawBareQuads(*m.context->getDrawer(), quads); });
}
BENCHMARK(BM_PlacesAgainstBareDrawer)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

void BM_ObstaclesAgainstBareDrawer(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    ObstructionRenderer renderer(m.look());
    std::vector<ObstructionElement> masts = obstacles();
    m.map->currentDegAreaOverScreenArea = 5.0;
    irr::video::ITexture* symbol = m.look().texture("media/low_obstruction_white_border.png");
    std::vector<BareQuad> quads;
    for (const ObstructionElement& o : masts)
        quads.push_back({symbol, m.map->calcScreenCoordinatesf32(o.position.longitude, o.position.latitude, false),
                         float(std::lround(m.map->getElementSize() * 0.6)), ObstructionRenderer::calcColor(0.0)});
    compareOnNull(state, m, rendererPass(renderer, *m.map, masts), [&] { drawBareQuads(*m.context->getDrawer(), quads); });
}
BENCHMARK(BM_ObstaclesAgainstBareDrawer)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

// Argument: 8 ground geometry, 1 airway, 9 POI, 2 obstruction. The records
// come from the benchmark's elements, so the rules read real bytes.
std::vector<char> staticRecords(int type, size_t count) {
    std::vector<char> records(3 * count);
    std::vector<GroundGeometryElement> features;
    std::vector<AirwayElement> segments;
    std::vector<POIElement> pois;
    std::vector<ObstructionElement> masts;
    if (type == 8) features = groundFeatures();
    if (type == 1) segments = airwaySegments();
    if (type == 9) pois = places();
    if (type == 2) masts = obstacles();
    for (size_t i = 0; i < count; ++i) {
        const size_t k = i % kElements;
        char* at = &records[3 * i];
        if (type == 8) features[k].writeStaticData(at);
        if (type == 1) segments[k].writeStaticData(at);
        if (type == 9) pois[k].writeStaticData(at);
        if (type == 2) masts[k].writeStaticData(at);
    }
    return records;
}

std::unique_ptr<IChartElementRenderer> rendererOf(int type, const ChartLook& look) {
    if (type == 8) return std::make_unique<GroundGeometryRenderer>(look);
    if (type == 1) return std::make_unique<AirwayRenderer>(look);
    if (type == 9) return std::make_unique<POIRenderer>(look);
    return std::make_unique<ObstructionRenderer>(look);
}

void BM_BaseLayerPreTest(benchmark::State& state) {
    NullMapBench m(IniFile::Section{{"airways", "1"}, {"coastlines", "1"}});
    if (!m.context) return state.SkipWithError("no context");
    const int type = int(state.range(0));
    auto renderer = rendererOf(type, m.look());
    std::vector<char> records = staticRecords(type, 4096);
    m.map->currentDegAreaOverScreenArea = 0.05;
    runPreTest(state, *renderer, m.pass(), records);
}
BENCHMARK(BM_BaseLayerPreTest)->Arg(8)->Arg(1)->Arg(9)->Arg(2);

// A climb of 300 m asked of 1,000,000 obstacle records.
void BM_ObstacleAltitudeChangeOverAMillionRecords(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    ObstructionRenderer renderer(m.look());
    std::vector<char> records = staticRecords(2, 1000000);
    m.map->currentDegAreaOverScreenArea = 5.0;
    const MapPass pass = m.pass();
    for (auto _ : state) {
        int asked = 0;
        for (size_t i = 0; i < records.size(); i += 3)
            asked += renderer.may2DMapPotentiallyChange(pass, &records[i], 300.0, 600.0);
        benchmark::DoNotOptimize(asked);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ObstacleAltitudeChangeOverAMillionRecords)->Unit(benchmark::kMillisecond);

// --- llvmpipe ---------------------------------------------------------------------------

void BM_GLGroundFeaturesAgainstBareDrawer(benchmark::State& state) {
    GLMapBench m({});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    GroundGeometryRenderer renderer(m.look());
    std::vector<GroundGeometryElement> features = groundFeatures();
    m.map->currentDegAreaOverScreenArea = 0.01;
    const std::vector<BareGround> shapes = bareGround(*m.map, renderer, features);
    state.counters["shown"] = shownFeatures(*m.map, renderer, features);
    m.compare(state, rendererPass(renderer, *m.map, features),
              [&] { drawBareGround(*m.context->getDrawer(), nullptr, shapes); }, kElements);
}
BENCHMARK(BM_GLGroundFeaturesAgainstBareDrawer)->Unit(benchmark::kMillisecond)->Iterations(countOutsideSmokeRun(3, 1));

void BM_GLGroundAirwaysAgainstBareDrawer(benchmark::State& state) {
    GLMapBench m(IniFile::Section{{"airways", "1"}});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    AirwayRenderer renderer(m.look());
    std::vector<AirwayElement> segments = airwaySegments();
    m.compare(state, rendererPass(renderer, *m.map, segments), bareAirwayPass(m, renderer, segments), kElements);
}
BENCHMARK(BM_GLGroundAirwaysAgainstBareDrawer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

}  // namespace bench_ground_airway_renderers
