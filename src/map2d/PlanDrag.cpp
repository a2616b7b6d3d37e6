#include "map2d/PlanDrag.h"

#include "chart/store/IChart.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"

#include <algorithm>

bool PlanDrag::begin(const std::vector<IProcedure*>& procedures, const ChartPosition& pressed, double altitude,
                     irr::core::vector2d<float> pixel, const Projection& project, float reach) {
    procedure = nullptr;
    IProcedure* nearest = nullptr;
    float best = 0.0f;
    for (IProcedure* p : procedures) {
        if (!p || p->courseList.size() < 2) continue;
        ChartPosition closest = pressed;
        double course = 0.0, height = 0.0, slope = 0.0;
        p->findClosest(pressed, altitude, closest, course, height, slope, false);
        const float pixels = float(project(closest).getDistanceFrom(pixel));
        if (!nearest || pixels < best) {
            nearest = p;
            best = pixels;
        }
    }
    if (!nearest || best > reach || !nearest->isDraggable()) return false;
    procedure = nearest;
    legStart = nearest->getStartPosition();
    finger = pressed;
    element = kNoElement;
    return true;
}

void PlanDrag::moveTo(const ChartPosition& position, int elementId) {
    finger = position;
    element = elementId;
}

void PlanDrag::release(ProcedureManager& plan, IChart* chart) {
    IProcedure* dragged = procedure;
    procedure = nullptr;
    // The plan may have let go of it meanwhile (deleted from another panel).
    const ProcedureManager::Plan& procedures = plan.getProcedures();
    if (!dragged || std::find(procedures.begin(), procedures.end(), dragged) == procedures.end()) return;
    if (element != kNoElement && chart && chart->getChartElement(element))
        dragged->dragTo(chart, element);
    else
        dragged->dragTo(finger);
    plan.calculateCourseList(true, false);
    plan.removeProceduresWithShortCourseLists(kShortestLegNM, true);
}
