// The query interface of the chart store used by panels, procedures and
// dialogs.
#pragma once

#include <string>
#include <vector>

#include "chart/store/IChartElementSource.h"

class TerrainManager;

class IChart : public IChartElementSource {
public:
    // Ids of the elements whose search name starts with the text (any case),
    // ordered by name then id, each id once, at most `max`.
    virtual std::vector<int> getMatchingChartElements(const std::string& text, int max) = 0;
    // Ids of the elements whose position lies within the radius; airportsOnly
    // keeps airports, sorted orders them closest first.
    virtual std::vector<int> findChartElementsInVicinity(const ChartPosition& position, double radiusNM,
                                                         bool airportsOnly, bool sorted) = 0;
    // The data vendor whose packages are open.
    virtual std::string getCurrentVendorName() const = 0;
    // Rebuilds the index of every package folder marked dirty; without force
    // only the first call checks.
    virtual void dirtyCheckAndSync(bool force) = 0;
    // Null while no terrain manager runs.
    virtual TerrainManager* getTerrainManager() const = 0;
};
