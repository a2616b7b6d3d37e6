// Loading the standard configuration against the same file whose section
// counts say 2147483647: the counts are answered by the sections that exist,
// so both cost the same. Each run parses the text, loads the sensor set-up
// and walks the panel sections through the checked readers as the layout does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sensors/manager/PlaceholderSensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/CheckedIniReader.h"

namespace {

std::string standardText() {
    std::ifstream in(QUARVEN_STANDARD_CONFIG);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text as the program writes it, with the section counts replaced unless count is null.
std::string withCounts(const std::string& text, const char* count) {
    IniFile config;
    config.setFromString(text.c_str());
    if (count)
        for (const char* key : {"PanelCount", "SensorCount", "ForwarderCount"}) config.set("", key, count);
    return config.toString();
}

void loadConfiguration(benchmark::State& state, const std::string& text) {
    if (text.empty()) state.SkipWithError("standard configuration not found");
    QuietSensorManagerHost host;
    SensorManager sensors(&host);
    for (int i = 0; i < 8; ++i) sensors.addSensorFactory(new PlaceholderSensorFactory("kind" + std::to_string(i)));
    for (auto _ : state) {
        IniFile config;
        config.setFromString(text.c_str());
        sensors.loadSensorSettingsFromIni(&config, false);
        const CheckedIniReader reader(config, "data/config.ini", nullptr);
        double sum = 0.0;
        for (const int n : reader.readSections("PanelCount", "P", 0).numbers) {
            const std::string section = "P" + std::to_string(n);
            for (const char* key : {"ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"})
                sum += reader.readDouble(section, key, 0.0, 1.01, 0.0);
            sum += reader.readInt(section, "Page", 0, 999, 0);
        }
        benchmark::DoNotOptimize(sum);
        sensors.unload();
    }
}

void BM_LoadStandardConfiguration(benchmark::State& state) {
    loadConfiguration(state, withCounts(standardText(), nullptr));
}
void BM_LoadConfigurationWithHugeCounts(benchmark::State& state) {
    loadConfiguration(state, withCounts(standardText(), "2147483647"));
}

}  // namespace

BENCHMARK(BM_LoadStandardConfiguration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfigurationWithHugeCounts)->Unit(benchmark::kMillisecond);
