// The weather data manager's FIS-B intake: 1,000 uplinked METAR texts filed
// into a full cache of 1,000 airports, each a name search of the chart store,
// a report built from its words and a least-recently-used insertion (goal:
// under 20 ms for the 1,000).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "weather/FISDataManager.h"
#include "weather/WeatherTestSupport.h"

namespace {

void BM_UplinkedReportsIntoAFullCache(benchmark::State& state) {
    NameChart chart;
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i) {
        const std::string ident = "K" + std::to_string(1000 + i);
        chart.addAirport(i, ident);
        if (i >= 1000) texts.push_back("METAR " + ident + " 121853Z 17009KT 10SM -RA BKN012 OVC025 10/08 A3002");
    }
    auto host = std::make_unique<RecordingWeatherHost>();
    host->chart = &chart;
    FISDataManager manager(std::move(host), std::make_unique<ScriptedSource>());
    for (int i = 0; i < 1000; ++i) manager.addTextFISData("METAR K" + std::to_string(1000 + i) + " 121853Z 17009KT");
    for (auto _ : state) {
        // Every text evicts the least recently used airport: the cache stays full.
        for (const std::string& text : texts) manager.addTextFISData(text);
        benchmark::DoNotOptimize(manager.getCache().size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_UplinkedReportsIntoAFullCache)->Unit(benchmark::kMillisecond);

} // namespace
