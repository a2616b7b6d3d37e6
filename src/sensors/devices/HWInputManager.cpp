#include "sensors/devices/HWInputManager.h"

#include <sstream>

#include "util/IniFile.h"

bool readBuiltInFlag(const std::string& value) {
    std::istringstream in(value);
    long number = 0;
    in >> number;
    return !in.fail() && number != 0;
}

HWInputManager::HWInputManager(const std::string& builtInConfigPath) {
    const IniFile config(builtInConfigPath);
    autoSelectPreviousSensors = readBuiltInFlag(config.get("", "autoSensors", "0"));
}

void HWInputManager::update() {}

bool HWInputManager::shouldOfferAutoTurnOff() { return false; }
