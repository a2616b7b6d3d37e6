// Large airspaces on the 2D map from a chart package whose area tree a dense
// cluster of points has cut into cells far smaller than the airspaces: a
// view in the middle of a control zone still draws it (its fill), and a tap
// in the middle of a control area lists it, though no outline runs near.
#include "map2d/MapRendererTest.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int kArea = 2400, kZone = 2401;

AirspaceElement airspace(const char* cls, const char* name, int bottom, std::vector<ChartPosition> outline) {
    AirspaceElement a;
    a.airspaceClass = cls;
    a.name = name;
    a.bottom = bottom;
    a.top = 9500;
    a.vertices = std::move(outline);
    a.recalculateBoundingBox();
    return a;
}

class LargeAirspacesOnTheMapTest : public rendertest::MapRendererTest {
protected:
    void SetUp() override {
        MapRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string charts = home.path("charts");
        fs::create_directories(charts + "/ChartData/Alps");
        std::ofstream(charts + "/ChartData/Alps.sci") << "Location=Alps\nVendor=Quarven\n";
        std::ofstream(charts + "/ChartData/Alps/dirty.ini") << "dirty=1\n";
        std::ostringstream records;
        // 2400 fixes in a cell of 0.3 degrees (ids 0 to 2399): the leaves
        // around the view are a few tenths of a degree wide.
        for (int i = 0; i < 2400; ++i) {
            WaypointElement w;
            w.ident = "F" + std::to_string(i);
            w.position = {6.2 + (i % 48) * 0.00625, 47.0 + (i / 48) * 0.00625};
            w.write(records);
        }
        // A control area of 10 x 10 degrees and a control zone of 0.8 x 0.6
        // degrees around the cluster, both clockwise.
        airspace("CTA", "Large CTA", 2500, {{5, 52}, {15, 52}, {15, 42}, {5, 42}}).write(records);
        airspace("CTR", "Cluster CTR", 0, {{5.95, 47.45}, {6.75, 47.45}, {6.75, 46.85}, {5.95, 46.85}}).write(records);
        std::ofstream(charts + "/ChartData/Alps/Elements.dat", std::ios::binary) << records.str();
        ChartStoreSetup setup;
        setup.home = charts;
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
        ASSERT_EQ(store->getStaticElementCount(), 2402);
    }
    void TearDown() override {
        map.reset();
        store.reset();
        MapRendererTest::TearDown();
    }
    // The map follows the own ship: it is put at the centre.
    void view(const ChartPosition& centre, double latitudeSpan) {
        setPosition(centre.longitude, centre.latitude);
        useMap({{"useRTT", "0"}}, latitudeSpan);
        map->setChartSource(*store);
        frame();
    }
    bool queued(int id) {
        for (const auto& group : map->getContract().getQueue())
            if (std::find(group.second.begin(), group.second.end(), id) != group.second.end()) return true;
        return false;
    }
    bool listedAt(const ChartPosition& at, int id) {
        map->selectAt(screen(at));
        const std::vector<int>& list = map->getSelectionList();
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

TEST_F(LargeAirspacesOnTheMapTest, AViewInsideAControlZoneDrawsIt) {
    // 0.1 degrees of latitude in the middle of the zone: no outline in sight.
    view({6.35, 47.15}, 0.1);
    EXPECT_TRUE(queued(kZone)) << "the zone is drawn (its fill covers the view)";
    EXPECT_TRUE(queued(kArea));
}

TEST_F(LargeAirspacesOnTheMapTest, ATapInsideAControlAreaListsIt) {
    // The area's west edge at 5 E is on the screen, far from the tap.
    view({5.6, 47.15}, 1.0);
    ASSERT_TRUE(map->isInside({5.0, 47.15}, 0, 0, false));
    EXPECT_TRUE(listedAt({6.35, 47.15}, kArea)) << "in the middle of the cluster";
    EXPECT_TRUE(listedAt({6.35, 47.15}, kZone));
    const std::vector<std::wstring> rows = map->getSelectionRows();
    EXPECT_FALSE(rows.empty());
    EXPECT_FALSE(listedAt({4.7, 47.15}, kArea)) << "outside, west of its edge";
}

} // namespace
