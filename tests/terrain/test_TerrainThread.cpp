#include <gtest/gtest.h>

#include <irrlicht/SMesh.h>
#include <irrlicht/SMeshBuffer.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TerrainThreadFixture.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

namespace {

using Events = std::vector<std::string>;

const irr::video::S3DVertex& centreVertex(irr::scene::IMesh* mesh, int n) {
    const auto* b = static_cast<const irr::scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
    return b->Vertices[static_cast<irr::u32>((n / 2) * n + n / 2)];
}

TEST_F(TerrainThreadTest, NearAndWideMeshArriveAtTheSecondHandOver) {
    start();
    EXPECT_TRUE(manager->isWholeMeshUndefined());
    EXPECT_EQ(manager->getSampleAmount(), 181);
    irr::scene::IMesh* before = manager->getActiveMesh();
    host.fly(kValley, 2000.0);
    // The first hand-over gives the thread the position; the thread samples
    // both meshes; the next hand-over takes them over.
    handOver();
    EXPECT_TRUE(host.events.empty());
    ASSERT_TRUE(eventually([this] { return manager->isMeshWaiting() && manager->isWideMeshWaiting(); }));
    handOver();
    EXPECT_EQ(host.events, (Events{"OnTerrainNodesDelete", "OnTerrainMeshExchanged", "OnWideTerrainNodesDelete",
                                   "OnWideTerrainMeshExchanged"}));
    ASSERT_NE(manager->getActiveMesh(), before);
    EXPECT_FLOAT_EQ(centreVertex(manager->getActiveMesh(), 181).Pos.Y, kValleyFloor);
    EXPECT_FALSE(manager->isWholeMeshUndefined());
    EXPECT_FALSE(manager->isWholeWideMeshUndefined());
    EXPECT_DOUBLE_EQ(manager->getMinTerrainElevationInVicinity(), kValleyFloor);
    EXPECT_DOUBLE_EQ(manager->getMaxTerrainElevationInVicinity(), kValleyFloor + 1.0);
    EXPECT_NEAR(manager->getAverageTerrainElevationInVicinity(), kValleyFloor, 1e-3);
    // The first meshes are centred on the position itself.
    EXPECT_EQ(manager->getActiveMeshPosition().longitude, kValley.longitude);
    EXPECT_EQ(manager->getActiveWideMeshPosition().latitude, kValley.latitude);
    EXPECT_EQ(manager->getActiveMeshRadius(), 10000.0);
    EXPECT_EQ(manager->getActiveWideMeshRadius(), 10258245.76766247);
    EXPECT_TRUE(manager->isCurrentElevationKnown());
    EXPECT_FLOAT_EQ(manager->getCurrentElevation(), kValleyFloor);
}

TEST_F(TerrainThreadTest, LaterMeshesLieAheadAndTheThreeMeshesRotate) {
    start();
    host.fly(kValley, 2000.0);
    ASSERT_TRUE(takeFirstMeshes());
    irr::scene::IMesh* first = manager->getActiveMesh();
    // 400 m north: the next near mesh is centred 150 m further on.
    host.position = Vector3df642ChartPosition(kValley, {0, 0, 400});
    handOver();
    ASSERT_TRUE(eventually([this] { return manager->isMeshWaiting(); }));
    handOver();
    irr::scene::IMesh* second = manager->getActiveMesh();
    EXPECT_NE(second, first);
    EXPECT_NEAR(calcDistance2(kValley, manager->getActiveMeshPosition()), 550.0, 1.0);
    // The wide mesh stays: 400 m is no reason to sample it again.
    EXPECT_FALSE(manager->isWideMeshWaiting());
    host.position = Vector3df642ChartPosition(kValley, {0, 0, 800});
    handOver();
    ASSERT_TRUE(eventually([this] { return manager->isMeshWaiting(); }));
    handOver();
    // Three meshes: the one shown two exchanges ago is neither of the last two.
    EXPECT_NE(manager->getActiveMesh(), second);
    EXPECT_NE(manager->getActiveMesh(), first);
}

TEST_F(TerrainThreadTest, HandOverIntervalEdge) {
    const struct {
        const char* name;
        uint32_t first, second;
        bool handsOver;
    } cases[] = {
        {"499 ms apart", 10000, 10499, false},
        {"500 ms apart", 10000, 10500, true},
        {"500 ms across the counter's wrap", 0xFFFFFF00u, 0xFFFFFF00u + 500u, true},
        {"499 ms across the counter's wrap", 0xFFFFFF00u, 0xFFFFFF00u + 499u, false},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        now = c.first;
        manager->Update();
        const int reads = host.positionReads;
        now = c.second;
        manager->Update();
        EXPECT_EQ(host.positionReads - reads, c.handsOver ? 1 : 0);
        now = c.second + 1000; // clear of the next case
        manager->Update();
    }
}

TEST_F(TerrainThreadTest, BadPositionsNeverReachTheThread) {
    const struct {
        const char* name;
        ChartPosition p;
        double altitude;
    } cases[] = {
        {"NaN latitude", {10.5, std::nan("")}, 2000},
        {"latitude beyond the pole", {10.5, 95}, 2000},
        {"infinite longitude", {HUGE_VAL, 47.5}, 2000},
        {"NaN altitude", kValley, std::nan("")},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.fly(c.p, c.altitude);
        handOver();
        handOver();
        EXPECT_TRUE(host.events.empty());
        EXPECT_FALSE(manager->isCurrentElevationKnown());
    }
    // A good position afterwards gives meshes as usual.
    host.fly(kValley, 2000);
    ASSERT_TRUE(takeFirstMeshes());
    EXPECT_EQ(host.events.size(), 4u);
}

TEST_F(TerrainThreadTest, LosingThePositionMakesTheElevationUnknownAndMeshesDueAgain) {
    start();
    host.fly(kValley, 2000.0);
    ASSERT_TRUE(takeFirstMeshes());
    ASSERT_TRUE(manager->isCurrentElevationKnown());
    host.hasPosition = false;
    handOver();
    EXPECT_FALSE(manager->isCurrentElevationKnown());
    // Two passes later one whole pass has seen the position missing.
    const int passes = manager->getThreadPasses();
    ASSERT_TRUE(eventually([&] { return manager->getThreadPasses() >= passes + 2; }));
    // Back at the same place: both meshes are sampled anew, centred on it.
    host.hasPosition = true;
    host.events.clear();
    ASSERT_TRUE(eventually([this] {
        handOver();
        return host.events.size() >= 4;
    }));
    EXPECT_EQ(manager->getActiveMeshPosition().latitude, kValley.latitude);
    EXPECT_TRUE(manager->isCurrentElevationKnown());
}

TEST_F(TerrainThreadTest, PauseAndResume) {
    start();
    manager->pauseThread(true);
    EXPECT_TRUE(manager->isThreadPaused());
    // A position handed over while paused gives no mesh until the thread goes on.
    host.fly(kValley, 2000.0);
    handOver();
    int image = 0;
    manager->requestTerrainImage(&image, {10, 48}, {11, 47}, nullptr);
    handOver();
    EXPECT_EQ(manager->requestsInWork(&image), 1);
    EXPECT_FALSE(manager->isMeshWaiting());
    // Withdrawing while paused returns at once: the thread holds nothing of it.
    manager->deleteTerrainImageRequestsFromCaller(&image);
    EXPECT_EQ(manager->requestsInWork(&image), 0);
    manager->pauseThread(false);
    ASSERT_TRUE(eventually([this] { return !manager->isThreadPaused(); }));
    ASSERT_TRUE(eventually([this] { return manager->isMeshWaiting(); }));
    handOver();
    EXPECT_TRUE(host.images.empty());
}

TEST_F(TerrainThreadTest, ImageRequestsReplaceAndWaitWhileInWork) {
    start();
    int panel = 0;
    // Images of one pixel: the thread leaves them as they are, undefined.
    irr::video::IImage* images[4];
    for (irr::video::IImage*& image : images)
        image = host.device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(1, 1));
    struct Drop {
        irr::video::IImage** images;
        ~Drop() {
            for (int i = 0; i < 4; ++i) images[i]->drop();
        }
    } drop{images};
    manager->setPauseThreadRequest(true);
    ASSERT_TRUE(eventually([this] { return manager->isThreadPaused(); }));
    for (int i = 0; i < 3; ++i) manager->requestTerrainImage(&panel, {10.0, 48.0 + i}, {11, 47}, images[i]);
    handOver();
    // Only the newest went to the thread; a further one waits while that is in work.
    EXPECT_EQ(manager->requestsInWork(&panel), 1);
    manager->requestTerrainImage(&panel, {10, 48}, {11, 47}, images[3]);
    manager->setPauseThreadRequest(false);
    ASSERT_TRUE(eventually([&] {
        handOver();
        return !host.images.empty();
    }));
    ASSERT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[0].first, &panel);
    EXPECT_EQ(host.images[0].second.image, images[2]);
    EXPECT_TRUE(host.images[0].second.wholeImageUndefined);
    EXPECT_EQ(host.images[0].second.northWest.latitude, 50.0);
    // The delivering hand-over walked the pending requests first: the fourth still waits.
    EXPECT_EQ(manager->requestsInWork(&panel), 0);
    ASSERT_TRUE(eventually([&] {
        handOver();
        return host.images.size() == 2;
    }));
    EXPECT_EQ(host.images[1].second.image, images[3]);
}

