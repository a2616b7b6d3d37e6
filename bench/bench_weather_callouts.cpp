// The weather callouts of the 2D map: 50 placed callouts, each its own METAR
// (every cover, rain, snow, fog and storms, calm to 50 kt winds, day and
// night, low and high ceilings), drawn in one frame of the OpenGL driver with
// the frame's pixels (goal: under 1 ms a frame for the callouts; the counter
// cpu_ms_empty_frame is the same frame without them; needs an X display, see
// GLMapBench.h), and the renderer's own work for them on the null driver.
#include "GLMapBench.h"
#include "NullMapBench.h"

#include "chart/render/WeatherRenderer.h"
#include "chart/view/MapLabel.h"
#include "weather/decoding/Metar.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

TokenLines wordsOf(const std::string& text) {
    TokenLines lines(1);
    std::istringstream in(text);
    for (std::string word; in >> word;) lines.back().push_back(word);
    return lines;
}

// 50 placed callouts 120 x 130 px apart, each its own METAR, and the renderer over them.
struct Callouts {
    explicit Callouts(const ChartLook* look)
        : weather(
              look,
              [this](long id) -> Metar* {
                  const auto it = reports.find(id);
                  return it == reports.end() ? nullptr : it->second.get();
              },
              [](long, double& longitude) {
                  longitude = 11.35;
                  return true;
              }) {
        const char* const covers[] = {"CAVOK",           "9999 FEW030",    "6000 -RA SCT020", "9999 BKN070",
                                      "3000 +RA OVC008", "0800 FG OVC002", "4000 SN BKN012",  "9999 TS SCT045CB",
                                      "9999 SCT250",     "2000 -SN OVC015"};
        const char* const winds[] = {"00000KT", "27005KT", "18012KT", "09025KT", "36050KT"};
        for (int i = 0; i < 50; ++i) {
            const std::string time = i % 2 ? "122150Z" : "120920Z";  // night and day
            reports[i] = std::make_unique<Metar>(
                wordsOf("LOWI " + time + " " + winds[i % 5] + " " + covers[i % 10] + " 08/M02 Q1021"));
            RGDContent c;
            c.kind = 1;
            c.id = i;
            c.placed = true;
            c.rect = irr::core::rect<int>((i % 10) * 120 + 20, (i / 10) * 130 + 20, (i % 10) * 120 + 80,
                                          (i / 10) * 130 + 80);
            placed.push_back(c);
        }
    }
    // As the map hands them over: each placed callout, then the end of the pass.
    void draw(const MapPass& pass) {
        for (const RGDContent& c : placed) weather.render(c, pass, &clip);
        weather.finishCallouts();
    }

    std::map<long, std::unique_ptr<Metar>> reports;
    std::vector<RGDContent> placed;
    WeatherRenderer weather;
    const irr::core::rect<int> clip{0, 0, 1280, 720};
};

// The frame with its pixels, on llvmpipe: mostly the rasteriser's work.
void BM_GLWeatherCalloutsInOneFrame(benchmark::State& state) {
    GLMapBench m(IniFile::Section{});
    if (!m.map) return state.SkipWithError("no OpenGL map: run under xvfb-run");
    Callouts callouts(&m.look());
    const MapPass pass = m.pass();
    auto drawAll = [&] { callouts.draw(pass); };
    m.frame(drawAll);  // the textures are uploaded in the first frame
    // The frame's clear and rasterisation without callouts, in the same run: the callouts' share is the rest.
    double emptyCpu = 0.0, cpu = 0.0;
    for (int i = 0; i < 20; ++i) m.frame([] {}, &emptyCpu);
    for (auto _ : state) state.SetIterationTime(m.frame(drawAll, &cpu));
    state.counters["cpu_ms_per_frame"] = benchmark::Counter(1000.0 * cpu / double(state.iterations()));
    state.counters["cpu_ms_empty_frame"] = benchmark::Counter(1000.0 * emptyCpu / 20.0);
    state.SetItemsProcessed(state.iterations() * int64_t(callouts.placed.size()));
}
BENCHMARK(BM_GLWeatherCalloutsInOneFrame)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The renderer's own work on the null driver (the reports' sky, the symbols
// chosen, the ceiling figures fitted), without pixels.
void BM_WeatherCalloutsOwnWork(benchmark::State& state) {
    NullMapBench m;
    if (!m.context) return state.SkipWithError("no context");
    Callouts callouts(&m.look());
    const MapPass pass = m.pass();
    for (auto _ : state) callouts.draw(pass);
    state.SetItemsProcessed(state.iterations() * int64_t(callouts.placed.size()));
}
BENCHMARK(BM_WeatherCalloutsOwnWork)->Unit(benchmark::kMicrosecond);

} // namespace
