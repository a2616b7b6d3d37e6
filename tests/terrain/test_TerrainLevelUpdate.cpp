#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "LevelUpdateFixture.h"
#include "util/IniFile.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_TerrainLevelUpdate {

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
    // An index left from an older run, longer than the new one: replaced whole.
    std::ofstream(home.dir.path("common.ti")) << "0\nN/A\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\nN/A";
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
    // The eastern child (land) has no tile: its patch is unknown, not 0 m;
    // the borders that no neighbour with data fills stay 0.
    for (int c : {600, 900, 1199}) EXPECT_EQ(at(level, 700, c), kTerrainVoid) << c;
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
    // In the root, a child without data over land is unknown, one over the sea 0 m.
    const Grid world = readTile(home, home.node(0));
    EXPECT_EQ(at(world, 300, 300), kTerrainVoid) << "80-160 E, 60-20 N";
    EXPECT_EQ(at(world, 1100, 100), 0) << "south of 60 S";
    // A sibling without data anywhere below got no tile and is not loadable.
    MMTerrainNode* empty = home.nodeAt(12, 47, 14, 46);
    EXPECT_FALSE(empty->isLoadable());
    EXPECT_FALSE(std::ifstream(home.tilePath(empty->getId())).good());
    EXPECT_TRUE(window.showed(L"Calculating terrain levels. This will take some time."));
    EXPECT_TRUE(window.showed(L"Synchronizing terrain data."));
    expectPoolsEmpty(home);
}

// Leaves with one height each: three Alpine ones around 10°-12° E, 46°-47° N
// whose level-5 parents meet east/west, north/south and at a corner, and two
// on either side of longitude 0/360.
struct NeighbourHome : LevelUpdateHome {
    NeighbourHome() {
        EXPECT_TRUE(writeLeaf(10, 46, constant(1000)));
        EXPECT_TRUE(writeLeaf(10, 47, constant(2000)));
        EXPECT_TRUE(writeLeaf(12, 46, constant(3000)));
        EXPECT_TRUE(writeLeaf(0, 46, constant(500)));
        EXPECT_TRUE(writeLeaf(359, 46, constant(700)));
    }
    // The level-5 nodes (2° x 1°): A north of B, C east of B.
    MMTerrainNode* a() const { return nodeAt(10, 48, 12, 47); }
    MMTerrainNode* b() const { return nodeAt(10, 47, 12, 46); }
    MMTerrainNode* c() const { return nodeAt(12, 47, 14, 46); }
    // The level-3 node that ends at 360° and its counterpart at 0°.
    MMTerrainNode* beforeSeam() const { return nodeAt(352, 48, 360, 44); }
    MMTerrainNode* afterSeam() const { return nodeAt(0, 48, 8, 44); }
};

// Rows 0 to 1199 of column `column` of `west` against column 0 of `east`.
void expectColumnFrom(const Grid& west, int column, const Grid& east, const char* what) {
    int differing = 0;
    for (int r = 0; r < kLast; ++r) differing += at(west, r, column) != at(east, r, 0);
    EXPECT_EQ(differing, 0) << what;
}

