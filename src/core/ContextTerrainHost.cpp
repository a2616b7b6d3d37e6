#include "core/ContextTerrainHost.h"
#include "core/ContextAssembly.h"

#include "core/Context.h"
#include "core/ProgressDialog.h"
#include "core/SystemManager.h"
#include "chart/view/SharedViewState.h"
#include "panels/IPanel.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"

namespace {

// The default sensor's record of the type, unless its sensor calls it wrong.
ISensorData* latestRecord(Context* context, ISensorData::Type type) {
    SensorManager* sensors = context->sensorManager();
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    if (!sensor || sensor->getWarning(type) == ISensor::WRONG) return nullptr;
    return sensor->getData(type);
}

} // namespace

ContextTerrainHost::ContextTerrainHost(Context* context) : context(context) {}

ContextTerrainHost::~ContextTerrainHost() = default;

irr::IrrlichtDevice* ContextTerrainHost::getDevice() { return context->getIrrlichtDevice(); }

void ContextTerrainHost::OnTerrainNodesDelete() {
    if (PanelManager* shell = context->panelManager()) shell->notices().OnTerrainNodesDelete();
}

void ContextTerrainHost::OnTerrainMeshExchanged() {
    if (PanelManager* shell = context->panelManager()) shell->notices().OnTerrainMeshExchanged();
}

void ContextTerrainHost::OnWideTerrainNodesDelete() {
    if (PanelManager* shell = context->panelManager()) shell->notices().OnWideTerrainNodesDelete();
}

void ContextTerrainHost::OnWideTerrainMeshExchanged() {
    if (PanelManager* shell = context->panelManager()) shell->notices().OnWideTerrainMeshExchanged();
}

void ContextTerrainHost::OnTerrainImageResult(const void* requester, const TerrainImageResult& result) {
    // Panels ask with themselves as the key and withdraw before they go.
    auto* panel = static_cast<IPanel*>(const_cast<void*>(requester));
    if (!panel) return;
    ChartPosition northWest = result.northWest, southEast = result.southEast;
    panel->OnTerrainImageResult(northWest, southEast, result.image, result.wholeImageUndefined, result.lowest,
                                result.average, result.highest);
}

bool ContextTerrainHost::getOwnPosition(ChartPosition& position) {
    const auto* record = dynamic_cast<const Position_Data*>(latestRecord(context, ISensorData::POSITION));
    // A record never filled (time stamp 0) holds its placeholder, no position.
    if (!record || record->timeStamp == 0) return false;
    position = ChartPosition{record->longitude, record->latitude};
    return true;
}

bool ContextTerrainHost::getOwnAltitude(double& metres) {
    const auto* record = dynamic_cast<const Altitude_Data*>(latestRecord(context, ISensorData::ALTITUDE));
    if (!record || record->timeStamp == 0) return false;
    metres = record->value;
    return true;
}

units::LengthUnit ContextTerrainHost::getDistanceUnit() {
    const units::UnitConverter* converter = context->unitConverter();
    return converter ? static_cast<units::LengthUnit>(converter->defaultUnits[units::DISTANCE]) : units::METRE;
}

int ContextTerrainHost::getTerrainDetailLevel() {
    PanelManager* shell = context->panelManager();
    return shell ? shell->getViewState().terrainDetailLevel : 0;
}

bool ContextTerrainHost::isIrrelevantAirspace(const std::string& airspaceClass) {
    PanelManager* shell = context->panelManager();
    return shell && shell->getViewState().blacklist.contains(airspaceClass);
}

uint64_t ContextTerrainHost::getSystemMemory() {
    return context->systemManager() ? context->systemManager()->getSystemMemory() : 0;
}

unsigned ContextTerrainHost::getCPUCoreCount() {
    return context->systemManager() ? static_cast<unsigned>(context->systemManager()->getCPUCoreCount()) : 1u;
}

void ContextTerrainHost::showLevelUpdateProgress() {
    if (!progress) progress = std::make_unique<ProgressDialog>(context);
    progress->setGUIVisible(true);
    progress->hideOtherGUI();
    PanelManager* shell = context->panelManager();
    if (!shell) return;
    shell->hideAllPanelGUI();
    if (Menu* menu = shell->getMenu()) menu->setVisible(false);
}

void ContextTerrainHost::hideLevelUpdateProgress() {
    PanelManager* shell = context->panelManager();
    if (Menu* menu = shell ? shell->getMenu() : nullptr) menu->setVisible(true);
    if (!progress) return;
    progress->setGUIVisible(false);
    progress->showOtherGUI();
}

bool ContextTerrainHost::renderLevelUpdateProgress(const wchar_t* text, double fraction) {
    return progress && progress->renderAll(text, fraction, true);
}

std::unique_ptr<ITerrainManagerHost> createTerrainHost(Context* context) {
    return std::make_unique<ContextTerrainHost>(context);
}
