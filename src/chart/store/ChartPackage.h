// One opened chart package folder: its index files held in memory after
// every count, offset and reference in them was checked, and its
// "Elements.dat" read record by record on demand. Indices here are the
// package's own (record index, node index); the store maps them to ids.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/store/ChartIndexBuilder.h"
#include "chart/store/ChartStoreSupport.h"

class ChartPackage {
public:
    using Node = ChartAreaTree::Node;

    // The package, or null with the reason when a file is missing, cut off or
    // inconsistent; nothing outside the checked files is ever read.
    static std::unique_ptr<ChartPackage> open(const std::string& folder, std::string& reason);

    uint32_t getElementCount() const { return elementCount; }
    // The record read through the factories; null (reason set) when its type
    // has no factory or its fields run past its end.
    std::unique_ptr<IChartElement> readElement(uint32_t record, ChartFactoryTable factories, std::string& reason);

    const std::vector<Node>& getNodes() const { return nodes; } // node 0 is the root
    uint32_t getEntryRecord(uint32_t entry) const;
    const char* getEntryStaticData(uint32_t entry) const;

    // Leaf nodes overlapping the closed box (longitudes within [0, 360], west <= east).
    void findOverlappingLeaves(double west, double south, double east, double north,
                               std::vector<uint32_t>& leaves) const;
    // (name, record) pairs whose name starts with the upper-cased prefix, in
    // name then record order, each record once (under its first name), at
    // most `max`. The names are views into the package.
    void findNames(const std::string& upperPrefix, size_t max,
                   std::vector<std::pair<std::string_view, uint32_t>>& found) const;

private:
    ChartPackage() = default;
    bool load(const std::string& folder, std::string& reason);
    std::string_view nameAt(uint64_t i) const; // a view into `names`
    uint32_t nameRecord(uint64_t i) const;

    std::ifstream elements;
    uint64_t elementsSize = 0;
    uint32_t elementCount = 0;
    std::vector<uint64_t> offsets;
    std::string names; // Names.dat as read
    uint64_t nameCount = 0;
    std::vector<Node> nodes;
    std::string entries; // AreaLeafes.dat as read
    uint64_t entryCount = 0;
};