TEST(TerrainLevelUpdate, NeighboursMeetWithoutStepsAfterTheSync) {
    NeighbourHome home;
    ProgressWindowFake window;
    ASSERT_TRUE(home.update(window));
    const Grid a = readTile(home, home.a()), b = readTile(home, home.b()), c = readTile(home, home.c());
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());

    // East/west: B's column 1200 is C's column 0.
    expectColumnFrom(b, kLast, c, "B's east column");
    EXPECT_EQ(at(b, 600, kLast), 3000);
    // North/south: A's row 1200 is B's row 0 (the western half has data).
    for (int col : {0, 599, 600, 1199}) EXPECT_EQ(at(a, kLast, col), at(b, 0, col)) << col;
    EXPECT_EQ(at(a, kLast, 300), 1000);
    // The corner: A's south-east sample is C's first one.
    EXPECT_EQ(at(a, kLast, kLast), 3000);
    // Neighbours without a tile leave the border at 0.
    EXPECT_EQ(at(a, 300, kLast), 0) << "A's east neighbour has no data";
    EXPECT_EQ(at(b, kLast, 300), 0) << "B's south neighbour has no data";
    EXPECT_EQ(at(b, kLast, kLast), 0) << "B's south-east neighbour has no data";
    EXPECT_EQ(at(c, 300, kLast), 0) << "C's east neighbour has no data";
    // The same holds on coarser levels: the level-4 parents of B and C.
    const Grid west4 = readTile(home, home.nodeAt(8, 48, 12, 46)), east4 = readTile(home, home.nodeAt(12, 48, 16, 46));
    expectColumnFrom(west4, kLast, east4, "level 4");
    EXPECT_EQ(at(west4, 900, kLast), 3000);

    // The seam at 0/360: the level-3 node ending at 360° takes the column of
    // the node at 0° (500 m along 46°-47° N) ...
    const Grid before = readTile(home, home.beforeSeam()), after = readTile(home, home.afterSeam());
    ASSERT_FALSE(before.empty() || after.empty());
    expectColumnFrom(before, kLast, after, "352-360 against 0-8");
    EXPECT_EQ(at(before, 450, kLast), 500);
    EXPECT_EQ(at(before, 450, kLast - 1), 700) << "its own data stay west of the seam";
    // ... the level-1 node from 320° to 400° its columns 600 and 601 ...
    const Grid wide = readTile(home, home.nodeAt(320, 60, 400, 20)), zero = readTile(home, home.nodeAt(0, 60, 80, 20));
    expectColumnFrom(wide, 600, zero, "level 1, column 600");
    expectColumnFrom(wide, 601, zero, "level 1, column 601");
    EXPECT_EQ(at(wide, 405, 600), 500);
    // ... and the root its columns 1080 and 1081 from its own column 0.
    const Grid world = readTile(home, home.node(0));
    expectColumnFrom(world, 1080, world, "root, column 1080");
    expectColumnFrom(world, 1081, world, "root, column 1081");
    EXPECT_EQ(at(world, 321, 1080), 500);
    expectPoolsEmpty(home);
}