TEST_F(TerrainThreadTest, WithdrawnRequestsAreNeverDelivered) {
    start();
    int gone = 0, stays = 0, later = 0;
    manager->requestTerrainImage(&gone, {10, 48}, {11, 47}, nullptr);
    manager->requestTerrainImage(&stays, {10, 48}, {11, 47}, nullptr);
    manager->requestTerrainImage(&later, {10, 48}, {11, 47}, nullptr);
    // The first result's handler withdraws another panel's request, whose
    // result came in the same hand-over.
    host.onImage = [&](const void* who) {
        if (who == &stays) manager->deleteTerrainImageRequestsFromCaller(&later);
    };
    handOver();
    manager->deleteTerrainImageRequestsFromCaller(&gone);
    ASSERT_TRUE(eventually([&] {
        handOver();
        return !host.images.empty();
    }));
    for (int i = 0; i < 4; ++i) handOver();
    ASSERT_EQ(host.images.size(), 1u);
    EXPECT_EQ(host.images[0].first, &stays);
}

TEST_F(TerrainThreadTest, UpdateEveryFrameWhileTheThreadSamples) {
    // The thread samples while the main thread runs Update every frame and
    // reads what panels read; run under ThreadSanitizer too.
    start();
    host.detail = 0;
    host.fly(kValley, 1500.0);
    int exchanges = 0, frames = 0;
    int panel = 0;
    ASSERT_TRUE(eventually([&] {
        ++frames;
        now += 36;
        if (frames % 14 == 0) host.position = Vector3df642ChartPosition(host.position, {0, 0, 700});
        if (frames % 5 == 0) manager->requestTerrainImage(&panel, {10, 48}, {11, 47}, nullptr);
        const size_t before = host.events.size();
        manager->Update();
        if (host.events.size() != before) ++exchanges;
        (void)manager->getCurrentElevation();
        (void)manager->getActiveMesh();
        return exchanges >= 6;
    }));
    manager->deleteTerrainImageRequestsFromCaller(&panel);
}

