// Builds the four index files of a package folder from its "Elements.dat":
// record offsets, the sorted name table and the area quadtree with its leaf
// entries. Each file is written under a temporary name and renamed into
// place, so a reader never sees a half-written index. The same quadtree
// serves the user elements, built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/store/ChartStoreSupport.h"

// An element as the area tree files it: its area-defining points (longitude
// in [0, 360), latitude clamped to [-90, 90], non-finite points dropped), its
// static bytes, and whether its points enclose an area (airspaces and ground
// surfaces), so that it is also filed into the cells wholly inside it.
struct ChartAreaItem {
    std::vector<ChartPosition> points;
    char staticData[IChartElement::kStaticDataSize];
    bool enclosesArea = false;
};

// A quadtree over [0, 360] x [-90, 90]: nodes in pre-order with each node's
// children contiguous and after it; leaves list item indices ascending.
struct ChartAreaTree {
    struct Node {
        double west, south, east, north;
        bool leaf;
        uint32_t first; // first child node, or first leaf entry
        uint32_t count;
    };
    std::vector<Node> nodes; // node 0 is the root
    std::vector<uint32_t> entries;

    // Leaf nodes overlapping the closed box (longitudes within [0, 360], west <= east).
    static void findOverlappingLeaves(const std::vector<Node>& nodes, double west, double south, double east,
                                      double north, std::vector<uint32_t>& leaves);
};

ChartAreaItem chartAreaItemOf(const IChartElement& element);
// The element's non-empty search names, upper-cased.
std::vector<std::string> chartSearchNamesOf(const IChartElement& element);
// Splits a node that more than 256 items touch in four while it is wider than
// 1/16384 of the world; an item goes into every cell one of its points lies
// in or one of its edges crosses, and an item that encloses an area also into
// every cell wholly inside it (so a view in the middle of a large airspace
// still finds it). Only touching items count for the split: a cell that many
// large areas cover is not cut any finer for them.
ChartAreaTree buildChartAreaTree(const std::vector<ChartAreaItem>& items);

// Writes the bytes under a temporary name beside the path and renames it into
// place; false (the old file untouched) when either step fails.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

class ChartIndexBuilder {
public:
    // False with the reason when "Elements.dat" is missing, does not walk
    // record by record, or a file cannot be written; the old index files are
    // then left as they were.
    static bool build(const std::string& folder, ChartFactoryTable factories, std::string& reason);
};
