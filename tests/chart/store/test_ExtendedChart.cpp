#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "ChartStoreTestSupport.h"
#include "chart/store/IArea.h"
#include "util/IniFile.h"

using namespace storetest;

namespace {

class ExtendedChartTest : public TempHome {
protected:
    // Every element id in the leaves, with how many leaves hold it.
    std::map<int, int> leafCounts(ExtendedChart& chart) {
        std::map<int, int> counts;
        for (int a = 0; IArea* area = chart.getArea(a); ++a)
            if (area->isLeaf())
                for (int id : static_cast<AreaLeaf*>(area)->getElements()) ++counts[id];
        return counts;
    }
    // Ids in the leaves overlapping the box.
    std::set<int> idsInBox(ExtendedChart& chart, ChartPosition a, ChartPosition b) {
        std::set<int> ids;
        for (int index : chart.getOverlappingLeafes(a, b)) {
            IArea* area = chart.getArea(index);
            EXPECT_TRUE(area && area->isLeaf());
            if (area && area->isLeaf())
                for (int id : static_cast<AreaLeaf*>(area)->getElements()) ids.insert(id);
        }
        return ids;
    }
};

TEST_F(ExtendedChartTest, IdsFollowDescriptorOrderAcrossPackages) {
    addPackage("B", waypoint("BBB1", 10, 47), waypoint("BBB2", 11, 47));
    addPackage("A", vor("AAA", "ALPHA", 5, 45));
    addRawPackage("Other", "", "SomeoneElse"); // another vendor's package is not opened
    auto chart = openStore();
    EXPECT_EQ(chart->getStaticElementCount(), 3);
    EXPECT_EQ(chart->getCurrentVendorName(), "Quarven");

    const struct {
        int id;
        const char* label;
    } cases[] = {{0, "AAA"}, {1, "BBB1"}, {2, "BBB2"}, {3, nullptr}, {-1, nullptr}, {-9999999, nullptr}};
    for (const auto& c : cases) {
        IChartElement* e = chart->getChartElement(c.id);
        if (!c.label) {
            EXPECT_EQ(e, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->getIndicatedLabel(false, nullptr), c.label);
        EXPECT_EQ(chart->getChartElement(c.id), e) << "served from the cache";
    }
    // Area 0 is the world: the package roots in descriptor order, then the custom elements' tree.
    auto* world = dynamic_cast<AreaNode*>(chart->getArea(0));
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->getChildren().size(), 3u);
    EXPECT_LT(world->getChildren()[0], world->getChildren()[1]);
    EXPECT_LT(world->getChildren()[1], world->getChildren()[2]);
    EXPECT_EQ(chart->getArea(-1), nullptr);
}

TEST_F(ExtendedChartTest, SyncBuildsIndexOnceAndClearsTheMarker) {
    addPackage("A", waypoint("ONE", 1, 1));
    int changes = 0;
    ChartStoreSetup setup = storeSetup();
    setup.chartChanged = [&changes] { ++changes; };
    auto chart = std::make_unique<ExtendedChart>(setup);
    EXPECT_EQ(changes, 0) << "opening is no change";
    EXPECT_EQ(IniFile(file("A", "dirty.ini")).get("", "dirty"), "0");
    for (const char* f : {"ElementOffsets.dat", "Names.dat", "AreaLeafesAcc.dat", "AreaLeafes.dat"}) {
        EXPECT_TRUE(fs::exists(file("A", f))) << f;
        EXPECT_FALSE(fs::exists(file("A", std::string(f) + ".tmp"))) << f;
    }
    // A new package marked dirty is taken in by a forced sync only.
    addPackage("B", waypoint("TWO", 2, 2));
    chart->dirtyCheckAndSync(false);
    EXPECT_EQ(chart->getStaticElementCount(), 1);
    chart->dirtyCheckAndSync(true);
    EXPECT_EQ(chart->getStaticElementCount(), 2);
    EXPECT_EQ(changes, 1);
    chart->dirtyCheckAndSync(true); // nothing marked any more
    EXPECT_EQ(changes, 1);
}

TEST_F(ExtendedChartTest, NameSearchOrderPrefixLimitAndDuplicates) {
    addPackage("B", vor("ABC", "ABCVILLE", 10, 47), waypoint("ABD", 11, 47), waypoint("xyz", 12, 47));
    addPackage("A", waypoint("ABD", 1, 1), vor("ZZZ", "ABA", 2, 2));
    auto chart = openStore();
    // ids: A: ABD=0, ZZZ/ABA=1; B: ABC/ABCVILLE=2, ABD=3, xyz=4
    const struct {
        const char* text;
        int max;
        std::vector<int> ids;
    } cases[] = {
        {"ab", 10, {1, 2, 0, 3}}, // ABA, ABC (ABCVILLE again: once), ABD by id
        {"AB", 2, {1, 2}},
        {"ABCV", 10, {2}},
        {"X", 10, {4}}, // names are upper-cased on both sides
        {"", 1, {1}},
        {"Q", 10, {}},
        {"AB", 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(chart->getMatchingChartElements(c.text, c.max), c.ids) << c.text;
}

TEST_F(ExtendedChartTest, AreaTreeFilesAcrossBordersSeamAndPoles) {
    // 300 points in a 1-degree cell split the root; the extras sit on the
    // date line, at the poles and on the first split borders.
    std::vector<WaypointElement> points;
    for (int i = 0; i < 300; ++i)
        points.push_back(waypoint("P" + std::to_string(i), 10 + (i % 20) * 0.05, 47 + (i / 20) * 0.05));
    points.push_back(waypoint("EAST", 359.9, 10)); // 300
    points.push_back(waypoint("WEST", 0.1, 10));   // 301
    points.push_back(waypoint("NPOLE", 50, 90));   // 302
    points.push_back(waypoint("SPOLE", 50, -90));  // 303
    points.push_back(waypoint("BORDER", 180, 0));  // 304: on both split lines
    addPackage("A", points);
    auto chart = openStore();
    ASSERT_EQ(chart->getStaticElementCount(), 305);

    std::map<int, int> counts = leafCounts(*chart);
    EXPECT_EQ(counts.size(), 305u) << "every element is filed";
    EXPECT_EQ(counts[304], 4) << "a point on the crossing of the split lines is in all four quarters";
    int leaves = 0;
    for (int a = 0; IArea* area = chart->getArea(a); ++a) {
        if (!area->isLeaf()) continue;
        ++leaves;
        auto* leaf = static_cast<AreaLeaf*>(area);
        EXPECT_TRUE(std::is_sorted(leaf->getElements().begin(), leaf->getElements().end()));
        ASSERT_EQ(leaf->getStaticData().size(), 3 * leaf->getElements().size());
        for (size_t i = 0; i < leaf->getElements().size(); ++i)
            EXPECT_EQ(leaf->getStaticData()[3 * i] & 0x3F, IChartElement::WAYPOINT);
        EXPECT_LE(leaf->getElements().size(), 256u + 5u);
    }
    EXPECT_GT(leaves, 4);

    const struct {
        ChartPosition a, b;
        std::set<int> mustHold;
        std::set<int> mustNotHold;
    } boxes[] = {
        {{359.5, 9}, {0.5, 11}, {300, 301}, {0}}, // split at longitude 0
        {{-0.5, 9}, {0.5, 11}, {300, 301}, {0}},  // west given as a negative longitude
        {{49, 89}, {51, 90}, {302}, {303}},       // up to the pole
        {{49, 91}, {51, 89}, {302}, {303}},       // a folded latitude (91 is 89)
        {{49, -90}, {51, -89}, {303}, {302}},     {{10.2, 47.2}, {10.3, 47.3}, {0 + 4 * 20 + 4}, {300}},
    };
    for (const auto& box : boxes) {
        std::set<int> ids = idsInBox(*chart, box.a, box.b);
        for (int id : box.mustHold)
            EXPECT_EQ(ids.count(id), 1u) << box.a.longitude << "," << box.a.latitude << " " << id;
        for (int id : box.mustNotHold)
            EXPECT_EQ(ids.count(id), 0u) << box.a.longitude << "," << box.a.latitude << " " << id;
    }
}

TEST_F(ExtendedChartTest, ElementWithSeveralPointsIsFiledWhereItsEdgesCross) {
    // A dense cluster splits the tree into small cells around it; the
    // airspace's edge runs through the cluster without a vertex there.
    std::ostringstream records;
    for (int i = 0; i < 300; ++i)
        waypoint("P" + std::to_string(i), 1 + (i % 20) * 0.01, 1 + (i / 20) * 0.01).write(records);
    airspace({{0.5, 1.07}, {2.0, 1.07}}).write(records);                 // 300
    airspace({{350, 40}, {10, 40}, {10, 41}, {350, 41}}).write(records); // 301: across longitude 0
    addRawPackage("A", records.str());
    auto chart = openStore();
    ASSERT_EQ(chart->getStaticElementCount(), 302);
    EXPECT_GT(leafCounts(*chart)[300], 2) << "filed into the cells its edge crosses";
    EXPECT_EQ(idsInBox(*chart, {1.1, 1.069}, {1.101, 1.071}).count(300), 1u);
    EXPECT_EQ(idsInBox(*chart, {0, 39}, {1, 42}).count(301), 1u) << "the edges across 0";
    EXPECT_EQ(idsInBox(*chart, {359, 39}, {359.5, 42}).count(301), 1u);
}

TEST_F(ExtendedChartTest, VicinityFiltersAirportsAndSortsByDistance) {
    addPackage("A", waypoint("W1", 11.00, 48.00), airport("FAR", 11.00, 48.15), airport("NEAR", 11.00, 48.05),
               airport("OUT", 11.00, 48.30), vor("V", "V", 11.01, 48.0), airport("TWINA", 11.0, 48.1),
               airport("TWINB", 11.0, 48.1));
    auto chart = openStore();
    const ChartPosition centre{11.0, 48.0};
    // Equal distances keep their order (ids ascending within a leaf).
    EXPECT_EQ(chart->findChartElementsInVicinity(centre, 10, true, true), (std::vector<int>{2, 5, 6, 1}));
    std::vector<int> all = chart->findChartElementsInVicinity(centre, 10, false, false);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(chart->findChartElementsInVicinity(centre, 10, false, true).front(), 0);
}

TEST_F(ExtendedChartTest, CacheEmptiesOnlyWhenOverfullOrOnRequest) {
    addPackage("A", waypoint("ONE", 1, 1), waypoint("TWO", 2, 2));
    ChartStoreSetup setup = storeSetup();
    setup.elementCacheSize = 1;
    ExtendedChart chart(setup);
    ASSERT_NE(chart.getChartElement(0), nullptr);
    ASSERT_NE(chart.getChartElement(1), nullptr);
    EXPECT_EQ(chart.getChartElementFactory(7), factories.get()[7]);
    EXPECT_EQ(chart.getChartElementFactory(10), nullptr);
    chart.Update(); // two cached, one allowed: emptied, and the next lookup reads again
    EXPECT_EQ(chart.getChartElement(0)->getIndicatedLabel(false, nullptr), "ONE");
    chart.OnMustFreeMemory();
    EXPECT_EQ(chart.getChartElement(1)->getIndicatedLabel(false, nullptr), "TWO");
}

} // namespace
