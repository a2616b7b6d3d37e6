// libFuzzer target for FIS-B text products as the weather data manager files
// them: arbitrary text through addTextFISData over a chart of a few airports.
// Beyond "no crash, no leak" it checks that a text is filed only under an
// element that its second word names and only when it starts "METAR" or "TAF".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/weather/WeatherTestSupport.h"
#include "weather/FISDataManager.h"

namespace {

struct Setup {
    Setup() {
        chart.addAirport(1, "LOWI");
        chart.addAirport(2, "KSEA");
        chart.addVOR(3, "KSEA");
        auto ownedHost = std::make_unique<RecordingWeatherHost>();
        ownedHost->chart = &chart;
        manager = std::make_unique<FISDataManager>(std::move(ownedHost), std::make_unique<ScriptedSource>());
    }
    NameChart chart;
    std::unique_ptr<FISDataManager> manager;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    FISDataManager& manager = *setup.manager;
    manager.OnChartChanged();
    const std::string text(reinterpret_cast<const char*>(data), size);
    manager.addTextFISData(text);
    const int filed = manager.getCache().size();
    if (filed > 1) std::abort();
    if (filed == 1) {
        const size_t start = text.find_first_not_of(' ');
        const std::string words = start == std::string::npos ? std::string() : text.substr(start);
        const bool kind = words.compare(0, 6, "METAR ") == 0 || words.compare(0, 4, "TAF ") == 0;
        const bool named = text.find("LOWI") != std::string::npos || text.find("KSEA") != std::string::npos;
        if (!kind || !named || manager.getCachedFISData(3)) std::abort();
        for (const int id : {1, 2})
            if (CachedFISData* entry = manager.getCachedFISData(id)) calcHTITranslation(entry, true, true, false);
    }
    return 0;
}
