// The owner of the terrain database: the world terrain tree and the cache of
// recently used tiles that the tree's height lookups read.
//
// The tile cache belongs to the thread that runs the lookups; another thread
// touches it (OnMustFreeMemory) only while that one is paused.
#pragma once

#include <string>

#include "chart/store/ChartStoreSupport.h"
#include "terrain/ITerrainNode.h"
#include "util/LRUCache.h"

class TerrainManager {
public:
    enum TerrainTreeType { WORLD_TREE = 0 };

    // `terrainPath` gets a trailing "/" when it lacks one. The cache keeps at
    // most `cacheSize` tiles, never fewer than 0.45 of it (and never none)
    // after memory pressure. Lines for the pilot's log go to `log` (standard output when
    // none is given).
    TerrainManager(const std::string& terrainPath, TerrainTreeType type, int cacheSize, ChartLogSink log = {});
    ~TerrainManager();
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    // The node's data from the cache, loaded when not cached; valid until the
    // next call or OnMustFreeMemory. Only non-null data are cached.
    ITerrainData* requestCachedTerrainData(ITerrainNode* node);
    // Drops every cached tile and shrinks the capacity by a tenth, down to the minimum.
    void OnMustFreeMemory();

    const std::string& getTerrainPath() const { return terrainPath; }
    ITerrainNode* getTerrainTree() const { return terrainTree; }
    const LRUCache<int, ITerrainData*>& getTileCache() const { return tileCache; }
    int getMinimumCacheCapacity() const { return minimumCacheCapacity; }
    void log(const std::string& line);

private:
    TerrainTreeType treeType;
    ITerrainNode* terrainTree = nullptr;
    int minimumCacheCapacity;
    LRUCache<int, ITerrainData*> tileCache;
    std::string terrainPath;
    ChartLogSink logSink;
};
