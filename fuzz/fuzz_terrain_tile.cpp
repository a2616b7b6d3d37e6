// libFuzzer target for ".terr" terrain tiles: the input is the tile of the
// Alpine leaf. It is loaded on its own, into a grid lent from the pool and
// through the height lookup. A damaged tile must be refused whole (no grid)
// or give a complete grid, never write past a grid or free a lent one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzTerrainFolder.h"
#include "terrain/MMTerrainNode.h"

namespace {

MMTerrainNode* alpineLeaf(ITerrainNode* root) {
    return static_cast<MMTerrainNode*>(findFittingNode(root, ChartPosition{10, 47}, ChartPosition{11, 46}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzTerrainFolder folder;
    folder.write("27869.terr", data, size);
    folder.manager->OnMustFreeMemory();
    static_cast<MMTerrainNode*>(folder.manager->getTerrainTree())->resetLoadable();
    MMTerrainNode* leaf = alpineLeaf(folder.manager->getTerrainTree());

    ITerrainData* own = leaf->loadCorrespondingData(folder.path.c_str());
    const short* grid = static_cast<MMData*>(own)->data;
    long sum = 0;
    if (grid) sum += grid[0] + grid[kTerrainGridSamples - 1];
    delete own;

    MMData* pooled = loadMMDataWithCollector(leaf, folder.path.c_str());
    if (pooled->data) sum += pooled->data[kTerrainGridSamples / 2];
    returnMMGarbage(pooled);

    for (bool interpolate : {false, true})
        sum += static_cast<long>(
            folder.manager->getTerrainTree()->getHeight(ChartPosition{10.3, 46.7}, 1e9, interpolate, true));
    if (sum == 0x7fffffff) std::abort(); // keeps the reads
    return 0;
}
