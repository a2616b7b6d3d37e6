// The tile index scan: what counts as a tile, cancel, unreadable folders.
#include "map2d/MapTileIndex.h"

#include "MapTileFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct Scanned {
    MapTileIndex::ScanResult result;
    std::shared_ptr<const MapTileIndex> index;
    std::vector<std::string> log;
    std::vector<double> progress;
};

Scanned scanFolder(const std::string& folder, bool cancelled = false) {
    Scanned s;
    std::atomic<bool> cancel{cancelled};
    s.result = MapTileIndex::scan(
        folder, cancel, [&s](double f) { s.progress.push_back(f); },
        [&s](const std::string& line) { s.log.push_back(line); }, s.index);
    return s;
}

} // namespace

TEST(MapTileIndex, TakesNumberedTilesInsideTheirLevelAndIgnoresTheRest) {
    TempDir dir;
    touchTile(dir, 0, 0, 0);
    touchTile(dir, 2, 1, 2);
    touchTile(dir, 2, 3, 3);
    touchTile(dir, 22, 4194303, 17);
    touchTile(dir, 2, 4, 0);  // x outside level 2
    touchTile(dir, 2, 0, 4);  // y outside level 2
    touchTile(dir, 23, 0, 0); // above the highest level
    dir.write("Images/tiles/2/1/a.png", "");
    dir.write("Images/tiles/2/1/3.jpg", "");
    dir.write("Images/tiles/2/x/1.png", "");
    dir.write("Images/tiles/z/0/0.png", "");
    dir.write("Images/tiles/2/1/-1.png", "");
    dir.write("Images/tiles/readme.txt", "");

    const Scanned s = scanFolder(dir.path("Images/tiles"));
    ASSERT_EQ(s.result, MapTileIndex::ScanResult::OK);
    EXPECT_EQ(s.index->size(), 4u);
    EXPECT_TRUE(s.index->contains(TileKey{0, 0, 0}));
    EXPECT_TRUE(s.index->contains(TileKey{2, 1, 2}));
    EXPECT_TRUE(s.index->contains(TileKey{2, 3, 3}));
    EXPECT_TRUE(s.index->contains(TileKey{22, 4194303, 17}));
    EXPECT_FALSE(s.index->contains(TileKey{2, 4, 0}));
    EXPECT_EQ(s.index->levels(), (1u << 0) | (1u << 2) | (1u << 22));
    ASSERT_FALSE(s.progress.empty());
    EXPECT_DOUBLE_EQ(s.progress.back(), 1.0);
    EXPECT_TRUE(s.log.empty());
}

TEST(MapTileIndex, MissingFolderIsEmptyCancelStopsAndAnUnreadableFolderIsLogged) {
    TempDir dir;
    Scanned missing = scanFolder(dir.path("Images/tiles"));
    EXPECT_EQ(missing.result, MapTileIndex::ScanResult::OK);
    EXPECT_EQ(missing.index->size(), 0u);

    touchTile(dir, 1, 0, 0);
    Scanned cancelled = scanFolder(dir.path("Images/tiles"), true);
    EXPECT_EQ(cancelled.result, MapTileIndex::ScanResult::CANCELLED);

    // Not a folder: it cannot be listed (root would read a folder without permissions).
    TempDir other;
    other.write("Images/tiles", "not a folder");
    Scanned unreadable = scanFolder(other.path("Images/tiles"));
    EXPECT_EQ(unreadable.result, MapTileIndex::ScanResult::UNREADABLE);
    EXPECT_EQ(unreadable.index->size(), 0u);
    ASSERT_EQ(unreadable.log.size(), 1u);
    EXPECT_NE(unreadable.log[0].find("Images/tiles"), std::string::npos);
}
