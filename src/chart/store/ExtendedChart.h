// The chart store: the installed chart packages with their element cache,
// user-defined elements, background charts and texture caches, and the
// terrain manager. Not built yet: it opens no package and holds no element.
#pragma once

class Context;
class IChartElement;
class IProgressCallback;
class TerrainManager;

class ExtendedChart {
public:
    // startUp: built during the program start; progress receives the loading
    // steps; the cache sizes count elements and texture entries.
    ExtendedChart(Context* context, bool startUp, IProgressCallback* progress, int elementCacheSize,
                  int textureCacheSize);
    ExtendedChart(const ExtendedChart&) = delete;
    ExtendedChart& operator=(const ExtendedChart&) = delete;

    // The element with the id; null when there is none. The store keeps it.
    virtual IChartElement* getChartElement(int id);
    virtual ~ExtendedChart();

    // Null while no terrain manager runs.
    TerrainManager* getTerrainManager() const { return terrainManager; }
    // Empties the caches.
    void OnMustFreeMemory();

private:
    Context* context;
    int elementCacheSize;
    int textureCacheSize;
    TerrainManager* terrainManager = nullptr;
};
