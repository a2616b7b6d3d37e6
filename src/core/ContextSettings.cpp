// The context's settings: the configuration version check of the start-up,
// its own general settings, and re-applying a changed configuration.
#include "core/Context.h"

#include "core/LeadingNumber.h"
#include "core/StandardConfig.h"
#include "core/SystemManager.h"
#include "gui/widgets/InputSystem.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

#include <IrrlichtDevice.h>

#include <filesystem>

bool isOutdatedConfiguration(const IniFile& config) {
    const unsigned long major = readLeadingUnsigned(config.get("", "major"));
    const unsigned long minor = readLeadingUnsigned(config.get("", "minor"));
    return major <= 2 || (major == 3 && minor == 0);
}

IniFile* Context::openConfiguration() {
    const std::string path = getPath("data/config.ini");
    IniFile* config = new IniFile(path);
    if (!isOutdatedConfiguration(*config)) return config;

    // The pilot's old layout is kept beside the new one, so nothing is lost for good.
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::filesystem::copy_file(path, path + ".bak", std::filesystem::copy_options::overwrite_existing, error);
        if (error) pendingLogLine = "could not back up " + path + ": " + error.message() + "\n";
    }
    systemManager->writeStandardConfig();
    delete config;
    config = new IniFile(path);
    updateMessage = L"Quarven has been updated to version " + std::to_wstring(kConfigMajorVersion) + L"." +
                    std::to_wstring(kConfigMinorVersion) + L".";
    return config;
}

void Context::loadSettingFromIni(IniFile* config) {
    preLandingReminder = convertUtf8ToWString(config->get("", "preLandingReminder"));
}

void Context::reloadAllSettings(IniFile* config, bool offer) {
    unitConverter->readDefaultUnitsFromIni(config, "");
    loadSettingFromIni(config);
    panelManager->unload(false);
    device->run();
    sensorManager->unload();
    device->run();
    sensorManager->loadSensorSettingsFromIni(config, offer);
    device->run();
    panelManager->loadPanelSettingsFromIni(config, nullptr, false, true);
    device->run();
    inputSystem->loadInputSettingsFromIni(config);
    device->run();
    // The terrain grid follows the distance unit once a terrain manager runs;
    // while the chart store has none there is nothing to recompute.
}
