// A terrain folder with a few generated leaf tiles, the level update run over
// it, and a progress window that records what it showed and cancels on cue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TerrainFixture.h"
#include "TerrainHostFake.h"
#include "terrain/TerrainLevelUpdate.h"

// The progress window: every text it drew, and Cancel pressed at the first
// frame whose text begins with `cancelOn` (never when empty).
struct ProgressWindowFake : RecordingTerrainHost {
    std::vector<std::wstring> texts;
    std::wstring cancelOn;
    // When given, Cancel waits for this too.
    std::function<bool()> cancelWhen;
    bool cancelled = false;
    size_t framesAtCancel = 0;

    bool renderLevelUpdateProgress(const wchar_t* text, double) override {
        texts.emplace_back(text);
        if (cancelled || cancelOn.empty() || texts.back().rfind(cancelOn, 0) != 0) return false;
        if (cancelWhen && !cancelWhen()) return false;
        cancelled = true;
        framesAtCancel = texts.size();
        return true;
    }
    bool showed(const std::wstring& prefix) const {
        for (const std::wstring& t : texts)
            if (t.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// One 1201 × 1201 grid of a tile, read back from the folder (empty without one).
inline Grid readTile(TerrainHome& home, MMTerrainNode* node) {
    node->setLoadable(true);
    std::unique_ptr<ITerrainData> data(node->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
    const short* grid = static_cast<MMData*>(data.get())->data;
    return grid ? Grid(grid, grid + kTerrainGridSamples) : Grid();
}

inline short at(const Grid& grid, int row, int column) { return grid[row * kTerrainGridSide + column]; }

struct LevelUpdateHome : TerrainHome {
    // The node whose rectangle is west..east, north..south (degrees).
    MMTerrainNode* nodeAt(double west, double north, double east, double south) const {
        return static_cast<MMTerrainNode*>(
            findFittingNode(manager->getTerrainTree(), ChartPosition{west, north}, ChartPosition{east, south}));
    }
    // The one-degree leaf whose south-west corner is (lon, lat).
    MMTerrainNode* leaf(int lon, int lat) const { return nodeAt(lon, lat + 1, lon + 1, lat); }
    bool writeLeaf(int lon, int lat, const Grid& grid) const { return writeTile(leaf(lon, lat)->getId(), grid); }

    // The update with the window and hooks; memory 0 keeps it to one task of each kind.
    bool update(ProgressWindowFake& window, TerrainLevelUpdate::Hooks hooks = {}, unsigned long memory = 0,
                unsigned cores = 1) {
        running = std::make_unique<TerrainLevelUpdate>(static_cast<MMTerrainNode*>(manager->getTerrainTree()),
                                                       manager.get(), std::move(hooks));
        return running->run(manager->getTerrainPath().c_str(), &window, memory, cores);
    }
    std::string commonTi() const { return TempDir::read(dir.path("common.ti")); }

    std::unique_ptr<TerrainLevelUpdate> running;
};

inline Grid constant(short height) {
    return patterned([height](int, int) { return height; });
}
