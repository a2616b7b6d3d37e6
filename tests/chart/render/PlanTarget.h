// The renderers ask the flight plan whether an element is the target: the
// tests make it one with a plan of one direct-to to the element, and none
// with an empty plan.
#pragma once

#include "navigation/DirectProcedure.h"
#include "navigation/ProcedureManager.h"

inline void setPlanTarget(ProcedureManager* plan, int elementId, bool target) {
    plan->deleteAllProcedures();
    // Without a chart the direct-to keeps the element's index alone, which is what the renderers compare.
    if (target)
        plan->addProcedure(new DirectProcedure(nullptr, elementId, plan->findProcedureFactorybyType(IProcedure::DIRECT)));
}
