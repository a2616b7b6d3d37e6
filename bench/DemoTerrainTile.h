// The demo's Innsbruck terrain leaf (N47E011) imported into a folder of its
// own, once per benchmark run, for the terrain benchmarks.
#pragma once

#include <string>

#include "support/TempDir.h"
#include "terrain/HgtImport.h"
#include "terrain/MMTerrainNode.h"
#include "terrain/TerrainManager.h"

struct DemoTile {
    DemoTile() : manager(folder.path(), TerrainManager::WORLD_TREE, 22, [](const std::string&) {}) {
        const HgtImportReport report = importHgtFiles(
            {std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/N47E011.hgt.gz"}, manager);
        ok = report.written.size() == 1;
        if (ok) leaf = static_cast<MMTerrainNode*>(findFittingNode(manager.getTerrainTree(), {11, 48}, {12, 47}));
    }
    TempDir folder;
    TerrainManager manager;
    MMTerrainNode* leaf = nullptr;
    bool ok = false;
};

inline DemoTile& demo() {
    static DemoTile tile;
    return tile;
}
