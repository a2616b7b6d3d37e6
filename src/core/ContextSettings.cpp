// The context's settings: the configuration version check of the start-up,
// its own general settings, and re-applying a changed configuration.
#include "core/Context.h"

#include "core/ConfigurationCheck.h"
#include "core/Installation.h"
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

bool isOutdatedConfiguration(const IniFile& config) {
    const unsigned long major = readLeadingUnsigned(config.get("", "major"));
    const unsigned long minor = readLeadingUnsigned(config.get("", "minor"));
    return major <= 2 || (major == 3 && minor == 0);
}

IniFile* Context::openConfiguration() {
    const std::string path = getPath("data/config.ini");
    ConfigurationCheck check = checkConfiguration(path);
    if (check.state == ConfigurationCheck::CURRENT) return new IniFile(std::move(check.contents));
    if (check.state == ConfigurationCheck::DAMAGED) {
        // Replacing the file would destroy what the pilot may still repair:
        // it stays, and the cockpit runs on the standard set-up meanwhile.
        startupNotices.push_back("The settings file " + path + " " + check.reason +
                                 ". Quarven runs with the standard settings; the file is left unchanged.");
        return new IniFile(standardConfiguration());
    }

    if (check.state == ConfigurationCheck::OUTDATED) {
        // The pilot's old layout is kept beside the new one, so nothing is lost for good.
        const std::string failure = backUpFile(path);
        if (!failure.empty()) pendingLogLine = "could not back up " + path + ": " + failure + "\n";
    }
    systemManager->writeStandardConfig();
    IniFile* config = new IniFile(path);
    const bool missing = check.state == ConfigurationCheck::MISSING;
    const std::string file = "The settings file " + path + (missing ? " was missing" : "");
    const bool written = !isOutdatedConfiguration(*config);
    if (!written) {
        // Not written (a folder that refuses it): the same settings, from memory.
        *config = standardConfiguration();
        startupNotices.push_back(cannotBeWritten(file + (missing ? " and" : ""), path.substr(0, path.rfind('/') + 1)) +
                                 ". Quarven runs with the standard settings; changes are not saved.");
    } else if (missing) {
        startupNotices.push_back(file + ". The standard settings were written in its place.");
    }
    if (written && !missing) {
        updateMessage = L"Quarven has been updated to version " + std::to_wstring(kConfigMajorVersion) + L"." +
                        std::to_wstring(kConfigMinorVersion) + L".";
    }
    return config;
}

IniFile* Context::readConfiguration() {
    ConfigurationCheck check = checkConfiguration(getPath("data/config.ini"));
    if (check.state == ConfigurationCheck::CURRENT) return new IniFile(std::move(check.contents));
    return new IniFile(standardConfiguration());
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
