#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TerrainFixture.h"
#include "terrain/OceanTable.h"

namespace {

constexpr double kStep = 1.0 / 1200;
constexpr float kUnknown = std::numeric_limits<float>::infinity();

// The fixture tree around the Alps (ids from the world tree):
//   27868 (level 5, 10..12 E, 46..47 N): a coarse tile, 5000 - row
//     27869 (leaf 10..11 E): 10 × row + column, a void at (600, 600)
//     27870 (leaf 11..12 E): no tile
//   27862 (level 5, 10..12 E, 47..48 N): no tile
//     27863 (leaf 10..11 E): 2000 + row + 2 × column, a void at (300, 300)
//     27864 (leaf 11..12 E): no tile
// and across longitude 0: the leaves 0..1 E (300 + column) and 359..360 E (700 + column), 51..52 N.
struct Lookup : ::testing::Test {
    static void SetUpTestSuite() {
        home = new TerrainHome();
        ASSERT_TRUE(home->writeTile(27868, patterned([](int r, int) { return 5000 - r; })));
        ASSERT_TRUE(home->writeTile(27869, patterned([](int r, int c) {
            return r == 600 && c == 600 ? kTerrainVoid : 10 * r + c;
        })));
        ASSERT_TRUE(home->writeTile(27863, patterned([](int r, int c) {
            return r == 300 && c == 300 ? kTerrainVoid : 2000 + r + 2 * c;
        })));
        ITerrainNode* root = home->manager->getTerrainTree();
        east = findFittingNode(root, ChartPosition{0, 52}, ChartPosition{1, 51})->getId();
        west = findFittingNode(root, ChartPosition{359, 52}, ChartPosition{360, 51})->getId();
        ASSERT_TRUE(home->writeTile(east, patterned([](int, int c) { return 300 + c; })));
        ASSERT_TRUE(home->writeTile(west, patterned([](int, int c) { return 700 + c; })));
    }
    static void TearDownTestSuite() {
        delete home;
        home = nullptr;
    }
    static TerrainHome* home;
    static int east, west;
};
TerrainHome* Lookup::home = nullptr;
int Lookup::east = 0;
int Lookup::west = 0;

// The position of a fractional sample of the leaf 27869.
double lonOf(double column) { return 10 + column * kStep; }
double latOf(double row) { return 47 - row * kStep; }

TEST_F(Lookup, AnswersAsTheTable) {
    const double level5 = 100; // above the level-5 density here, below the leaves'
    const struct {
        const char* name;
        double lon, lat, density;
        bool interpolate, missingAsZero;
        float expected;
    } cases[] = {
        {"on a sample, nearest", lonOf(200), latOf(100), kFinest, false, false, 1200},
        {"on a sample, interpolated", lonOf(200), latOf(100), kFinest, true, false, 1200},
        {"between samples, nearest", lonOf(200.6), latOf(100.3), kFinest, false, false, 1201},
        {"between samples, interpolated", lonOf(200.6), latOf(100.3), kFinest, true, false, 1204},
        {"half a row down, interpolated", lonOf(200.7), latOf(100.5), kFinest, true, false, 1206},
        {"one sample in from the north-west corner", lonOf(1), latOf(1), kFinest, true, false, 11},
        // The corner itself belongs first to the leaf north-west of it, which has no tile.
        {"north-west corner: the first leaf that holds it", 10, 47, kFinest, true, false, kUnknown},
        {"on the void, nearest: the parent's grid", lonOf(600), latOf(600), kFinest, false, false, 4400},
        {"on the void, interpolated: the parent's grid", lonOf(600), latOf(600), kFinest, true, false, 4400},
        {"void top-left: the top-right sample", lonOf(600.5), latOf(600.5), kFinest, true, false, 6601},
        {"void bottom-right only: the top-left sample", lonOf(599.5), latOf(599.5), kFinest, true, false, 6589},
        {"coarse density: the level-5 node", 10.25, 46.75, level5, false, false, 4700},
        {"leaf without a tile: the parent's grid", 11.5, 46.25, kFinest, true, false, 4100},
        {"no tile up to the root: unknown", 11.5, 47.5, kFinest, true, false, kUnknown},
        {"no tile, missing as zero", 11.5, 47.5, kFinest, true, true, 0},
        {"void without a coarser grid: unknown", 10.25, 48 - 0.25, kFinest, false, false, kUnknown},
        {"void without a coarser grid, missing as zero", 10.25, 48 - 0.25, kFinest, false, true, 0},
        {"nothing anywhere: unknown", 100.5, 30.5, kFinest, true, false, kUnknown},
        // On a border the northern, then the western child answers: its row or column 1200.
        {"47 N: the northern leaf's row 1200", 10.5, 47, kFinest, false, false, 2000 + 1200 + 2 * 600},
        {"11 E: the western leaf's column 1200", 11, 47.5, kFinest, false, false, 2000 + 600 + 2 * 1200},
        {"south-east corner of 27863", 11, 47, kFinest, true, false, 2000 + 1200 + 2400},
        {"46 N: the leaf's row 1200", 10.5, 46, kFinest, false, false, 12000 + 600},
        // Longitudes are brought into 0..360 first.
        {"0.25 E", 0.25, 51.5, kFinest, true, false, 600},
        {"360.25 E is 0.25 E", 360.25, 51.5, kFinest, true, false, 600},
        {"-359.75 is 0.25 E", -359.75, 51.5, kFinest, true, false, 600},
        {"360 E is 0 E", 360, 51.5, kFinest, false, false, 300},
        {"-0.5 is 359.5 E", -0.5, 51.5, kFinest, true, false, 1300},
        {"just west of 0", -kStep, 51.5, kFinest, false, false, 1899},
    };
    for (const auto& c : cases)
        EXPECT_EQ(home->height(c.lon, c.lat, c.density, c.interpolate, c.missingAsZero), c.expected) << c.name;
}

TEST_F(Lookup, RawHeightsKeepTheMarks) {
    MMTerrainNode* leaf = home->node(27869);
    EXPECT_EQ(leaf->getRawHeight(ChartPosition{lonOf(600), latOf(600)}, kFinest, false), kTerrainVoid);
    EXPECT_EQ(home->node(27870)->getRawHeight(ChartPosition{11.5, 46.5}, kFinest, false), kTerrainNotAvailable);
    EXPECT_EQ(leaf->getRawHeight(ChartPosition{lonOf(3), latOf(2)}, kFinest, false), 23);
}

TEST_F(Lookup, OceanNodesReadZeroWithoutLoading) {
    ASSERT_TRUE(isAllOcean(66559));
    TerrainHome ocean;
    ASSERT_TRUE(ocean.writeTile(66559, patterned([](int, int) { return 999; })));
    MMTerrainNode* pacific = ocean.node(66559);
    EXPECT_EQ(pacific->getHeight(ChartPosition{200.5, 0.5}, kFinest, true, false), 0);
    EXPECT_EQ(pacific->getHeight(ChartPosition{10, 10}, kFinest, false, false), 0);
    EXPECT_EQ(ocean.manager->getTileCache().size(), 0);
    // The same node asked without the ocean test reads its tile.
    EXPECT_EQ(pacific->getRawHeight(ChartPosition{200.5, 0.5}, kFinest, true), 999);
}

TEST_F(Lookup, LatitudesFoldIntoTheWorld) {
    // 95 N folds to 85 N, -95 to -85: no tile there, so unknown rather than another place's height.
    EXPECT_EQ(home->height(10.5, 95, kFinest, true, true), 0);
    EXPECT_EQ(home->height(10.5, 95), kUnknown);
    // 47 N + 360 is back in the Alps.
    EXPECT_EQ(home->height(lonOf(200), latOf(100) + 360, kFinest, false), 1200);
}

} // namespace
