// What the mark and airport renderers cost on the OpenGL driver against bare
// Drawer2D calls for the same symbols, in the same run: 10,000 marks,
// 10,000 airports in icon mode (dark and light style) and 1,000 in runway
// layout, each in one pass of one frame. The bare pass draws exactly what the
// renderer's pass drew (recorded once through the renderers' canvas seam; the
// mark's flag as the map places it). Target: the renderer's pass at most
// 1.25 x the bare pass ("ratio"). Needs an X display (see GLMapBench.h).
#include "SmokeRun.h"
#include "ChartRendererFixtures.h"
#include "GLMapBench.h"

#include "chart/elements/MarkElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/MarkRenderer.h"
#include "gui/draw/Drawer2D.h"
#include "util/IniFile.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the canvas calls of one pass, to draw them again as bare Drawer2D calls.
class TakeDownCanvas : public ChartCanvas {
public:
    TakeDownCanvas() : ChartCanvas(nullptr) {}
    void setColor(irr::video::SColor c) override { color = c; }
    void setTextureWrap(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v) override {
        calls.push_back([=](Drawer2D& d) { d.setTextureWrap(u, v); });
    }
    void draw(irr::video::ITexture* t, irr::core::vector2d<int> p, irr::core::dimension2d<int> s, float r,
              irr::core::vector2d<float> pivot) override {
        calls.push_back([=](Drawer2D& d) {
            d.setColor(color);
            d.draw(t, p, s, r, pivot);
        });
    }
    void drawLine(irr::video::ITexture* t, irr::core::vector2d<int> from, irr::core::vector2d<int> to, int width,
                  float pivot) override {
        calls.push_back([=](Drawer2D& d) {
            d.setColor(color);
            d.drawLine(t, from, to, width, pivot);
        });
    }
    void drawPolygon(const Drawer2D::PointList& points, irr::video::SColor c, float width, float u,
                     irr::video::ITexture* t, bool closed, float offset, bool continuous) override {
        calls.push_back([=](Drawer2D& d) { d.drawPolygon(points, c, width, u, t, closed, offset, continuous); });
    }
    void replay(Drawer2D& d) const {
        for (const auto& call : calls) call(d);
        d.setColor(irr::video::SColor(0xffffffff));
    }

    std::vector<std::function<void(Drawer2D&)>> calls;
    irr::video::SColor color{0xffffffff};
};

void BM_GLMarksAgainstBareDraws(benchmark::State& state) {
    GLMapBench m(IniFile::Section{{"marks", "1"}});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    MarkRenderer renderer(m.look());
    // The smoke run draws a tenth: no figure is judged there, and 10,000 took seconds a frame when sanitized.
    std::vector<MarkElement> marks = makeBenchMarks(countOutsideSmokeRun(10000, 1000));
    m.map->currentDegAreaOverScreenArea = 0.1;
    // The flag as the map places it: the longer side 0.75 element sizes, centred.
    irr::video::ITexture* flag = m.look().texture("media/flag.png");
    const float longer = float(std::lround(m.map->getElementSize() * 0.75));
    const irr::core::dimension2d<float> size(longer, longer * 64.0f / 71.0f);
    const MapPass pass = m.pass();
    m.compare(
        state,
        [&] {
            for (int i = 0; i < int(marks.size()); ++i) renderer.render2D(&marks[size_t(i)], pass, i, false);
        },
        [&] {
            for (const MarkElement& mark : marks)
                m.context->getDrawer()->draw(flag,
                                        m.map->calcScreenCoordinatesf32(mark.position.longitude, mark.position.latitude,
                                                                        false),
                                        size, 0.0f, {0.5f, 0.5f});
        },
        int(marks.size()));
}
// A frame of 10,000 symbols takes about a second on llvmpipe.
BENCHMARK(BM_GLMarksAgainstBareDraws)->Unit(benchmark::kMillisecond)->Iterations(countOutsideSmokeRun(5, 1));

void compareAirports(benchmark::State& state, GLMapBench& m, int count, double metres) {
    AirportRenderer renderer(m.look());
    auto airports = makeBenchAirports(count, metres);
    const MapPass mapPass = m.pass();
    auto pass = [&] {
        for (int i = 0; i < int(airports.size()); ++i) renderer.render2D(airports[size_t(i)].get(), mapPass, i, false);
    };
    TakeDownCanvas takeDown;
    renderer.setCanvas(&takeDown);
    m.newRedraw();
    pass();
    renderer.setCanvas(nullptr);
    state.counters["draws_per_element"] = double(takeDown.calls.size()) / count;
    m.compare(state, pass, [&] { takeDown.replay(*m.context->getDrawer()); }, count);
}

// Argument: the chart style (0 dark, 1 light).
void BM_GLAirportIconsAgainstBareDraws(benchmark::State& state) {
    GLMapBench m(IniFile::Section{});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    m.context->setStyle2D(IChartElementRenderer::Style2D(state.range(0)));
    m.map->currentDegAreaOverScreenArea = 0.5;
    compareAirports(state, m, countOutsideSmokeRun(10000, 1000), 800); // a tenth in the smoke run, as the marks
}
BENCHMARK(BM_GLAirportIconsAgainstBareDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(countOutsideSmokeRun(5, 1));

void BM_GLAirportRunwayLayoutsAgainstBareDraws(benchmark::State& state) {
    GLMapBench m(IniFile::Section{});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    m.map->setLatitudeSpan(0.05);
    m.map->currentDegAreaOverScreenArea = 0.01;
    compareAirports(state, m, 1000, 3000);
}
BENCHMARK(BM_GLAirportRunwayLayoutsAgainstBareDraws)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));

} // namespace
