// The corridor query and the areas' own geometry (corners, isInside).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ChartStoreTestSupport.h"
#include "chart/store/IArea.h"
#include "util/mathUtils.h"

using namespace storetest;

namespace {

class ChartQueriesTest : public TempHome {};

void expectCorner(const ChartPosition& p, double lon, double lat) {
    EXPECT_EQ(p.longitude, lon);
    EXPECT_EQ(p.latitude, lat);
}

TEST_F(ChartQueriesTest, CorridorKeepsElementsBetweenTheEndsWithinHalfTheWidth) {
    // A line due north from (11, 48) to (11, 48.5), about 55.6 km; width 2 NM: 1852 m each side.
    addPackage("A", waypoint("START", 11.0, 48.0), waypoint("MID", 11.0, 48.25), waypoint("END", 11.0, 48.5),
               waypoint("BEYOND", 11.0, 48.51), waypoint("BEFORE", 11.0, 47.99),
               waypoint("EASTIN", 11.02, 48.25),  // about 1490 m east: in, right of the line
               waypoint("WESTIN", 10.98, 48.25),  // in, left of the line
               waypoint("EASTOUT", 11.03, 48.25), // about 2230 m: out
               vor("VOR", "ON THE LINE", 11.0, 48.3));
    auto chart = openStore();
    const ChartPosition from{11.0, 48.0}, to{11.0, 48.5};
    std::map<int, int> asked;
    std::map<int, IChartElementSource::CorridorDistances> found;
    chart->findChartElementsInCartesianCorridor(found, from, to, 2.0, [&asked](int id, const char* bytes) {
        ++asked[id];
        return (bytes[0] & 0x3F) != IChartElement::VOR;
    });
    const double length = calcDistance2(from, to);
    const struct {
        int id;
        bool kept;
        double along; // metres, checked within 1 %
        int acrossSign;
    } cases[] = {{0, true, 0.0, 0},        {1, true, length / 2, 0}, {2, true, length, 0}, {3, false, 0, 0},
                 {4, false, 0, 0},         {5, true, length / 2, -1}, {6, true, length / 2, 1}, {7, false, 0, 0},
                 {8, false, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(asked[c.id], 1) << "the filter is asked once per element: " << c.id;
        const auto it = found.find(c.id);
        ASSERT_EQ(it != found.end(), c.kept) << c.id;
        if (!c.kept) continue;
        EXPECT_NEAR(it->second.first, c.along, length * 0.01 + 1.0) << c.id;
        if (c.acrossSign == 0) {
            EXPECT_NEAR(it->second.second, 0.0, 1.0) << c.id;
        } else {
            EXPECT_EQ(it->second.second > 0 ? 1 : -1, c.acrossSign) << c.id;
            EXPECT_NEAR(std::fabs(it->second.second), 1490.0, 30.0) << c.id;
        }
    }
    // Without a filter the VOR is kept; the result map keeps what it held.
    chart->findChartElementsInCartesianCorridor(found, from, to, 2.0, nullptr);
    EXPECT_EQ(found.count(8), 1u);
    EXPECT_EQ(found.size(), 6u);
}

TEST_F(ChartQueriesTest, CorridorAcrossLongitudeZeroNearAPoleAndOfNoLength) {
    addPackage("A", waypoint("WEST", 359.95, 10.0), waypoint("ZERO", 0.0, 10.0), waypoint("EAST", 0.05, 10.0),
               waypoint("FAR", 0.2, 10.0), waypoint("POLAR", 10.0, 89.92));
    auto chart = openStore();
    std::map<int, IChartElementSource::CorridorDistances> found;
    chart->findChartElementsInCartesianCorridor(found, {359.9, 10.0}, {0.1, 10.0}, 1.0, nullptr);
    EXPECT_EQ(found.size(), 3u);
    ASSERT_EQ(found.count(1), 1u);
    EXPECT_NEAR(found[1].first, calcDistance2({359.9, 10.0}, {0.0, 10.0}), 100.0);
    EXPECT_LT(found[0].first, found[1].first);
    EXPECT_LT(found[1].first, found[2].first);

    // The box around a line near the pole, widened past it, still covers the line.
    found.clear();
    chart->findChartElementsInCartesianCorridor(found, {10.0, 89.9}, {10.0, 89.95}, 60.0, nullptr);
    EXPECT_EQ(found.count(4), 1u);

    found.clear();
    chart->findChartElementsInCartesianCorridor(found, {0.0, 10.0}, {0.0, 10.0}, 1.0, nullptr);
    EXPECT_EQ(found.size(), 1u) << "a line of no length keeps the element on its point";
    EXPECT_EQ(found.count(1), 1u);
}

TEST(AreaGeometry, IsInsideIncludesEdgesWithinTheToleranceAndTurnsLongitudes) {
    AreaLeaf area;
    area.west = 350.0;
    area.east = 360.0;
    area.south = 10.0;
    area.north = 20.0;
    expectCorner(area.getNWEdge(), 350.0, 20.0);
    expectCorner(area.getSEEdge(), 360.0, 10.0);
    const struct {
        ChartPosition p;
        bool inside;
    } cases[] = {
        {{355, 15}, true},          {{-5, 15}, true},          // a full turn west
        {{715, 15}, true},          {{0, 15}, true},           // 0 is 360
        {{350 - 0.9e-4, 15}, true}, {{350 - 1.1e-4, 15}, false}, {{355, 20 + 0.9e-4}, true},
        {{355, 20 + 1.1e-4}, false}, {{355, 10 - 0.9e-4}, true}, {{0.5, 15}, false},
        {{355, NAN}, false},        {{NAN, 15}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(area.isInside(c.p), c.inside) << c.p.longitude << ", " << c.p.latitude;
}

TEST_F(ChartQueriesTest, AreasCarryTheirRectangles) {
    addPackage("A", waypoint("ONE", 11, 47));
    auto chart = openStore();
    IArea* world = chart->getArea(0);
    expectCorner(world->getNWEdge(), 0, 90);
    expectCorner(world->getSEEdge(), 360, -90);
    for (int a = 0; IArea* area = chart->getArea(a); ++a) {
        if (!area->isLeaf()) continue;
        for (int id : static_cast<AreaLeaf*>(area)->getElements())
            EXPECT_TRUE(area->isInside(chart->getChartElement(id)->getPosition())) << a;
    }
}

} // namespace
