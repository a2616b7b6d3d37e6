#include "core/ContextAircraftHost.h"
#include "core/ContextAssembly.h"

#include <irrlicht.h>


#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "chart/elements/AirportDistance.h"
#include "chart/elements/AirportElement.h"
#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/LanguageManager.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "gui/draw/utilities.h"
#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/IniEditorGUIElement.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/menu/IniEditor.h"
#include "sensors/AOneValueData.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/Regex.h"

std::string ContextAircraftHost::getPath(const std::string& relative) {
    return context ? context->getPath(relative) : relative;
}

const ILanguagePhrases* ContextAircraftHost::getPhrases() {
    return context && context->languageManager() ? context->languageManager()->getPhrases() : nullptr;
}

void ContextAircraftHost::log(const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); }

std::unique_ptr<CommonIniEditor> ContextAircraftHost::createSettingsForm(const std::string& section,
                                                                         const std::wstring& descriptor,
                                                                         const char* helpPage) {
    if (!context || !context->getIrrlichtDevice()) return nullptr;
    return std::make_unique<IniEditor>(context->panelEnvironment(), section, descriptor, helpPage);
}

bool ContextAircraftHost::openSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                                           irr::gui::IGUIElement* parent, const std::function<void()>& onOk,
                                           const std::function<void()>& onCancel) {
    if (!context || !context->getIrrlichtDevice()) return false;
    // The parent owns the element, which removes itself and the form once closed.
    auto* form = new IniEditorGUIElement(new IniEditor(context->panelEnvironment(), section, descriptor, nullptr), parent, true);
    form->edit(file, onOk, onCancel);
    return true;
}

bool ContextAircraftHost::chooseFile(bool save, const std::function<void(const std::string&)>& chosen) {
    return chooseFileMatching(save, save ? "aircrafts-export.ini" : "", ".*\\.ini", chosen);
}

bool ContextAircraftHost::chooseFileMatching(bool save, const std::string& start, const std::string& pattern,
                                             const std::function<void(const std::string&)>& chosen) {
    if (!context || !context->getIrrlichtDevice() || !context->skin() || !context->skin()->iconSource) return false;
    auto onSelect = [save, chosen](IItemSelectCallback::Action action, IItemOrganizer::Item*, const std::string& path,
                                   ItemSelectElement*, IItemOrganizer*) {
        if (action == (save ? IItemSelectCallback::SAVE_CHOSEN : IItemSelectCallback::OPEN_CHOSEN)) chosen(path);
    };
    createItemSelectElement(context->getIrrlichtDevice(), context->getDrawer(), context->getPath(start), 4, 0, 4, -1,
                            save, onSelect, context->skin()->iconSource, 0.98f, 0.98f, getPhrases(), true,
                            compileRegex(pattern));
    return true;
}

void ContextAircraftHost::showState(const std::wstring& text) {
    if (context && context->getIrrlichtDevice()) ::showState(context->getIrrlichtDevice(), text.c_str());
}

void ContextAircraftHost::reloadPanels() {
    PanelManager* panels = context ? context->panelManager() : nullptr;
    if (!panels) return;
    const std::unique_ptr<IniFile> config = context->settingsFile().read();
    panels->unload();
    panels->loadPanelSettingsFromIni(config.get(), nullptr, false, true);
}

LoggingFix ContextAircraftHost::loggingFix() {
    LoggingFix fix;
    SensorManager* sensors = context ? context->sensorManager() : nullptr;
    if (!sensors) return fix;
    ISensor* speedSensor = sensors->getDefaultSensor(ISensorData::GROUND_SPEED);
    ISensor* altitudeSensor = sensors->getDefaultSensor(ISensorData::ALTITUDE);
    if (!speedSensor || !altitudeSensor) return fix;
    fix.usable = speedSensor->isUsableForAutomaticLogging() && altitudeSensor->isUsableForAutomaticLogging();
    if (!fix.usable) return fix;
    if (auto* speed = dynamic_cast<AOneValueData*>(speedSensor->getData(ISensorData::GROUND_SPEED)))
        fix.groundSpeedKnots = speed->value;
    if (auto* altitude = dynamic_cast<AOneValueData*>(altitudeSensor->getData(ISensorData::ALTITUDE)))
        fix.altitudeMetres = altitude->value;
    return fix;
}

std::optional<LogbookAirport> ContextAircraftHost::closestAirport() {
    SensorManager* sensors = context ? context->sensorManager() : nullptr;
    ExtendedChart* chart = context ? context->chartStore() : nullptr;
    if (!sensors || !chart) return std::nullopt;
    ISensor* positionSensor = sensors->getDefaultSensor(ISensorData::POSITION);
    auto* position =
        positionSensor ? dynamic_cast<Position_Data*>(positionSensor->getData(ISensorData::POSITION)) : nullptr;
    if (!position) return std::nullopt;
    const std::vector<int> ids =
        chart->findChartElementsInVicinity(ChartPosition{position->longitude, position->latitude}, 6.0, true, true);
    // The candidates are those whose reference point lies within the range; the closest of them is the one
    // whose reference point or runway is nearest, so that a roll-out beside a heliport still names the
    // airport of the runway.
    const ChartPosition place{position->longitude, position->latitude};
    AirportElement* airport = nullptr;
    double nearest = 0;
    for (int id : ids) {
        auto* candidate = dynamic_cast<AirportElement*>(chart->getChartElement(id));
        if (!candidate) continue;
        const double d = distanceToAirport(*candidate, place);
        if (!airport || d < nearest) {
            airport = candidate;
            nearest = d;
        }
    }
    if (!airport) return std::nullopt;
    LogbookAirport result{airport->ident, airport->name, std::nullopt};
    if (airport->elevation != AirportElement::kUnknownElevation) result.elevationFeet = airport->elevation;
    return result;
}

UtcStamp ContextAircraftHost::utcNow() {
    SensorManager* sensors = context ? context->sensorManager() : nullptr;
    int hour = 0, minute = 0, second = 0;
    if (!sensors) return systemUtcNow();
    // The receiver's time of day when it has one, with the date that belongs to it.
    sensors->getUTCTime(hour, minute, second);
    return combineUtc(std::time(nullptr), hour, minute, second);
}

void ContextAircraftHost::currentAircraft(std::string& name, std::string& callSign) {
    AircraftManager* aircraft = context ? context->aircraftManager() : nullptr;
    const Aircraft* profile = aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
    name = profile ? profile->name : std::string();
    callSign = profile ? profile->callsign : std::string();
}

std::unique_ptr<IAircraftHost> createAircraftHost(Context* context) {
    return std::make_unique<ContextAircraftHost>(context);
}
