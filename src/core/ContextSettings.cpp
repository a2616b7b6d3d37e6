// The context's own general settings and re-applying a changed configuration.
#include "core/Context.h"

#include "core/SettingsFile.h"
#include "gui/widgets/InputSystem.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"
#include "terrain/TerrainManager.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

#include <IrrlichtDevice.h>

IniFile Context::configurationToEdit() { return foundation.settings->toEdit(); }

bool Context::saveConfiguration(const IniFile& config, const std::string& change) {
    return foundation.settings->save(config, change);
}

void Context::loadSettingFromIni(IniFile* config) {
    preLandingReminder = convertUtf8ToWString(config->get("", "preLandingReminder"));
}

void Context::reloadAllSettings(IniFile* config, bool offer) {
    unitConverter()->readDefaultUnitsFromIni(config, "");
    loadSettingFromIni(config);
    panelManager()->unload();
    device->run();
    sensorManager()->unload();
    device->run();
    sensorManager()->loadSensorSettingsFromIni(config, offer);
    device->run();
    panelManager()->loadPanelSettingsFromIni(config, nullptr, false, true);
    device->run();
    inputSystem()->loadInputSettingsFromIni(config);
    device->run();
    // The terrain grid follows the distance unit, which may have changed.
    if (TerrainManager* terrain = terrainManager()) terrain->calculateSuitableGridSizeForUnit();
}
