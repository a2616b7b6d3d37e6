// The area tree's filing of large areas: an airspace is found in every leaf it
// covers, the leaves wholly inside it included, in a tree that a cluster of
// points has split into cells far smaller than the area; and an index of an
// older version is built anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>

#include "ChartStoreTestSupport.h"
#include "chart/elements/GroundGeometryElement.h"
#include "chart/store/ChartIndexBuilder.h"
#include "chart/store/ChartPackageFormat.h"
#include "chart/store/IArea.h"
#include "util/IniFile.h"

using namespace storetest;

namespace {

// A control area of 10 x 10 degrees around 10 E, 47 N, clockwise.
const std::vector<ChartPosition> kSquare = {{5, 52}, {15, 52}, {15, 42}, {5, 42}};
// A "C" open to the east: the notch 8..15 E, 45..49 N is outside.
const std::vector<ChartPosition> kNotched = {{5, 52}, {15, 52}, {15, 49}, {8, 49},
                                             {8, 45}, {15, 45}, {15, 42}, {5, 42}};

// 600 points in a cell of 0.3 degrees around the position: enough to split
// the tree down to cells of a few hundredths of a degree there.
void writeCluster(std::ostream& out, double lon, double lat, const std::string& prefix) {
    for (int i = 0; i < 600; ++i)
        waypoint(prefix + std::to_string(i), lon + (i % 25) * 0.012, lat + (i / 25) * 0.012).write(out);
}

AirspaceElement controlArea(const std::vector<ChartPosition>& outline) {
    AirspaceElement a = airspace(outline);
    a.airspaceClass = "CTA";
    a.name = "Large CTA";
    a.bottom = 2500;
    return a;
}

class ChartIndexBuilderTest : public TempHome {
protected:
    // The leaves that the box's query gives, and whether each holds the id
    // (the empty leaf of the pilot's own elements left out).
    std::vector<std::pair<const AreaLeaf*, bool>> leavesIn(ExtendedChart& chart, ChartPosition a, ChartPosition b,
                                                           int id) {
        std::vector<std::pair<const AreaLeaf*, bool>> found;
        for (int index : chart.getOverlappingLeafes(a, b)) {
            const auto* leaf = static_cast<const AreaLeaf*>(chart.getArea(index));
            const std::vector<int>& ids = leaf->getElements();
            if (ids.empty()) continue;
            found.emplace_back(leaf, std::find(ids.begin(), ids.end(), id) != ids.end());
        }
        return found;
    }
    bool boxFinds(ExtendedChart& chart, ChartPosition a, ChartPosition b, int id) {
        for (const auto& leaf : leavesIn(chart, a, b, id))
            if (leaf.second) return true;
        return false;
    }
};

TEST_F(ChartIndexBuilderTest, ALargeAreaIsFoundAtItsCentreNearItsEdgeAndNotOutside) {
    // Clusters at the centre, just inside the west edge, in the notch of the
    // notched area and outside both: each splits the tree finely around it.
    for (const auto* outline : {&kSquare, &kNotched}) {
        std::ostringstream records;
        writeCluster(records, 10.0, 47.0, "C");  // centre: ids 0-599
        writeCluster(records, 5.05, 47.0, "W");  // inside the west edge
        writeCluster(records, 12.0, 46.5, "N");  // in the notch
        writeCluster(records, 2.0, 47.0, "O");   // outside, 3 degrees west
        controlArea(*outline).write(records);    // id 2400
        const int area = 2400;
        fs::remove_all(folder("A"));
        addRawPackage("A", records.str());
        auto chart = openStore();
        ASSERT_EQ(chart->getStaticElementCount(), 2401);
        const bool notched = outline == &kNotched;

        const struct {
            const char* where;
            ChartPosition a, b;
            bool found;
        } cases[] = {
            {"centre", {10.10, 47.10}, {10.11, 47.11}, !notched},
            {"inside the west edge", {5.20, 47.10}, {5.21, 47.11}, true},
            {"on the west edge", {4.999, 47.1}, {5.001, 47.11}, true},
            {"in the notch", {12.10, 46.60}, {12.11, 46.61}, !notched},
            {"outside", {2.10, 47.10}, {2.11, 47.11}, false},
        };
        for (const auto& c : cases) {
            const auto leaves = leavesIn(*chart, c.a, c.b, area);
            ASSERT_FALSE(leaves.empty()) << c.where;
            for (const auto& leaf : leaves) {
                // The leaves there are far smaller than the area: only the filing of
                // the cells inside it can put it there.
                EXPECT_LT(leaf.first->east - leaf.first->west, 2.0) << c.where;
                EXPECT_EQ(leaf.second, c.found) << c.where << (notched ? " (notched)" : "");
            }
        }
    }
}

TEST_F(ChartIndexBuilderTest, EveryLeafInsideAnAreaHoldsItAndTheTreeIsCutAsBefore) {
    std::ostringstream records;
    writeCluster(records, 10.0, 47.0, "C");      // in the notch
    writeCluster(records, 6.0, 47.0, "S");       // in the area's spine
    controlArea(kNotched).write(records);        // 1200
    GroundGeometryElement lake;                  // 1201: a surface, an area
    lake.geotype = GroundGeometryElement::SURFACE;
    lake.vertices = {{9.8, 47.3}, {10.5, 47.3}, {10.5, 46.8}, {9.8, 46.8}};
    lake.write(records);
    GroundGeometryElement road = lake;           // 1202: the same outline as a line
    road.geotype = GroundGeometryElement::LINE;
    road.write(records);
    addRawPackage("A", records.str());
    auto chart = openStore();
    ASSERT_EQ(chart->getStaticElementCount(), 1203);

    auto inside = [](const std::vector<ChartPosition>& box, double lon, double lat) {
        return lon > box[0].longitude && lon < box[1].longitude && lat < box[0].latitude && lat > box[2].latitude;
    };
    int insideLeaves = 0;
    for (int a = 0; IArea* area = chart->getArea(a); ++a) {
        if (!area->isLeaf()) continue;
        const auto* leaf = static_cast<const AreaLeaf*>(area);
        const std::vector<int>& ids = leaf->getElements();
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        const double lon = (leaf->west + leaf->east) / 2, lat = (leaf->south + leaf->north) / 2;
        const bool inNotch = lon > 8 && lon < 15 && lat > 45 && lat < 49;
        if (inside(kSquare, lon, lat) && !inNotch && leaf->east - leaf->west < 10) {
            ++insideLeaves;
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 1200), 1) << lon << " " << lat;
        }
        if (inside(lake.vertices, lon, lat)) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 1201), 1) << lon << " " << lat;
        }
        // A line only where it runs: the leaves wholly inside its outline never see it.
        if (leaf->west > 9.85 && leaf->east < 10.45 && leaf->south > 46.85 && leaf->north < 47.25) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 1202), 0) << lon << " " << lat;
        }
    }
    EXPECT_GT(insideLeaves, 10);

    // Only the items that touch a cell decide whether it is cut: the same
    // tree with the areas taken as outlines only.
    std::vector<ChartAreaItem> items;
    for (int id = 0; id < 1203; ++id) items.push_back(chartAreaItemOf(*chart->getChartElement(id)));
    EXPECT_TRUE(items[1200].enclosesArea && items[1201].enclosesArea);
    EXPECT_FALSE(items[1202].enclosesArea || items[0].enclosesArea);
    const ChartAreaTree filled = buildChartAreaTree(items);
    for (ChartAreaItem& item : items) item.enclosesArea = false;
    const ChartAreaTree outlines = buildChartAreaTree(items);
    EXPECT_EQ(filled.nodes.size(), outlines.nodes.size());
    EXPECT_GT(filled.entries.size(), outlines.entries.size());
}

