// Builds the four index files of a package folder from its "Elements.dat":
// record offsets, the sorted name table and the area quadtree with its leaf
// entries. Each file is written under a temporary name and renamed into
// place, so a reader never sees a half-written index.
#pragma once

#include <string>

#include "chart/store/ChartStoreSupport.h"

class ChartIndexBuilder {
public:
    // False with the reason when "Elements.dat" is missing, does not walk
    // record by record, or a file cannot be written; the old index files are
    // then left as they were.
    static bool build(const std::string& folder, ChartFactoryTable factories, std::string& reason);
};
