#include "navigation/ProcedureManager.h"

#include <irrlicht/IrrlichtDevice.h>

#include "chart/elements/IChartElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/IChart.h"
#include "navigation/CourseMesh.h"
#include "navigation/IProcedureFactory.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProceduresDialog.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

namespace {

// The factory of the manager's own null procedure, apart from the registered one.
NullProcedureFactory& nullFactory() {
    static NullProcedureFactory factory;
    return factory;
}

const char* const kNoTargetName = "---";
const char* const kUserTargetName = "USER-WPT";

} // namespace

ProcedureManager::ProcedureManager(std::unique_ptr<IProcedureManagerHost> host)
    : ownHost(std::move(host)),
      host(ownHost.get()) {
    init();
}

ProcedureManager::ProcedureManager(IProcedureManagerHost* host) : host(host) { init(); }

void ProcedureManager::init() {
    currentProcedure = procedures.end();
    nullProcedure.reset(nullFactory().Create());
    if (irr::IrrlichtDevice* device = host ? host->getDevice() : nullptr) {
        environment = device->getGUIEnvironment();
        driver = device->getVideoDriver();
    }
    initSideViewPoints();
    proceduresDialog = std::make_unique<ProceduresDialog>(*this, host);
    initScreenRelated();
    initCourseMesh();
    loadSavedFlightPlans();
}

ProcedureManager::~ProcedureManager() {
    releaseProfiles();
    proceduresDialog.reset();
    // The worker ends before anything it reads goes.
    if (courseMesh) courseMesh->stop();
    if (host) host->OnProcedureNodesDelete();
    courseMesh.reset();
    nullProcedure.reset();
    for (IProcedure* procedure : procedures) delete procedure;
    procedures.clear();
    for (IProcedureFactory* factory : procedureFactories) delete factory;
}

void ProcedureManager::initScreenRelated() { proceduresDialog->initScreenRelated(); }

void ProcedureManager::OnScreenChanged() {
    proceduresDialog->OnScreenChanged();
    for (IProcedureFactory* factory : procedureFactories) factory->OnScreenChanged();
}

void ProcedureManager::newProcedure(IChartElement* element, int elementIndex, bool searchFlag) {
    proceduresDialog->open(element, elementIndex, searchFlag);
}

bool ProcedureManager::isProcedureWindowVisible() const { return proceduresDialog->isVisible(); }

void ProcedureManager::announce() {
    if (host) host->OnProcedureChanged();
}

// ---- Factories ----

void ProcedureManager::addProcedureFactory(IProcedureFactory* factory) { procedureFactories.push_back(factory); }

IProcedureFactory* ProcedureManager::findProcedureFactorybyType(IProcedure::Type type) {
    for (IProcedureFactory* factory : procedureFactories)
        if (factory->getType() == type) return factory;
    return nullptr;
}

bool ProcedureManager::areProceduresPossible(IChartElement* element) {
    if (element && element->getType() == IChartElement::WAYPOINT && !static_cast<WaypointElement*>(element)->pub)
        return false;
    for (IProcedureFactory* factory : procedureFactories)
        if (factory->areProceduresPossible(element)) return true;
    return false;
}

std::vector<IndicatedProcedure> ProcedureManager::getPossibleProcedures(IChartElement* element, int elementIndex) {
    std::vector<IndicatedProcedure> offers;
    for (IProcedureFactory* factory : procedureFactories)
        for (IndicatedProcedure& offer : factory->getPossibleProcedures(element, elementIndex))
            offers.push_back(std::move(offer));
    return offers;
}

// ---- The plan ----

void ProcedureManager::syncCurrent() {
    if (currentProcedure == procedures.end() && !procedures.empty()) currentProcedure = procedures.begin();
}

const IProcedure* ProcedureManager::current() const {
    const IProcedure* p = nullptr;
    if (currentProcedure != procedures.end())
        p = *currentProcedure;
    else if (!procedures.empty())
        p = procedures.front();
    return p ? p : nullProcedure.get();
}

ProcedureManager::Plan::iterator ProcedureManager::getProcedureIterator() {
    syncCurrent();
    return currentProcedure;
}

IProcedure* ProcedureManager::getCurrentProcedure() { return const_cast<IProcedure*>(current()); }

// ---- Queries ----

IChartElement* ProcedureManager::getCurrentProcedureTarget() {
    const IProcedure* p = current();
    if (p->locationType != IProcedure::kChartElement) return nullptr;
    IChart* chart = host ? host->getChart() : nullptr;
    return chart ? chart->getChartElement(p->locationChartIndex) : nullptr;
}

bool ProcedureManager::getCurrentProcedureTargetLabel(std::string& label) {
    IChartElement* target = getCurrentProcedureTarget();
    if (!target) return false;
    // Labels of kinds that show a height need a converter.
    static const units::UnitConverter aviationUnits(true);
    const units::UnitConverter* converter = host->getUnitConverter();
    label = target->getIndicatedLabel(false, converter ? converter : &aviationUnits);
    return true;
}

std::string ProcedureManager::getCurrentProcedureTargetName() {
    if (current() == nullProcedure.get()) return kNoTargetName;
    std::string label;
    return getCurrentProcedureTargetLabel(label) ? label : kUserTargetName;
}

bool ProcedureManager::isProcedureTarget(int chartIndex) const {
    const IProcedure* p = current();
    return p->locationType == IProcedure::kChartElement && p->locationChartIndex == chartIndex;
}
