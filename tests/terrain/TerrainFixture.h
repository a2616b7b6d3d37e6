// A terrain folder of its own with a manager over it, and the small helpers
// the terrain tests share: finding a node by id, writing patterned tiles,
// asking heights.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "terrain/MMTerrainNode.h"
#include "terrain/TerrainManager.h"

using Grid = std::vector<short>;

// A grid with height f(row, column) at every sample.
inline Grid patterned(const std::function<int(int, int)>& f) {
    Grid grid(kTerrainGridSamples);
    for (int r = 0; r < kTerrainGridSide; ++r)
        for (int c = 0; c < kTerrainGridSide; ++c) grid[r * kTerrainGridSide + c] = static_cast<short>(f(r, c));
    return grid;
}

// The node of an id, found by descending the tree.
inline MMTerrainNode* nodeById(ITerrainNode* root, int id) {
    ITerrainNode* node = root;
    while (node && node->getId() != id) {
        ITerrainNode* next = nullptr;
        for (int k = 0; k < node->getChildrenCount(); ++k)
            if (node->getChild(k)->getId() <= id) next = node->getChild(k);
        node = next;
    }
    return static_cast<MMTerrainNode*>(node);
}

constexpr double kFinest = std::numeric_limits<double>::max();

// The child of `node` whose rectangle holds the position (west and north edges inclusive); null at a leaf.
inline ITerrainNode* childContaining(ITerrainNode* node, const ChartPosition& p) {
    ITerrainNode* below = nullptr;
    for (int k = 0; k < node->getChildrenCount(); ++k) {
        ITerrainNode* child = node->getChild(k);
        if (child->getNWEdge().longitude <= p.longitude && p.longitude < child->getSEEdge().longitude &&
            child->getSEEdge().latitude <= p.latitude && p.latitude < child->getNWEdge().latitude)
            below = child;
    }
    return below;
}

// Writes a level tile of `height` into the store's folder for every node from
// the root down to the leaf under the position, so that a lookup of any
// density there finds it. False when a tile could not be written.
inline bool writeLevelTilesDownTo(TerrainManager& store, const ChartPosition& p, short height) {
    for (ITerrainNode* node = store.getTerrainTree(); node;) {
        MMData data(new short[kTerrainGridSamples]);
        std::fill(data.data, data.data + kTerrainGridSamples, height);
        if (!static_cast<MMTerrainNode*>(node)->saveTile(store.getTerrainPath().c_str(), &data)) return false;
        node = childContaining(node, p);
    }
    return true;
}

struct TerrainHome {
    explicit TerrainHome(int cacheSize = 22)
        : manager(std::make_unique<TerrainManager>(dir.path(), TerrainManager::WORLD_TREE, cacheSize,
                                                   [this](const std::string& line) { logLines.push_back(line); })) {}

    MMTerrainNode* node(int id) const { return nodeById(manager->getTerrainTree(), id); }
    std::string tilePath(int id) const { return dir.path(std::to_string(id) + ".terr"); }
    bool writeTile(int id, const Grid& grid) const {
        MMData data(new short[kTerrainGridSamples]);
        std::copy(grid.begin(), grid.end(), data.data);
        return node(id)->saveTile(manager->getTerrainPath().c_str(), &data);
    }
    float height(double lon, double lat, double density = kFinest, bool interpolate = true,
                 bool missingAsZero = false) const {
        return manager->getTerrainTree()->getHeight(ChartPosition{lon, lat}, density, interpolate, missingAsZero);
    }

    TempDir dir;
    std::vector<std::string> logLines;
    std::unique_ptr<TerrainManager> manager;
};