TEST_F(ChartIndexBuilderTest, AnAreaAcrossLongitudeZeroFillsTheCellsOnBothSides) {
    std::ostringstream records;
    writeCluster(records, 359.7, 45.0, "E");
    writeCluster(records, 0.1, 45.0, "W");
    controlArea({{355, 48}, {5, 48}, {5, 42}, {355, 42}}).write(records);  // 1200
    addRawPackage("A", records.str());
    auto chart = openStore();
    EXPECT_TRUE(boxFinds(*chart, {359.8, 45.1}, {359.81, 45.11}, 1200));
    EXPECT_TRUE(boxFinds(*chart, {0.2, 45.1}, {0.21, 45.11}, 1200));
    EXPECT_TRUE(boxFinds(*chart, {-0.2, 45.1}, {-0.19, 45.11}, 1200)) << "a negative longitude";
}

TEST_F(ChartIndexBuilderTest, AnIndexOfAnOlderVersionIsBuiltAnewOrKeptWhenItCannotBe) {
    std::ostringstream records;
    writeCluster(records, 10.0, 47.0, "C");
    controlArea(kSquare).write(records);
    addRawPackage("A", records.str());
    addPackage("B", waypoint("B1", 20, 20));
    openStore();
    auto makeOlder = [this] {
        for (const char* name : {"ElementOffsets.dat", "Names.dat", "AreaLeafesAcc.dat", "AreaLeafes.dat"}) {
            std::fstream f(file("A", name), std::ios::in | std::ios::out | std::ios::binary);
            const uint32_t one = 1;
            f.seekp(4);
            f.write(reinterpret_cast<const char*>(&one), 4);
        }
        ASSERT_EQ(chartpackage::areaTreeVersion(folder("A")), 1u);
    };

    makeOlder();
    auto chart = openStore();
    EXPECT_EQ(linesWith("Chart package A: its index of version 1 was built anew").size(), 1u);
    EXPECT_EQ(chartpackage::areaTreeVersion(folder("A")), chartpackage::kVersion);
    EXPECT_EQ(chart->getStaticElementCount(), 602);
    EXPECT_EQ(IniFile(file("A", "dirty.ini")).get("", "dirty"), "0") << "the marker is left as it was";
    chart = openStore();
    EXPECT_TRUE(linesWith("built anew").empty()) << "built once";

    // A record whose type no factory knows stops the build; the older index
    // still opens, with what it held.
    makeOlder();
    std::string bytes;
    {
        std::ifstream in(file("A", "Elements.dat"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int32_t unknown = 99;
    std::memcpy(&bytes[0], &unknown, 4);
    std::ofstream(file("A", "Elements.dat"), std::ios::binary | std::ios::trunc) << bytes;
    chart = openStore();
    EXPECT_EQ(linesWith("Chart package A: its index of version 1 is kept, since a new one cannot be built: "
                        "Elements.dat: record 0 has no known type")
                  .size(),
              1u);
    EXPECT_EQ(chart->getStaticElementCount(), 602) << "both packages open";
    EXPECT_NE(chart->getChartElement(1), nullptr);
}

} // namespace