TEST_F(TerrainThreadTest, GridSizeFollowsTheDistanceUnit) {
    const struct {
        units::LengthUnit unit;
        double metres;
    } cases[] = {{units::METRE, 1000},
                 {units::KILOMETRE, 1000},
                 {units::NAUTICAL_MILE, 926},
                 {units::FOOT, 926},
                 {units::STATUTE_MILE, 804.672}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        host.unit = c.unit;
        manager->calculateSuitableGridSizeForUnit();
        EXPECT_EQ(manager->getGridSize(), c.metres);
    }
}

TEST_F(TerrainThreadTest, OutsideTheTerrainDataTheMeshesAreUndefined) {
    for (const auto& entry : std::filesystem::directory_iterator(tiles.dir.path()))
        std::filesystem::remove(entry.path());
    start();
    host.fly(kValley, 1000.0);
    ASSERT_TRUE(takeFirstMeshes());
    EXPECT_TRUE(manager->isWholeMeshUndefined());
    EXPECT_EQ(manager->getMinTerrainElevationInVicinity(), 0.0);
    EXPECT_EQ(manager->getMaxTerrainElevationInVicinity(), 1.0);
}

TEST_F(TerrainThreadTest, UnreadableFolderGivesOneLineAndUnknownEverywhere) {
    // A file where the folder should be: nothing can be read below it, not even the ocean.
    const std::string notAFolder = tiles.dir.path("file");
    std::ofstream(notAFolder) << "x";
    TerrainManager::Options options;
    options.clock = [this] { return now; };
    options.log = [this](const std::string& line) { logLines.push_back(line); };
    manager = std::make_unique<TerrainManager>(&host, notAFolder, false, TerrainManager::WORLD_TREE, 22, options);
    int lines = 0;
    for (const std::string& line : logLines) lines += line.find("not readable") != std::string::npos;
    EXPECT_EQ(lines, 1);
    host.fly({-30.0, 10.0}, 2000.0); // the open Atlantic
    ASSERT_TRUE(takeFirstMeshes());
    EXPECT_TRUE(manager->isWholeMeshUndefined());
    EXPECT_TRUE(manager->isWholeWideMeshUndefined());
    EXPECT_FALSE(manager->isCurrentElevationKnown());
}

