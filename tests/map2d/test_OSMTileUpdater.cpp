// The tile updater thread: the dirty flag, scans at start and on update, the
// snapshot swap, cancel, failures, and a destructor that stops a scan.
#include "map2d/OSMTileUpdater.h"

#include "MapTileFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using ScanResult = MapTileIndex::ScanResult;

TEST(OSMTileUpdater, DirtyOnlyForTheTextOne) {
    struct Case { const char* content; bool dirty; };
    const Case cases[] = {
        {"dirty = 1\n", true}, {"dirty = 0\n", false}, {"dirty = \n", false}, {"dirty = true\n", false},
        {"dirty = yes\n", false}, {"dirty = 2\n", false}, {"[tiles]\ndirty = 1\n", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        TempDir dir;
        if (c.content) dir.write("Images/tileInfoDirty.ini", c.content);
        OSMTileUpdater updater(dir.path("Images/"), nullptr);
        EXPECT_EQ(updater.checkDirty(), c.dirty);
    }
    TempDir dir;
    writeDirtyFlag(dir, "1");
    OSMTileUpdater updater(dir.path("Images/"), nullptr);
    ASSERT_TRUE(updater.clearDirty());
    EXPECT_FALSE(updater.checkDirty());
    EXPECT_NE(TempDir::read(dir.path("Images/tileInfoDirty.ini")).find("dirty = 0\n"), std::string::npos);
}

TEST(OSMTileUpdater, ScansAtStartAndSwapsInANewIndexOnUpdate) {
    TempDir dir;
    touchTile(dir, 3, 1, 2);
    OSMTileUpdater updater(dir.path("Images/"), nullptr);
    waitIdle(updater);
    const std::shared_ptr<const MapTileIndex> first = updater.getIndex();
    ASSERT_TRUE(first->contains(TileKey{3, 1, 2}));

    touchTile(dir, 4, 2, 5);
    ASSERT_TRUE(updater.update());
    waitIdle(updater);
    EXPECT_TRUE(updater.getIndex()->contains(TileKey{4, 2, 5}));
    EXPECT_EQ(updater.getLastResult(), ScanResult::OK);
    EXPECT_DOUBLE_EQ(updater.getProgress(), 1.0);
    EXPECT_FALSE(first->contains(TileKey{4, 2, 5})) << "a reader's snapshot never changes";
    EXPECT_EQ(first->size(), 1u);
}

TEST(OSMTileUpdater, BusyRefusesCancelKeepsTheOldIndexAndFailureGivesAnEmptyOne) {
    TempDir dir;
    HeldScan held;
    OSMTileUpdater updater(dir.path("Images/"), nullptr, held.scan());
    held.waitStarted(1);
    EXPECT_FALSE(updater.isIdle());
    EXPECT_FALSE(updater.update()) << "one scan at a time";
    held.release();
    waitIdle(updater);
    const std::shared_ptr<const MapTileIndex> before = updater.getIndex();

    ASSERT_TRUE(updater.update());
    held.waitStarted(2);
    updater.cancel();
    waitIdle(updater);
    EXPECT_EQ(updater.getLastResult(), ScanResult::CANCELLED);
    EXPECT_EQ(updater.getIndex(), before) << "a cancelled scan is incomplete: not swapped in";

    ASSERT_TRUE(updater.update()) << "cancel does not stick to the next scan";
    held.waitStarted(3);
    held.release(ScanResult::UNREADABLE);
    waitIdle(updater);
    EXPECT_EQ(updater.getLastResult(), ScanResult::UNREADABLE);
    EXPECT_NE(updater.getIndex(), before);
    EXPECT_EQ(updater.getIndex()->size(), 0u);
}

TEST(OSMTileUpdater, DestructorStopsAScanOfALargeTreeWithinABound) {
    TempDir dir;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 50; ++y) touchTile(dir, 12, x, y);
    std::mutex mutex;
    std::condition_variable changed;
    bool scanning = false;
    ScanResult result = ScanResult::OK;
    // The real scan, watched: the test learns when it is under way and how it ended.
    OSMTileUpdater::Scan watched = [&](const std::string& folder, const std::atomic<bool>& cancel,
                                       const MapTileIndex::Progress&, const MapTileIndex::Log& log,
                                       std::shared_ptr<const MapTileIndex>& out) {
        const ScanResult r = MapTileIndex::scan(
            folder, cancel,
            [&](double) {
                std::lock_guard<std::mutex> lock(mutex);
                scanning = true;
                changed.notify_all();
            },
            log, out);
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        return r;
    };
    auto* updater = new OSMTileUpdater(dir.path("Images/"), nullptr, watched);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return scanning; }));
    }
    const auto start = std::chrono::steady_clock::now();
    delete updater;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(result, ScanResult::CANCELLED) << "stopped in the middle, not run to its end";
}
