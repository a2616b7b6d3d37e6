// A node of the world terrain tree: a geographic rectangle with its own
// 1201 × 1201 height grid in the tile "<id>.terr" of the terrain folder, and
// its children (a fixed split per level down to one-degree leaves).
#pragma once

#include <list>
#include <vector>

#include "terrain/AllocationCollector.h"
#include "terrain/ITerrainNode.h"
#include "terrain/MMData.h"

class TerrainManager;
namespace irr::video { class IImage; class IVideoDriver; }

class MMTerrainNode : public ITerrainNode {
public:
    // Builds the whole subtree; `idCounter` holds this node's id and is left
    // at the last id given below it.
    MMTerrainNode(TerrainManager* manager, ChartPosition nw, ChartPosition se, std::list<int> lonSplits,
                  std::list<int> latSplits, int* idCounter, MMTerrainNode* parent);
    ~MMTerrainNode() override;
    MMTerrainNode(const MMTerrainNode&) = delete;
    MMTerrainNode& operator=(const MMTerrainNode&) = delete;

    float getHeight(const ChartPosition& position, const double& density, bool interpolate,
                    bool missingAsZero) override;
    ChartPosition getNWEdge() override { return nw; }
    ChartPosition getSEEdge() override { return se; }
    int getId() override { return id; }
    ITerrainData* loadCorrespondingData(const char* path) override;
    void saveCorrespondingData(const char* path, ITerrainData* data) override;
    int getChildrenCount() override { return static_cast<int>(children.size()); }
    ITerrainNode* getChild(int index) override;
    // The terrain level update of this node's subtree (TerrainLevelUpdate).
    bool OnUpdate(const char* path, ITerrainManagerHost* progress, unsigned long systemMemory,
                  unsigned cores) override;

    // The recursive lookup on a normalised position: kTerrainVoid and
    // kTerrainNotAvailable come back as they are.
    short hlp_getHeight(const ChartPosition& position, const double& density, bool interpolate);
    // Normalises as getHeight does, without the ocean test.
    short getRawHeight(const ChartPosition& position, const double& density, bool interpolate);
    double getDensity() const { return density; }
    int countChildren() const;
    void resetLoadable();
    bool isLoadable() const { return loadable; }
    void setLoadable(bool value) { loadable = value; }
    // Children from west to east and from north to south (0 for a leaf).
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    // Loads the tile into `data` (inflating into `array` when one is lent).
    MMData* loadCorrespondingData(const char* path, MMData* data, short* array);
    // A new 1201 × 1201 picture of the node's heights for inspection, owned by
    // the caller (drop it): height / 256 in green, height % 256 in blue, black
    // below sea level, red for voids and everywhere without data.
    irr::video::IImage* calculateTestImage(irr::video::IVideoDriver* driver);
    // False when the tile could not be written whole (the caller decides).
    bool saveTile(const char* path, const MMData* data);

private:
    short sample(const short* grid, int row, int column) const { return grid[row * kTerrainGridSide + column]; }
    short answer(const ChartPosition& position, bool interpolate);

    TerrainManager* manager;
    ChartPosition nw;
    ChartPosition se;
    int id;
    double density = 0.0;
    MMTerrainNode* parent;
    int columns = 0;
    int rows = 0;
    std::vector<MMTerrainNode*> children;
    bool loadable = true;
};

// The node below `tree` whose rectangle is (nw, se) within 1e-4 degrees; never
// `tree` itself. A south-east longitude west of the north-west one is read
// one turn further east.
ITerrainNode* findFittingNode(ITerrainNode* tree, const ChartPosition& nw, const ChartPosition& se);

extern ArrayAllocationCollector<short, kTerrainGridSamples> mmDataCollector;
extern ObjectAllocationCollector<MMData> mmObjCollector;

// The node's tile in pooled objects (its grid null without a tile); give both
// back with returnMMGarbage.
MMData* loadMMDataWithCollector(MMTerrainNode* node, const char* path);
void returnMMGarbage(MMData* data);
