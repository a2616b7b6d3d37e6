#include "core/ConfigReader.h"

#include "core/Logger.h"

namespace {
// The readers run on the main thread only.
int quietScopes = 0;
}  // namespace

CheckedIniReader configReader(const IniFile& file, const std::string& fileName) {
    return CheckedIniReader(file, fileName, [](const std::string& line) {
        if (quietScopes == 0) writeLog(line + "\n", Logger::kToBoth, 0);
    });
}

QuietConfigReports::QuietConfigReports() { ++quietScopes; }
QuietConfigReports::~QuietConfigReports() { --quietScopes; }

CheckedIniReader mainConfigReader(const IniFile& config) { return configReader(config, "data/config.ini"); }
