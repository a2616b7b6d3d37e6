// Direct-to from the search box and the map: made with the registered
// direct-to factory, added like the set-up of an offer asks, and the course
// lists recomputed at once.
#include "navigation/ProcedureManager.h"

#include "chart/store/IChart.h"
#include "navigation/DirectProcedure.h"
#include "navigation/IProcedureManagerHost.h"

bool ProcedureManager::addDirectTo(int elementIndex, bool intermediate) {
    IProcedureFactory* factory = findProcedureFactorybyType(IProcedure::DIRECT);
    IChart* chart = host ? host->getChart() : nullptr;
    // Without the element the target would be (0, 0).
    if (!factory || !chart || !chart->getChartElement(elementIndex)) return false;
    addAndRecalculate(new DirectProcedure(chart, elementIndex, factory), intermediate);
    return true;
}

bool ProcedureManager::addDirectTo(const ChartPosition& position, bool intermediate) {
    IProcedureFactory* factory = findProcedureFactorybyType(IProcedure::DIRECT);
    if (!factory) return false;
    addAndRecalculate(new DirectProcedure(position, factory), intermediate);
    return true;
}

void ProcedureManager::addAndRecalculate(IProcedure* procedure, bool intermediate) {
    if (intermediate)
        insertShortest(procedure);
    else
        addProcedureAfterCurrent(procedure);
    calculateCourseList(true, false);
}
