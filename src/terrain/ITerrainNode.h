// The terrain tree as the rest of the program sees it: nodes that cover a
// geographic rectangle and answer heights, and the data one node loads.
#pragma once

#include "util/ChartPosition.h"

class ITerrainManagerHost;

// One node's loaded data (the only kind is MMData).
class ITerrainData {
public:
    virtual ~ITerrainData() = default;
};

class ITerrainNode {
public:
    virtual ~ITerrainNode() = default;
    // Metres above sea level at the position, from the first node below whose
    // density reaches `density` (samples per km²). +infinity where nothing is
    // known, unless `missingAsZero`.
    virtual float getHeight(const ChartPosition& position, const double& density, bool interpolate,
                            bool missingAsZero) = 0;
    virtual ChartPosition getNWEdge() = 0;
    virtual ChartPosition getSEEdge() = 0;
    virtual int getId() = 0;
    // New data owned by the caller, never null (its grid is null without a tile).
    virtual ITerrainData* loadCorrespondingData(const char* path) = 0;
    virtual void saveCorrespondingData(const char* path, ITerrainData* data) = 0;
    virtual int getChildrenCount() = 0;
    virtual ITerrainNode* getChild(int index) = 0;
    // The terrain level update of the tree below this node over the terrain
    // folder, behind the host's progress window: true when it ran to its end.
    virtual bool OnUpdate(const char* path, ITerrainManagerHost* progress, unsigned long systemMemory,
                          unsigned cores) {
        (void)path, (void)progress, (void)systemMemory, (void)cores;
        return false;
    }
};
