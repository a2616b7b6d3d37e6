// The level update over the demo's five real Alpine tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "LevelUpdateFixture.h"
#include "terrain/HgtImport.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_TerrainLevelUpdateDemo {

namespace {

constexpr int kLast = kTerrainGridSide - 1;

struct DemoHome : LevelUpdateHome {
    DemoHome() {
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/";
        std::vector<std::string> files;
        for (const char* t : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"})
            files.push_back(demo + t + ".hgt.gz");
        imported = importHgtFiles(files, *manager).refused.empty();
    }
    bool imported = false;
};

// Leaf N47E010 (complete data) against every level above it: each coarse sample
// is the mean of the leaf samples of the block it covers, within the rounding
// of one half metre per level.
TEST(TerrainLevelUpdateDemo, EveryLevelAgreesWithTheLeafAverages) {
    DemoHome home;
    ASSERT_TRUE(home.imported);
    ProgressWindowFake window;
    ASSERT_TRUE(home.update(window, {}, 4ul << 30, 4));
    MMTerrainNode* leaf = home.leaf(10, 47);
    const Grid leafGrid = readTile(home, leaf);
    ASSERT_FALSE(leafGrid.empty());

    const ChartPosition positions[] = {{10.5, 47.5}, {10.2, 47.8}, {10.9, 47.1}, {10.98, 47.42}};
    for (const ChartPosition& p : positions) {
        int levels = 0;
        for (ITerrainNode* n = home.manager->getTerrainTree(); n && n->getChildrenCount() > 0; ++levels) {
            auto* node = static_cast<MMTerrainNode*>(n);
            const ChartPosition nw = node->getNWEdge(), se = node->getSEEdge();
            const double dLat = (nw.latitude - se.latitude) / kLast, dLon = (se.longitude - nw.longitude) / kLast;
            const int r = static_cast<int>((nw.latitude - p.latitude) / dLat);
            const int c = static_cast<int>((p.longitude - nw.longitude) / dLon);
            // The block in the leaf's samples (3 arc-seconds, row 0 at 48° N).
            const int rows = static_cast<int>(std::lround(dLat * kLast)), cols = static_cast<int>(std::lround(dLon * kLast));
            const int r0 = static_cast<int>(std::lround((48.0 - (nw.latitude - r * dLat)) * kLast));
            const int c0 = static_cast<int>(std::lround((nw.longitude + c * dLon - 10.0) * kLast));
            ASSERT_TRUE(r0 >= 0 && c0 >= 0 && r0 + rows <= kLast && c0 + cols <= kLast) << node->getId();
            double sum = 0;
            for (int y = r0; y < r0 + rows; ++y)
                for (int x = c0; x < c0 + cols; ++x) sum += at(leafGrid, y, x);
            const Grid tile = readTile(home, node);
            ASSERT_FALSE(tile.empty()) << node->getId();
            EXPECT_NEAR(at(tile, r, c), sum / (rows * cols), 3.0)
                << "node " << node->getId() << " at " << p.longitude << ", " << p.latitude;
            n = childContaining(node, p);
        }
        EXPECT_EQ(levels, 6);
    }

    // The coarse lookups that the wide mesh and the warnings use: at every
    // level's density, no position inside the five tiles reads 0 m (a void
    // or a missing tile never becomes sea level).
    TerrainManager fresh(home.dir.path(), TerrainManager::WORLD_TREE, 22);
    int zeros = 0, asked = 0;
    for (double density : {0.06, 1.0, 5.0, 20.0, 80.0, 200.0}) {
        for (double lon = 10.05; lon < 12.0; lon += 0.1) {
            for (double lat = 46.05; lat < 48.0; lat += 0.1) {
                if (lon >= 12.0 && lat < 47.0) continue; // no tile N46E012
                const float h = fresh.getTerrainTree()->getHeight(ChartPosition{lon, lat}, density, true, false);
                ++asked;
                if (h == 0.0f && zeros++ < 10) ADD_FAILURE() << lon << " " << lat << " density " << density;
            }
        }
    }
    EXPECT_GT(asked, 2000);
    EXPECT_EQ(zeros, 0);
}

// The data's own seam: N46E010 and N47E010 disagree along 47° N (their README
// reports up to 339 m at one sample); the levels above them agree there.
TEST(TerrainLevelUpdateDemo, TheEdgeAt47NorthAgreesAfterTheSync) {
    DemoHome home;
    ASSERT_TRUE(home.imported);
    const Grid north = readTile(home, home.leaf(10, 47)), south = readTile(home, home.leaf(10, 46));
    int leafGap = 0;
    for (int c = 0; c <= kLast; ++c) leafGap = std::max(leafGap, std::abs(at(north, kLast, c) - at(south, 0, c)));
    EXPECT_EQ(leafGap, 339) << "the fixture's fault";

    ProgressWindowFake window;
    ASSERT_TRUE(home.update(window, {}, 4ul << 30, 4));
    const Grid above = readTile(home, home.nodeAt(10, 48, 12, 47)), below = readTile(home, home.nodeAt(10, 47, 12, 46));
    int gap = 0;
    for (int c = 0; c < kLast; ++c) gap = std::max(gap, std::abs(at(above, kLast, c) - at(below, 0, c)));
    EXPECT_EQ(gap, 0);
    EXPECT_EQ(at(above, kLast, kLast), 0) << "no tile south-east of 10-12 E, 47-48 N";
}

} // namespace

}  // namespace test_TerrainLevelUpdateDemo
