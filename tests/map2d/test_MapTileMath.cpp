// The tile arithmetic: Mercator bounds, the zoom level for a view, the tiles
// that cover it, the strips a tile is drawn as and the parent crops.
#include "map2d/MapTileMath.h"
#include "map2d/MapTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace maptiles;
using irr::core::recti;

namespace {

MapTileView view(double west, double east, double north, double south, recti panel, int bgType = 0) {
    return MapTileView{west, east, north, south, panel, bgType};
}

std::uint32_t allLevels() { return (1u << (kMaxZoom + 1)) - 1; }

} // namespace

TEST(MapTileMath, TileBoundsFollowTheMercatorInverse) {
    struct Case { int z, x, y; double west, north, east, south; };
    const Case cases[] = {
        {0, 0, 0, -180.0, kMaxLatitude, 180.0, -kMaxLatitude},
        {1, 1, 0, 0.0, kMaxLatitude, 180.0, 0.0},
        {2, 1, 1, -90.0, 66.51326044311186, 0.0, 0.0},
        {3, 4, 1, 0.0, 79.17133464081945, 45.0, 66.51326044311186},
        {3, 7, 6, 135.0, -66.51326044311186, 180.0, -79.17133464081945},
        {3, 7, 7, 135.0, -79.17133464081945, 180.0, -kMaxLatitude},
        {10, 536, 360, 8.4375, 47.04018214480666, 8.7890625, 46.8000594467873},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << "/" << c.x << "/" << c.y);
        EXPECT_NEAR(tileLongitude(c.x, c.z), c.west, 1e-9);
        EXPECT_NEAR(tileLongitude(c.x + 1, c.z), c.east, 1e-9);
        EXPECT_NEAR(tileLatitude(c.y, c.z), c.north, 1e-9);
        EXPECT_NEAR(tileLatitude(c.y + 1, c.z), c.south, 1e-9);
        // And back: the edges lie on whole rows and columns.
        EXPECT_NEAR(latitudeToTileY(c.north, c.z), c.y, 1e-7);
        EXPECT_NEAR(longitudeToTileX(c.west, c.z), c.x, 1e-9);
    }
    EXPECT_NEAR(latitudeToTileY(89.9, 2), 0.0, 1e-7) << "beyond the grid: clamped to its edge";
}

TEST(MapTileMath, ZoomLevelWhoseTilePixelIsClosestToAScreenPixel) {
    // 1280 pixels across 1800 / 2^z degrees is exactly one tile pixel per screen pixel at level z.
    struct Case { double span; int width; std::uint32_t levels; int zoom; };
    const Case cases[] = {
        {1800.0 / 32, 1280, allLevels(), 5},
        {1800.0 / 4096, 1280, allLevels(), 12},
        {40.0, 1280, allLevels(), 5},           // 1.41 times a level-5 pixel, 0.70 of a level-6 one
        {1800.0 / 32, 640, allLevels(), 4},      // half the pixels: one level coarser
        {1800.0 / 32, 1280, (1u << 3) | (1u << 8), 3}, // 4 x coarser beats 8 x finer
        {1800.0 / 32, 1280, (1u << 3) | (1u << 7), 7}, // 4 x finer beats 4 x coarser: the finer on a tie
        {1800.0 / 32, 1280, 1u << 12, 12},       // only level present
        {1800.0 / 32, 1280, 0u, -1},             // no tiles
        {0.0, 1280, allLevels(), -1},            // empty view
        {10.0, 0, allLevels(), -1},              // no panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << " width " << c.width << " levels " << c.levels);
        EXPECT_EQ(chooseZoom(8.0, 8.0 + c.span, c.width, c.levels), c.zoom);
    }
}

TEST(MapTileMath, CoveringTilesRowByRowAndClampedToTheGrid) {
    const recti panel(0, 0, 256, 256);
    std::vector<TileKey> world = coveringTiles(view(-180, 180, 85, -85, panel), 1);
    ASSERT_EQ(world.size(), 4u);
    EXPECT_EQ(world[0], (TileKey{1, 0, 0}));
    EXPECT_EQ(world[1], (TileKey{1, 1, 0}));
    EXPECT_EQ(world[3], (TileKey{1, 1, 1}));

    // Inside one level-10 tile (8.4375..8.789 E, 46.80..47.04 N).
    std::vector<TileKey> inner = coveringTiles(view(8.5, 8.7, 47.0, 46.9, panel), 10);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], (TileKey{10, 536, 360}));

    // A view past the poles and the date line covers only real tiles.
    std::vector<TileKey> past = coveringTiles(view(-200, 200, 90, -90, panel), 0);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_TRUE(coveringTiles(view(10, 5, 50, 40, panel), 3).empty()) << "east of west";
    EXPECT_TRUE(coveringTiles(view(-10, 10, 50, 40, panel), kMaxZoom + 1).empty());
}

