// One area of the chart store's area tree: a node listing child area indices
// or a leaf listing element ids with three static bytes each (byte 0's low
// six bits are the element's type), so the map can pick and pre-filter
// elements without loading them. Every area covers a rectangle with
// longitudes in the tree's [0, 360] range.
#pragma once

#include <vector>

#include "util/ChartPosition.h"

class IArea {
public:
    // Background chart kinds an area can show.
    enum BgType { BG_VFR = 0, BG_IFR = 1, BG_IFRH = 2, BG_NONE = 3, BG_AUTO = 4 };

    virtual ~IArea() = default;
    virtual bool isLeaf() const = 0;

    // (west longitude, north latitude) and (east longitude, south latitude).
    ChartPosition getNWEdge() const { return {west, north}; }
    ChartPosition getSEEdge() const { return {east, south}; }
    // True when the position lies in the rectangle, edges included within
    // 1e-4 degrees; the longitude is taken a full turn either way as needed.
    bool isInside(const ChartPosition& position) const;

    double west = 0.0, south = -90.0, east = 360.0, north = 90.0;
};

class AreaNode : public IArea {
public:
    bool isLeaf() const override { return false; }
    const std::vector<int>& getChildren() const { return children; }

    std::vector<int> children; // area indices
};

class AreaLeaf : public IArea {
public:
    bool isLeaf() const override { return true; }
    const std::vector<int>& getElements() const { return elements; }
    // 3 bytes per element, in the order of getElements().
    const std::vector<char>& getStaticData() const { return staticData; }

    std::vector<int> elements; // element ids, ascending
    std::vector<char> staticData;
};
