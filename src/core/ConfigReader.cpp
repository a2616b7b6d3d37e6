#include "core/ConfigReader.h"

#include "core/Logger.h"

CheckedIniReader configReader(const IniFile& file, const std::string& fileName) {
    return CheckedIniReader(file, fileName,
                            [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); });
}

CheckedIniReader mainConfigReader(const IniFile& config) { return configReader(config, "data/config.ini"); }
