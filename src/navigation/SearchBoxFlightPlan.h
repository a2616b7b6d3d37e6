// The flight plan side of the location search: the current procedure's
// target as the search's element, the offers of every procedure factory for
// the chosen element (the IndicatedProcedure of each listed row is kept
// here, row for row, since the search box lies below the flight plan), the
// preview of the selected offer, and the direct-to and intermediate buttons.
#pragma once

#include "chart/store/SearchBoxHandler.h"

#include <functional>

class ProcedureManager;

// Fills the flight plan operations of the host from the plan the function
// gives when asked (null: no plan yet; nothing is offered or added).
void connectFlightPlan(SearchBoxHandler::Host& host, std::function<ProcedureManager*()> plan);