// Cancel at each phase: the update says so, nothing after the cancel is
// written, the window is not drawn again, and no task or pooled item is left.
TEST(TerrainLevelUpdate, CancelAtEachPhaseLeavesNothingHalfDone) {
    const struct {
        const char* name;
        TerrainLevelUpdate::Phase phase;
        const wchar_t* cancelOn;
    } cases[] = {
        {"level calculation", TerrainLevelUpdate::LEVELS, L"Calculating terrain levels."},
        {"synchronisation", TerrainLevelUpdate::SYNC, L"Synchronizing terrain data."},
        {"seam", TerrainLevelUpdate::SEAM, L"Finalizing terrain data..."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NeighbourHome home;
        ProgressWindowFake window;
        window.cancelOn = k.cancelOn;
        // The pilot cancels while a load in the phase is held, and the load goes
        // on once the tasks have been told to stop.
        MMTerrainNode* held = k.phase == TerrainLevelUpdate::LEVELS ? home.leaf(12, 46) : home.b();
        std::atomic<bool> holding{k.phase == TerrainLevelUpdate::SEAM};
        window.cancelWhen = [&] { return holding.load(); };
        TerrainLevelUpdate::Hooks hooks;
        hooks.beforeLoad = [&](TerrainLevelUpdate::Phase phase, MMTerrainNode* node) {
            if (phase != k.phase || node != held || phase == TerrainLevelUpdate::SEAM) return;
            holding = true;
            while (!home.running->tasksToldToStop()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        EXPECT_FALSE(home.update(window, hooks));
        ASSERT_TRUE(window.cancelled);
        EXPECT_EQ(window.texts.size(), window.framesAtCancel) << "no frame after the cancel";
        EXPECT_EQ(window.texts.back().rfind(k.cancelOn, 0), 0u);
        const Grid b = readTile(home, home.b()), before = readTile(home, home.beforeSeam());
        const Grid world = readTile(home, home.node(0));
        if (k.phase == TerrainLevelUpdate::LEVELS) {
            // Written before the cancel: the families of the first three leaves, in
            // that order; none of the ancestors of the leaf that was being read.
            const std::string expected = "0\nN/A\n" + std::to_string(home.nodeAt(0, 47, 2, 46)->getId()) + "\n" +
                                         std::to_string(home.nodeAt(0, 48, 4, 46)->getId()) + "\n" +
                                         std::to_string(home.afterSeam()->getId()) + "\n" +
                                         std::to_string(home.a()->getId()) + "\n" +
                                         std::to_string(home.b()->getId()) + "\n" +
                                         std::to_string(home.nodeAt(8, 48, 12, 46)->getId()) + "\nN/A";
            EXPECT_EQ(home.commonTi(), expected);
            for (MMTerrainNode* n : {home.c(), home.nodeAt(12, 48, 16, 46), home.node(0)})
                EXPECT_FALSE(std::ifstream(home.tilePath(n->getId())).good()) << n->getId();
            ASSERT_FALSE(b.empty());
            EXPECT_EQ(at(b, 600, kLast), 0) << "no border synchronised";
        } else {
            EXPECT_EQ(home.commonTi().substr(home.commonTi().size() - 6), "\n0\nN/A") << "every level was written";
            ASSERT_FALSE(b.empty() || before.empty() || world.empty());
            EXPECT_EQ(at(before, 450, kLast), 0) << "the seam at 352-360 is not closed";
            if (k.phase == TerrainLevelUpdate::SYNC) {
                EXPECT_EQ(at(b, 600, kLast), 0) << "the held node's border is not written";
                EXPECT_EQ(at(world, 321, 1080), 0) << "no seam at all";
            } else {
                EXPECT_EQ(at(b, 600, kLast), 3000) << "the synchronisation was complete";
                EXPECT_EQ(at(world, 321, 1080), 500) << "the root's seam came before the cancel";
            }
        }
        expectPoolsEmpty(home);
    }
}

TEST(TerrainLevelUpdate, BudgetFollowsMemoryAndCoresAndNeverFallsBelowOneTask) {
    const unsigned long GiB = 1ul << 30;
    const struct {
        unsigned long memory;
        unsigned cores;
        unsigned usable;
        int sync, levels;
    } cases[] = {
        {4 * GiB, 4, 8, 8, 8},          {4 * GiB, 16, 16, 16, 15},  {GiB, 16, 16, 16, 2},
        {GiB, 1, 2, 2, 2},              {2 * GiB, 3, 6, 6, 6},      {536870912, 3, 6, 6, 1},
        {464285719, 8, 8, 1, 1},        {0, 0, 2, 1, 1},            {64 * GiB, 7, 8, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.memory) + " bytes, " + std::to_string(c.cores) + " cores");
        const TerrainLevelUpdate::Budget budget = TerrainLevelUpdate::budgetFor(c.memory, c.cores);
        EXPECT_EQ(budget.usableCores, c.usable);
        EXPECT_EQ(budget.maxSyncThreadCount, c.sync);
        EXPECT_EQ(budget.maxThreadCount, c.levels);
    }
    // The log carries the budget an update used.
    for (const auto& c : {cases[1], cases[7]}) {
        LevelUpdateHome home;
        ProgressWindowFake window;
        ASSERT_TRUE(home.update(window, {}, c.memory, c.cores));
        const std::vector<std::string> lines(home.logLines.begin(), home.logLines.begin() + 2);
        EXPECT_EQ(lines, (std::vector<std::string>{"cpuMaxThreads: " + std::to_string(c.usable) +
                                                       " maxSyncThreadCount: " + std::to_string(c.sync) +
                                                       " maxThreadCount: " + std::to_string(c.levels),
                                                   "systemMemory: " + std::to_string(c.memory) +
                                                       " cpuCoreCount: " + std::to_string(c.cores)}));
    }
}

// Every tile written by an update, by id.
std::vector<std::pair<int, Grid>> writtenTiles(LevelUpdateHome& home) {
    std::vector<std::pair<int, Grid>> tiles;
    std::istringstream lines(home.commonTi());
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line != "N/A") {
        const int id = std::stoi(line);
        tiles.emplace_back(id, readTile(home, home.node(id)));
    }
    std::sort(tiles.begin(), tiles.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return tiles;
}

TEST(TerrainLevelUpdate, ManyThreadsOrAPoolThatTakesNoTaskGiveTheSameTiles) {
    NeighbourHome alone;
    ProgressWindowFake window;
    ASSERT_TRUE(alone.update(window));
    const auto expected = writtenTiles(alone);
    ASSERT_EQ(expected.size(), 17u) << "6 above the leaf at 0°, 6 of the Alpine ones, 5 up to 320°-400°";

    NeighbourHome threaded;
    ASSERT_TRUE(threaded.update(window, {}, 4ul << 30, 8));
    EXPECT_TRUE(writtenTiles(threaded) == expected);
    expectPoolsEmpty(threaded);

    NeighbourHome refused;
    std::atomic<int> offered{0};
    TerrainLevelUpdate::Hooks hooks;
    hooks.startTask = [&](ThreadFunction, void*) {
        ++offered;
        return false;
    };
    ASSERT_TRUE(refused.update(window, hooks, 4ul << 30, 8));
    EXPECT_GT(offered.load(), 2) << "the root tasks and children were offered";
    EXPECT_TRUE(writtenTiles(refused) == expected);
    expectPoolsEmpty(refused);
}

TEST(TerrainLevelUpdate, ATileThatCannotBeWrittenFailsTheUpdate) {
    NeighbourHome home;
    // A folder where B's tile would go: the tile cannot be created.
    ASSERT_EQ(mkdir(home.tilePath(home.b()->getId()).c_str(), 0755), 0);
    ProgressWindowFake window;
    EXPECT_FALSE(home.update(window));
    const std::string message = "Error writing file: " + home.manager->getTerrainPath() +
                                std::to_string(home.b()->getId()) + ".terr";
    EXPECT_EQ(std::count(home.logLines.begin(), home.logLines.end(), message), 1);
    EXPECT_EQ(std::count(window.texts.begin(), window.texts.end(), std::wstring(message.begin(), message.end())), 1)
        << "one message on the window";
    EXPECT_EQ(home.commonTi().find("\n0\n"), std::string::npos) << "the root is not taken for computed";
    EXPECT_FALSE(std::ifstream(home.tilePath(0)).good());
    expectPoolsEmpty(home);
}

TEST(TerrainLevelUpdate, ACorruptedChildCountsAsAbsent) {
    LevelUpdateHome home;
    ASSERT_TRUE(home.writeLeaf(10, 46, constant(1000)));
    std::ofstream(home.tilePath(home.leaf(11, 46)->getId()), std::ios::binary) << "not a tile at all";
    ProgressWindowFake window;
    ASSERT_TRUE(home.update(window));
    const std::string corrupted = "Corrupted file: " + home.tilePath(home.leaf(11, 46)->getId());
    EXPECT_EQ(std::count(home.logLines.begin(), home.logLines.end(), corrupted), 1);
    const Grid parent = readTile(home, home.nodeAt(10, 47, 12, 46));
    ASSERT_FALSE(parent.empty());
    EXPECT_EQ(at(parent, 600, 300), 1000);
    EXPECT_EQ(at(parent, 600, 900), kTerrainVoid);
}

// The running manager's dirty check with the real update: "dirty" is cleared
// only after an update that ran to its end, so a cancelled one runs again.
TEST(TerrainLevelUpdate, DirtyFlagStaysUntilAnUpdateRunsToItsEnd) {
    NeighbourHome home;
    const std::string ini = home.dir.path("dirty.ini");
    std::ofstream(ini) << "dirty=1\n";
    const auto start = [&](ProgressWindowFake& window) {
        TerrainManager::Options options;
        options.log = [&](const std::string& line) { home.logLines.push_back(line); };
        TerrainManager running(&window, home.dir.path(), true, TerrainManager::WORLD_TREE, 22, options);
        return IniFile(ini).get("", "dirty");
    };
    ProgressWindowFake cancelling;
    cancelling.cancelOn = L"Calculating terrain levels.";
    EXPECT_EQ(start(cancelling), "1");
    EXPECT_TRUE(cancelling.cancelled);
    ProgressWindowFake patient;
    EXPECT_EQ(start(patient), "0");
    EXPECT_EQ(at(readTile(home, home.b()), 600, kLast), 3000) << "the second start finished the work";
    ProgressWindowFake later;
    EXPECT_EQ(start(later), "0");
    EXPECT_TRUE(later.texts.empty()) << "no progress window once the levels are computed";
}

} // namespace

}  // namespace test_TerrainLevelUpdate
