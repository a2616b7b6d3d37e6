// The airway segments that end at a place: the intercept's choice of lines
// through a navaid. Reads the chart's area tree below an area and loads only
// the elements that the leaves' static bytes mark as airway segments.
#pragma once

#include "util/ChartPosition.h"

#include <list>

class IArea;
class IChart;

// Appends the ids of the airway segments below `area` (children in order,
// elements in leaf order) with an end less than 100 m from the position,
// printing "Connected airway NAME found." for each on standard output.
// Children the chart does not give are skipped.
void appendAirwaysInVicinity(IChart* chart, IArea* area, ChartPosition position, std::list<int>& found);
