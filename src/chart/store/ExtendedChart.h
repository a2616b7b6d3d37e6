// The chart store: the installed chart packages of one vendor with their area
// tree and name index, and the element cache. Ids: packages in ".sci" file
// name order, each a contiguous block (id = block start + record index).
// Area 0 is the world node whose children are the package roots in order.
//
// An element pointer is valid only within the current frame: Update() (once
// per frame) empties the cache when it has grown past its size, and
// OnMustFreeMemory() empties it at once. Callers keep ids across frames.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/store/ChartStoreSupport.h"
#include "chart/store/IChart.h"

class ChartPackage;
class Context;
class IProgressCallback;
class TerrainManager;

// What the store needs from its host, so it can be built without the
// application (tests, tools).
struct ChartStoreSetup {
    std::string home; // holds "ChartData/" and "data/data.ini"
    ChartFactoryTable factories = nullptr;
    ChartLogSink log;                   // one line per refused package or unreadable record
    std::function<void()> nextStep;     // one call per loading phase
    std::function<void()> chartChanged; // a sync took in a package; ids may have moved
    int elementCacheSize = 100000;
};

class ExtendedChart : public IChart {
public:
    // startUp: built during the program start; progress receives the loading
    // steps; the cache sizes count elements and texture entries. This form
    // opens no package yet (the application does not hand the store its home).
    ExtendedChart(Context* context, bool startUp, IProgressCallback* progress, int elementCacheSize,
                  int textureCacheSize);
    // Rebuilds dirty package indexes, then opens the vendor's packages.
    explicit ExtendedChart(const ChartStoreSetup& setup);
    ExtendedChart(const ExtendedChart&) = delete;
    ExtendedChart& operator=(const ExtendedChart&) = delete;
    ~ExtendedChart() override;

    IChartElement* getChartElement(int id) override;
    IArea* getArea(int index) override;
    std::vector<int> getOverlappingLeafes(const ChartPosition& corner1, const ChartPosition& corner2) override;
    std::vector<int> getMatchingChartElements(const std::string& text, int max) override;
    std::vector<int> findChartElementsInVicinity(const ChartPosition& position, double radiusNM, bool airportsOnly,
                                                 bool sorted) override;
    std::string getCurrentVendorName() const override { return vendor; }
    void dirtyCheckAndSync(bool force) override;
    TerrainManager* getTerrainManager() const override { return terrainManager; }

    // Elements in the open packages.
    int getStaticElementCount() const;
    // User-defined elements (none are loaded yet).
    int getCustomElementCount() const { return 0; }
    // The factory of a kind 0 to 9, else null.
    IChartElementFactory* getChartElementFactory(int type) const;

    // Once per frame: empties an overfull cache.
    void Update();
    // Empties the caches.
    void OnMustFreeMemory();

private:
    struct Package;

    void log(const std::string& line) const;
    // Builds the index of every package marked dirty; true when one was taken in.
    bool rebuildDirtyIndexes();
    void openPackages();
    Package* packageOfId(int id);

    Context* context = nullptr;
    ChartStoreSetup setup;
    int textureCacheSize = 0;
    TerrainManager* terrainManager = nullptr;
    std::string vendor = "Quarven";
    bool synced = false;
    std::set<std::string> refusedFolders; // failed their index build
    std::vector<std::unique_ptr<Package>> packages;
    std::vector<std::unique_ptr<IArea>> areas;
    std::unordered_map<int, std::unique_ptr<IChartElement>> cache;
};