TEST_F(TerrainThreadTest, MemoryPressureSequence) {
    start();
    host.fly(kValley, 2000.0);
    ASSERT_TRUE(takeFirstMeshes());
    std::vector<int> capacities;
    for (int i = 0; i < 7; ++i) {
        bool pauseAskedFirst = false;
        freeTerrainMemory(*manager, [&] {
            // The store's own caches go while the thread finishes its pass.
            pauseAskedFirst = true;
        });
        EXPECT_TRUE(pauseAskedFirst);
        EXPECT_EQ(manager->getTileCache().size(), 0);
        capacities.push_back(manager->getTileCache().getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{19, 17, 15, 13, 11, 9, 9}));
    // The thread goes on afterwards and fills the cache again.
    ASSERT_TRUE(eventually([this] { return !manager->isThreadPaused(); }));
    host.position = Vector3df642ChartPosition(kValley, {0, 0, 400});
    handOver();
    ASSERT_TRUE(eventually([this] { return manager->isMeshWaiting(); }));
}

void writeDirty(const std::string& folder, const char* text) {
    std::ofstream(folder + "/dirty.ini") << text;
}

std::string dirtyValue(const std::string& folder) { return IniFile(folder + "/dirty.ini").get("", "dirty"); }

TEST_F(TerrainThreadTest, DirtyCheck) {
    const struct {
        const char* name;
        const char* file; // null: no file
        bool updateSucceeds;
        bool runs;
        const char* flagAfter;
    } cases[] = {
        {"no dirty.ini", nullptr, true, false, ""},
        {"no number", "dirty=yes\n", true, false, "yes"},
        {"not dirty", "dirty=0\n", true, false, "0"},
        {"dirty, update ran to its end", "dirty=1\n", true, true, "0"},
        {"dirty, update cancelled", "dirty=1\n", false, true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((tiles.dir.path() + "/dirty.ini").c_str());
        if (c.file) writeDirty(tiles.dir.path(), c.file);
        host.events.clear();
        int runs = 0;
        bool pausedDuringUpdate = false;
        start(false, [&] {
            ++runs;
            pausedDuringUpdate = manager->isThreadPaused();
            host.events.push_back("levelUpdate");
            return c.updateSucceeds;
        });
        // Not asked for at construction: nothing until forced.
        manager->dirtyCheck(false);
        EXPECT_EQ(runs, 0);
        manager->dirtyCheck(true);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_TRUE(pausedDuringUpdate);
            EXPECT_EQ(host.events,
                      (Events{"showLevelUpdateProgress", "levelUpdate", "hideLevelUpdateProgress"}));
            EXPECT_TRUE(eventually([this] { return !manager->isThreadPaused(); }));
        }
        EXPECT_EQ(dirtyValue(tiles.dir.path()), c.flagAfter);
        manager.reset();
    }
}

TEST_F(TerrainThreadTest, DirtyFlagAtStartRunsTheUpdateInTheConstructor) {
    writeDirty(tiles.dir.path(), "dirty=1\n");
    int runs = 0;
    start(true, [&] {
        ++runs;
        return true;
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dirtyValue(tiles.dir.path()), "0");
    // Done once: a later unforced check does not run it again.
    writeDirty(tiles.dir.path(), "dirty=1\n");
    manager->dirtyCheck(false);
    EXPECT_EQ(runs, 1);
}

TEST_F(TerrainThreadTest, DestructorLetsPanelsDropTheirNodesFirst) {
    start();
    host.events.clear();
    manager.reset();
    EXPECT_EQ(host.events, (Events{"OnTerrainNodesDelete", "OnWideTerrainNodesDelete"}));
}

TEST_F(TerrainThreadTest, DestructorEndsAPausedThread) {
    start();
    manager->pauseThread(true);
    manager.reset(); // joins; a hang here would end the test by its time-out
    SUCCEED();
}

} // namespace
