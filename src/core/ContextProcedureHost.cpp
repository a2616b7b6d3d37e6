#include "core/ContextProcedureHost.h"
#include "core/ContextAssembly.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "chart/elements/IChartElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/Logger.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/SharedRenderTargets.h"

#include <memory>

void ContextProcedureHost::OnProcedureChanged() {
    if (context->panelManager()) context->panelManager()->notices().OnProcedureChanged();
}

void ContextProcedureHost::OnProcedureNodesDelete() {
    if (context->panelManager()) context->panelManager()->notices().OnProcedureNodesDelete();
}

void ContextProcedureHost::OnProcedureMeshExchanged() {
    if (context->panelManager()) context->panelManager()->notices().OnProcedureMeshExchanged();
}

void ContextProcedureHost::removeMessage(void* owner) {
    if (MessageOverlay* messages = context->messageOverlay()) messages->removeMessage(owner);
}

IChart* ContextProcedureHost::getChart() { return context->chartStore(); }

double ContextProcedureHost::getMapViewRangeStart() {
    return context->panelManager() ? context->panelManager()->getViewState().viewRangeStart : 0.0;
}

double ContextProcedureHost::getMapViewRangeEnd() {
    return context->panelManager() ? context->panelManager()->getViewState().viewRangeEnd : 0.0;
}

bool ContextProcedureHost::hasMapIFRElements() {
    if (!context->panelManager()) return false;
    const SharedViewState& view = context->panelManager()->getViewState();
    return view.map2DIFR || view.map3DIFR;
}

SensorManager* ContextProcedureHost::getSensorManager() { return context->sensorManager(); }

std::string ContextProcedureHost::getPath(const std::string& relative) { return context->getPath(relative); }

std::wstring ContextProcedureHost::getPreLandingReminder() { return context->getPreLandingReminder(); }

bool ContextProcedureHost::getCurrentAircraftVno(int& knots) {
    AircraftManager* manager = context->aircraftManager();
    Aircraft* aircraft = manager ? manager->getAircraft(manager->getCurrentAircraftIndex()) : nullptr;
    if (!aircraft) return false;
    knots = aircraft->Vno;
    return true;
}

void ContextProcedureHost::renderSketch(IChartElement* element, const irr::core::rect<int>& rect) {
    const int type = element ? static_cast<int>(element->getType()) : -1;
    if (type < 0 || type >= Context::kChartElementTypeCount) return;
    if (IChartElementRenderer* renderer = context->getChartElementRenderer()[type])
        renderer->renderSketch(element, rect);
}

const units::UnitConverter* ContextProcedureHost::getUnitConverter() { return context->unitConverter(); }

irr::IrrlichtDevice* ContextProcedureHost::getDevice() { return context->getIrrlichtDevice(); }

irr::scene::IMesh* ContextProcedureHost::getMeshHWMapped(const std::string& path) {
    SharedRenderTargets* targets = context->renderTargets();
    return targets ? targets->getMeshHWMapped(path.c_str()) : nullptr;
}

void ContextProcedureHost::writeLog(const std::string& line) { ::writeLog(line, Logger::kToBoth, 0); }

SearchBoxHandler* ContextProcedureHost::getSearchBoxHandler() { return context->searchBox(); }

std::unique_ptr<ProcedureManager> createProcedureManager(Context* context) {
    return std::make_unique<ProcedureManager>(std::make_unique<ContextProcedureHost>(context));
}
