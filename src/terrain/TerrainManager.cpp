#include "terrain/TerrainManager.h"

#include <algorithm>
#include <cstdio>
#include <list>

#include "terrain/MMTerrainNode.h"

TerrainManager::TerrainManager(const std::string& path, TerrainTreeType type, int cacheSize, ChartLogSink log)
    // At least one tile: the data a lookup is handed must survive their own insertion.
    : treeType(type), minimumCacheCapacity(std::max(1, static_cast<int>(cacheSize * 0.45))),
      tileCache(std::max(1, cacheSize)),
      terrainPath(path), logSink(std::move(log)) {
    if (terrainPath.empty() || terrainPath.back() != '/') terrainPath += '/';
    if (treeType == WORLD_TREE) {
        int counter = 0;
        terrainTree = new MMTerrainNode(this, ChartPosition{0, 100}, ChartPosition{400, -100}, {5, 5, 2, 2, 2, 2},
                                        {5, 5, 2, 2, 2, 1}, &counter, nullptr);
    }
}

TerrainManager::~TerrainManager() {
    tileCache.clear();
    delete terrainTree;
}

ITerrainData* TerrainManager::requestCachedTerrainData(ITerrainNode* node) {
    const int id = node->getId();
    if (ITerrainData** cached = tileCache.lookup(id)) {
        if (*cached) return *cached;
    }
    ITerrainData* data = node->loadCorrespondingData(terrainPath.c_str());
    if (!data) return nullptr;
    tileCache.addElement(id, data);
    return data;
}

void TerrainManager::OnMustFreeMemory() {
    tileCache.clear();
    tileCache.setCapacity(std::max(static_cast<int>(tileCache.getCapacity() * 0.9), minimumCacheCapacity));
}

void TerrainManager::log(const std::string& line) {
    if (logSink) {
        logSink(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}
