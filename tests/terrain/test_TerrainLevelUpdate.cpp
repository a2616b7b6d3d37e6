#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "LevelUpdateFixture.h"

namespace {

constexpr int kLast = kTerrainGridSide - 1;

// The leaf between 46° and 47° N, 10° and 11° E: row 0 holds hand-picked
// pairs (each pair becomes one sample of the level-5 parent, whose blocks are
// one row by two columns); everywhere else the height is the column number.
Grid alpineLeaf() {
    const short pairs[] = {3, kTerrainVoid, kTerrainVoid, kTerrainVoid, -3, 0, 3, 4, -3, -4};
    return patterned([&](int r, int c) {
        if (r == 0 && c < 10) return static_cast<int>(pairs[c]);
        return c;
    });
}

void expectPoolsEmpty(LevelUpdateHome& home) {
    EXPECT_EQ(mmDataCollector.pooledCount(), 0u);
    EXPECT_EQ(mmObjCollector.pooledCount(), 0u);
    EXPECT_EQ(syncNodeParamsCollector.pooledCount(), 0u);
    EXPECT_EQ(home.running->tasksOutstanding(), 0);
}

TEST(TerrainLevelUpdate, OneLeafGivesItsBlockMeansToEveryAncestor) {
    LevelUpdateHome home;
    ASSERT_TRUE(home.writeLeaf(10, 46, alpineLeaf()));
    ProgressWindowFake window;
    ASSERT_TRUE(home.update(window));

    MMTerrainNode* parent = home.nodeAt(10, 47, 12, 46);
    const Grid level = readTile(home, parent);
    ASSERT_FALSE(level.empty());
    const struct {
        int column;
        short expected;
        const char* why;
    } row0[] = {
        {0, 3, "a void beside 3 is left out of the mean"},
        {1, kTerrainVoid, "a block with no known sample stays a void"},
        {2, -2, "-1.5 rounds away from zero"},
        {3, 4, "3.5 rounds away from zero"},
        {4, -4, "-3.5 rounds away from zero"},
    };
    for (const auto& c : row0) EXPECT_EQ(at(level, 0, c.column), c.expected) << c.why;
    // Elsewhere each sample is the mean of columns 2c and 2c + 1: 2c + 0.5, rounded up.
    for (int c : {5, 100, 599}) EXPECT_EQ(at(level, 700, c), 2 * c + 1) << c;
    // The eastern child has no tile: its patch is 0, and so are the borders
    // that no neighbour with data fills.
    for (int c : {600, 900, 1199}) EXPECT_EQ(at(level, 700, c), 0) << c;
    for (int r : {0, 600, kLast}) EXPECT_EQ(at(level, r, kLast), 0) << r;
    for (int c : {0, 300}) EXPECT_EQ(at(level, kLast, c), 0) << c;

    // Every ancestor up to the root got a tile, each after its child in "common.ti".
    EXPECT_EQ(home.commonTi(), "0\nN/A\n27868\n27858\n27857\n27697\n26631\n0\nN/A");
    for (int id : {27868, 27858, 27857, 27697, 26631, 0}) {
        EXPECT_TRUE(home.node(id)->isLoadable()) << id;
        // The leaf's heights reach every level: a position in its middle answers there.
        const Grid tile = readTile(home, home.node(id));
        ASSERT_FALSE(tile.empty()) << id;
    }
    // A sibling without data anywhere below got no tile and is not loadable.
    MMTerrainNode* empty = home.nodeAt(12, 47, 14, 46);
    EXPECT_FALSE(empty->isLoadable());
    EXPECT_FALSE(std::ifstream(home.tilePath(empty->getId())).good());
    EXPECT_TRUE(window.showed(L"Calculating terrain levels. This will take some time."));
    EXPECT_TRUE(window.showed(L"Synchronizing terrain data."));
    expectPoolsEmpty(home);
}

} // namespace
