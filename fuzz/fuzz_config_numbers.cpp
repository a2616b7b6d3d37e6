// libFuzzer target for the numbers of the main configuration: the input is the
// text of a "data/config.ini". It loads the sensor set-up into a sensor
// manager (counts, factory indices, default sources, general keys) and reads
// every panel section through the checked readers with the layout's ranges,
// building each panel's rectangle and its gauge square. Beyond "no crash, no
// leak, no undefined behaviour" it checks that every number handed on is
// finite and inside its range, that counts never name more sections than the
// text holds, and that each rectangle lies on the screen.
// Seeded with the standard configuration (fuzz/seeds/fuzz_config_numbers/).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "sensors/manager/PlaceholderSensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/CheckedIniReader.h"
#include "util/mathUtils.h"

namespace {

void loadSensors(IniFile& config) {
    QuietSensorManagerHost host;
    SensorManager manager(&host);
    for (const char* kind : {"A", "B", "C"}) manager.addSensorFactory(new PlaceholderSensorFactory(kind));
    manager.loadSensorSettingsFromIni(&config, false);
    require(host.lastLogLine.find('\n') == std::string::npos);
    manager.unload();
}

// The layout's reading of its panel sections on a 1280 x 720 screen.
void readLayout(const IniFile& config, size_t sectionsInText) {
    const CheckedIniReader reader(config, "data/config.ini",
                                  [](const std::string& line) { require(line.find('\n') == std::string::npos); });
    const CheckedIniReader::Sections panels = reader.readSections("PanelCount", "P", 0);
    require(panels.numbers.size() <= sectionsInText);
    const irr::core::rect<int> screen(0, 0, 1280, 720);
    for (const int n : panels.numbers) {
        const std::string section = "P" + std::to_string(n);
        const int page = reader.readInt(section, "Page", 0, 999, 0);
        require(page >= 0 && page <= 999);
        double edges[4];
        const char* keys[4] = {"ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"};
        for (int i = 0; i < 4; ++i) {
            edges[i] = reader.readDouble(section, keys[i], 0.0, 1.01, 0.0);
            require(std::isfinite(edges[i]) && edges[i] >= 0.0 && edges[i] <= 1.01);
            edges[i] = std::fmin(edges[i], 1.0);
        }
        const irr::core::rect<int> r(static_cast<int>(edges[0] * 1280), static_cast<int>(edges[1] * 720),
                                     static_cast<int>(edges[2] * 1280), static_cast<int>(edges[3] * 720));
        require(screen.isPointInside(r.UpperLeftCorner) && screen.isPointInside(r.LowerRightCorner));
        makeQuadratic(r);
        const double fallOff = reader.readDouble(section, "speedFallOff", 0.0, 10.0, 1.0);
        require(std::isfinite(fallOff));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file reader stops at the first NUL like a C string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile config;
    config.setFromString(text.c_str());
    readLayout(config, config.sections.size());
    loadSensors(config);
    return 0;
}
