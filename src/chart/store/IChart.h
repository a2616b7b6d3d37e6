// The query interface of the chart store used by panels, procedures and
// dialogs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chart/store/IChartElementSource.h"

class TerrainManager;

class IChart : public IChartElementSource {
public:
    // Asked with the element id and its three static bytes before the element
    // is loaded; true keeps it.
    using CorridorFilter = std::function<bool(int id, const char* staticData)>;

    // Ids of the elements whose search name starts with the text (any case),
    // ordered by name then id, each id once, at most `max`.
    virtual std::vector<int> getMatchingChartElements(const std::string& text, int max) = 0;
    // Ids of the elements whose position lies within the radius; airportsOnly
    // keeps airports, sorted orders them closest first.
    virtual std::vector<int> findChartElementsInVicinity(const ChartPosition& position, double radiusNM,
                                                         bool airportsOnly, bool sorted) = 0;
    // Adds every element the filter keeps whose position lies along the line
    // from `from` to `to` (between its ends) within half the width of it:
    // (distance along from `from`, distance across), metres, in the local
    // frame of `from`.
    virtual void findChartElementsInCartesianCorridor(std::map<int, CorridorDistances>& result,
                                                      const ChartPosition& from, const ChartPosition& to,
                                                      double widthNM, const CorridorFilter& filter) = 0;
    // The data vendor whose packages are open.
    virtual std::string getCurrentVendorName() const = 0;
    // Rebuilds the index of every package marked dirty; without force only
    // the first call checks.
    virtual void dirtyCheckAndSync(bool force) = 0;
    // Null while no terrain manager runs.
    virtual TerrainManager* getTerrainManager() const = 0;
    // Loads the background picture sets of the vendor (the ".bg" files of the
    // images folder that name it), replacing what was loaded.
    virtual void loadBackgrounds(const std::string& vendor) = 0;
    // Drops the loaded background picture sets.
    virtual void deleteBackgrounds() = 0;
};