TEST(MapTileMath, EightStripsBetweenTheirMercatorLatitudes) {
    // The whole world in 256 x 256 pixels: strip i runs from tileLatitude(i / 8) to tileLatitude((i + 1) / 8).
    const MapTileView v = view(-180, 180, kMaxLatitude, -kMaxLatitude, recti(10, 20, 266, 276));
    const std::vector<Strip> s = strips(TileKey{0, 0, 0}, recti(0, 0, 256, 256), v);
    ASSERT_EQ(s.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const double top = tileLatitude(i / 8.0, 0), bottom = tileLatitude((i + 1) / 8.0, 0);
        auto py = [](double lat) { return 20 + (kMaxLatitude - lat) / (2 * kMaxLatitude) * 256; };
        EXPECT_NEAR(s[i].dest.UpperLeftCorner.Y, py(top), 0.5);
        EXPECT_NEAR(s[i].dest.LowerRightCorner.Y, py(bottom), 0.5);
        EXPECT_EQ(s[i].dest.UpperLeftCorner.X, 10);
        EXPECT_EQ(s[i].dest.LowerRightCorner.X, 266);
        EXPECT_EQ(s[i].source, recti(0, 32 * i, 256, 32 * (i + 1)));
        if (i > 0) {
            EXPECT_EQ(s[i].dest.UpperLeftCorner.Y, s[i - 1].dest.LowerRightCorner.Y) << "no gaps";
        }
    }
    EXPECT_EQ(s[0].dest.UpperLeftCorner.Y, 20);
    EXPECT_EQ(s[3].dest.LowerRightCorner.Y, 148) << "the equator halfway";
    EXPECT_EQ(s[7].dest.LowerRightCorner.Y, 276);
    // Mercator stretches the north, so the equirectangular map squeezes the polar strips.
    EXPECT_GT(s[3].dest.getHeight(), 2 * s[0].dest.getHeight());
}

TEST(MapTileMath, StripsOutsideThePanelAreLeftOutAndParentCropsSplitEvenly) {
    // 66.5..79.2 N is tile row 1 of level 3; the view shows 70..75 N.
    const MapTileView v = view(0, 45, 75, 70, recti(0, 0, 100, 100));
    const std::vector<Strip> s = strips(TileKey{3, 4, 1}, recti(0, 0, 256, 256), v);
    ASSERT_FALSE(s.empty());
    EXPECT_LT(s.size(), 8u);
    for (const Strip& strip : s) {
        EXPECT_GT(strip.dest.LowerRightCorner.Y, 0);
        EXPECT_LT(strip.dest.UpperLeftCorner.Y, 100);
    }

    // A level-4 crop of a parent: 16 texels high, 2 per strip.
    const recti crop = parentCrop(TileKey{7, 64 + 3, 16 + 5}, TileKey{3, 4, 1});
    EXPECT_EQ(crop, recti(48, 80, 64, 96));
    const std::vector<Strip> c = strips(TileKey{7, 67, 21}, crop, view(-180, 180, 85, -85, recti(0, 0, 4096, 2048)));
    ASSERT_EQ(c.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c[i].source, recti(48, 80 + 2 * i, 64, 82 + 2 * i));
}

TEST(MapTileMath, ParentCropsAndTheParentsToTry) {
    struct Case { TileKey wanted, texture; recti crop; };
    const Case cases[] = {
        {{3, 5, 6}, {3, 5, 6}, recti(0, 0, 256, 256)},
        {{3, 5, 6}, {2, 2, 3}, recti(128, 0, 256, 128)},  // right column, top row
        {{3, 5, 6}, {1, 1, 1}, recti(64, 128, 128, 192)}, // 5 & 3 = 1, 6 & 3 = 2
        {{3, 5, 6}, {2, 2, 2}, recti()},                  // not an ancestor
        {{2, 1, 1}, {3, 2, 2}, recti()},                  // a child, not a parent
    };
    for (const Case& c : cases) EXPECT_EQ(parentCrop(c.wanted, c.texture), c.crop);

    const std::vector<TileKey> p = parents(TileKey{6, 40, 21});
    ASSERT_EQ(p.size(), static_cast<size_t>(kMaxParentLevels));
    EXPECT_EQ(p[0], (TileKey{5, 20, 10}));
    EXPECT_EQ(p[3], (TileKey{2, 2, 1}));
    EXPECT_EQ(parents(TileKey{1, 1, 0}).size(), 1u) << "level 0 is the last";
}

TEST(MapTileMath, ValidTilesStayInsideTheirLevel) {
    EXPECT_TRUE(isValid(TileKey{0, 0, 0}));
    EXPECT_TRUE(isValid(TileKey{22, (1 << 22) - 1, 0}));
    EXPECT_FALSE(isValid(TileKey{23, 0, 0}));
    EXPECT_FALSE(isValid(TileKey{2, 4, 0}));
    EXPECT_FALSE(isValid(TileKey{2, 0, -1}));
    EXPECT_NE(TileKey({5, 1, 2}).packed(), TileKey({5, 2, 1}).packed());
}
