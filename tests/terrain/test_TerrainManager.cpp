#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TerrainFixture.h"

namespace {

// A node that counts its loads and hands out data that note their deletion.
struct Deletions {
    std::vector<int> ids;
};
struct NotedData : ITerrainData {
    NotedData(Deletions& d, int id) : deletions(d), id(id) {}
    ~NotedData() override { deletions.ids.push_back(id); }
    Deletions& deletions;
    int id;
};
struct FakeNode : ITerrainNode {
    FakeNode(int id, Deletions& d, bool hasData = true) : id(id), deletions(d), hasData(hasData) {}
    float getHeight(const ChartPosition&, const double&, bool, bool) override { return 0; }
    ChartPosition getNWEdge() override { return {}; }
    ChartPosition getSEEdge() override { return {}; }
    int getId() override { return id; }
    ITerrainData* loadCorrespondingData(const char*) override {
        ++loads;
        return hasData ? new NotedData(deletions, id) : nullptr;
    }
    void saveCorrespondingData(const char*, ITerrainData*) override {}
    int getChildrenCount() override { return 0; }
    ITerrainNode* getChild(int) override { return nullptr; }
    int id;
    Deletions& deletions;
    bool hasData;
    int loads = 0;
};

std::vector<int> cachedIds(const TerrainManager& m) {
    return std::vector<int>(m.getTileCache().order().begin(), m.getTileCache().order().end());
}

TEST(TerrainManager, TileCacheKeepsTheMostRecentlyUsed) {
    Deletions deleted;
    TerrainHome home(3);
    TerrainManager& m = *home.manager;
    std::vector<FakeNode> nodes;
    for (int id : {10, 11, 12, 13}) nodes.emplace_back(id, deleted);

    ITerrainData* first = m.requestCachedTerrainData(&nodes[0]);
    m.requestCachedTerrainData(&nodes[1]);
    m.requestCachedTerrainData(&nodes[2]);
    EXPECT_EQ(cachedIds(m), (std::vector<int>{10, 11, 12}));
    // A hit loads nothing and makes the tile the most recently used.
    EXPECT_EQ(m.requestCachedTerrainData(&nodes[0]), first);
    EXPECT_EQ(nodes[0].loads, 1);
    EXPECT_EQ(cachedIds(m), (std::vector<int>{11, 12, 10}));
    // A fourth tile evicts (and deletes) the least recently used.
    m.requestCachedTerrainData(&nodes[3]);
    EXPECT_EQ(cachedIds(m), (std::vector<int>{12, 10, 13}));
    EXPECT_EQ(deleted.ids, std::vector<int>{11});
    // The evicted one loads again.
    m.requestCachedTerrainData(&nodes[1]);
    EXPECT_EQ(nodes[1].loads, 2);
    EXPECT_EQ(deleted.ids, (std::vector<int>{11, 12}));

    // Null data are never cached: every request loads.
    FakeNode empty(20, deleted, false);
    EXPECT_EQ(m.requestCachedTerrainData(&empty), nullptr);
    EXPECT_EQ(m.requestCachedTerrainData(&empty), nullptr);
    EXPECT_EQ(empty.loads, 2);
    EXPECT_EQ(cachedIds(m), (std::vector<int>{10, 13, 11}));
    home.manager.reset();
    EXPECT_EQ(deleted.ids.size(), 5u); // the destructor deleted the three cached tiles
}

TEST(TerrainManager, MemoryPressureEmptiesTheCacheAndShrinksItToTheMinimum) {
    Deletions deleted;
    TerrainHome home(22);
    TerrainManager& m = *home.manager;
    EXPECT_EQ(m.getMinimumCacheCapacity(), 9);
    std::vector<FakeNode> nodes;
    for (int id = 0; id < 30; ++id) nodes.emplace_back(id, deleted);
    std::vector<int> capacities;
    for (int round = 0; round < 7; ++round) {
        for (FakeNode& n : nodes) m.requestCachedTerrainData(&n);
        EXPECT_EQ(m.getTileCache().size(), m.getTileCache().getCapacity());
        m.OnMustFreeMemory();
        EXPECT_EQ(m.getTileCache().size(), 0);
        capacities.push_back(m.getTileCache().getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{19, 17, 15, 13, 11, 9, 9}));
    // Every tile loaded was deleted once: on eviction or by the memory pressure.
    int loads = 0;
    for (const FakeNode& n : nodes) loads += n.loads;
    EXPECT_EQ(static_cast<int>(deleted.ids.size()), loads);
}

TEST(TerrainManager, SmallCachesNeverShrinkToNothing) {
    // A cache of none would delete the tile it has just handed out: the lookup would read freed memory.
    for (int size : {0, 1, 2, 3}) {
        TerrainHome home(size);
        ASSERT_TRUE(home.writeTile(27869, patterned([](int r, int c) { return r + c; })));
        for (int round = 0; round < 4; ++round) {
            home.manager->OnMustFreeMemory();
            EXPECT_GE(home.manager->getTileCache().getCapacity(), 1) << size;
            EXPECT_EQ(home.height(10.5, 46.5, kFinest, false), 1200) << size;
        }
    }
}

TEST(TerrainManager, RealTilesThroughTheCache) {
    TerrainHome home(2);
    ASSERT_TRUE(home.writeTile(27869, patterned([](int r, int c) { return r + c; })));
    ASSERT_TRUE(home.writeTile(27863, patterned([](int, int) { return 77; })));
    EXPECT_EQ(home.height(10.5, 46.5, kFinest, false), 1200);
    EXPECT_EQ(home.height(10.5, 47.5, kFinest, false), 77);
    // The leaf without a tile asks its parents, which have none: their empty data are cached too.
    EXPECT_TRUE(std::isinf(home.height(11.5, 46.5)));
    EXPECT_LE(home.manager->getTileCache().size(), 2);
    // Reloaded after eviction.
    EXPECT_EQ(home.height(10.5, 46.5, kFinest, false), 1200);
    // The path gets its trailing slash.
    EXPECT_EQ(home.manager->getTerrainPath(), home.dir.path() + "/");
}

} // namespace
