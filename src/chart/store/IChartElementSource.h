// Where chart elements come from: lookups by id and by area. Element
// pointers belong to the source and stay valid only within the current frame
// (the cache may be emptied by the next frame step): keep ids, not pointers.
#pragma once

#include <utility>
#include <vector>

#include "util/ChartPosition.h"

class IArea;
class IChartElement;

class IChartElementSource {
public:
    // (distance along the line from its start, distance across it), metres.
    using CorridorDistances = std::pair<double, double>;

    virtual ~IChartElementSource() = default;
    // The element with the id, or null when the id names none or its record
    // does not read.
    virtual IChartElement* getChartElement(int id) = 0;
    // The area with the index, or null.
    virtual IArea* getArea(int index) = 0;
    // Leaf area indices overlapping the box between the corners. Longitudes
    // are taken into [0, 360) and latitudes folded into [-90, 90]; a first
    // longitude larger than the second gives the box across longitude 0.
    virtual std::vector<int> getOverlappingLeafes(const ChartPosition& corner1, const ChartPosition& corner2) = 0;
};
