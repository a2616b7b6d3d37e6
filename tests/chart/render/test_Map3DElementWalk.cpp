// The 3D view's element walk with recording renderers over hand-made areas:
// the window test of leaves (inner areas are never tested), the pre-test on
// the static type before loading, static types of 10 and more passing
// untested to the renderer of the element's own type, unloadable elements and
// kinds without renderer left out, obstacles raising the reference height,
// and no priority, pass or text call of the 2D map.
#include "OwnElementStore.h"
#include "RendererTestSupport.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/Map3DElementWalk.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"
#include "chart/view/Map3DView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class AreaSource : public IChartElementSource {
public:
    template <class E>
    E& add(int id) {
        auto e = std::make_unique<E>();
        E& ref = *e;
        elements[id] = std::move(e);
        return ref;
    }
    // A leaf over the rectangle listing (id, static type) pairs in walk order.
    int leaf(double west, double south, double east, double north, const std::vector<std::pair<int, int>>& entries) {
        auto l = std::make_unique<AreaLeaf>();
        l->west = west, l->south = south, l->east = east, l->north = north;
        for (const auto& entry : entries) {
            l->elements.push_back(entry.first);
            l->staticData.insert(l->staticData.end(), {char(entry.second), char(0x40), char(0)});
        }
        areas.push_back(std::move(l));
        return int(areas.size()) - 1;
    }
    // An inner area; its own rectangle is deliberately far from any window.
    int node(const std::vector<int>& children) {
        auto n = std::make_unique<AreaNode>();
        n->west = 100, n->east = 101, n->south = -1, n->north = 0;
        n->children = children;
        areas.push_back(std::move(n));
        return int(areas.size()) - 1;
    }
    IChartElement* getChartElement(int id) override {
        loads.push_back(id);
        auto found = elements.find(id);
        return found == elements.end() ? nullptr : found->second.get();
    }
    IArea* getArea(int index) override {
        return index >= 0 && index < int(areas.size()) ? areas[size_t(index)].get() : nullptr;
    }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {}; }

    std::vector<int> loads;
    std::map<int, std::unique_ptr<IChartElement>> elements;
    std::vector<std::unique_ptr<IArea>> areas;
};

class Recording3D : public IChartElementRenderer {
public:
    Recording3D(int index, Log* log) : index(index), log(log) {}
    void render3D(IChartElement*, Map3DView* map, int id) override {
        note("draw " + std::to_string(id));
        seenMap = map;
    }
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override {
        note("pretest " + std::to_string(id) + " byte1 " + std::to_string(int(staticData[1])));
        seenMap = map;
        return rejected.count(id) == 0;
    }
    // Nothing of the 2D map may be reached from the 3D walk.
    void render2D(IChartElement*, const MapPass&, int, bool) override { note("2D"); }
    void render2DText(IChartElement*, const MapPass&, int, bool) override { note("2D"); }
    bool isMouseOver2D(const MapPass&, IChartElement*, int, irr::core::vector2d<int> const&) override {
        return note("2D"), false;
    }
    int getPriority(IChartElement*) override { return note("2D"), 0; }
    void OnPreRender2D() override { note("2D"); }
    void OnPreRTTRender2D() override { note("2D"); }
    void OnPostRender2D() override { note("2D"); }
    void OnPostPriority2D(const MapPass&, int) override { note("2D"); }
    bool isPotentiallyRenderable(int, const MapPass&, char*) override { return note("2D"), true; }

    void note(const std::string& what) { log->push_back("r" + std::to_string(index) + " " + what); }
    int index;
    Log* log;
    std::set<int> rejected;
    Map3DView* seenMap = nullptr;
};

class Map3DWalkTest : public ::testing::Test {
protected:
    Map3DWalkTest() : waypoints(3, &log), vors(6, &log), obstacles(2, &log) {
        table[3] = &waypoints;
        table[6] = &vors;
        table[2] = &obstacles;
    }
    void walk(int index, ChartPosition nw = {10.0, 48.0}, ChartPosition se = {12.0, 46.0}) {
        Map3DElementWalk(table, &source, &map).renderMapElements(index, &height, nw, se);
    }

    Log log;
    Recording3D waypoints, vors, obstacles;
    IChartElementRenderer* table[10] = {};
    AreaSource source;
    Map3DView map;
    double height = 400.0;
};

TEST_F(Map3DWalkTest, PreTestLoadDrawPerElementInLeafOrder) {
    source.add<WaypointElement>(1);
    source.add<WaypointElement>(2);
    source.add<VORElement>(3);
    // 4 cannot be loaded.
    source.add<VORElement>(5);   // static type 12: no pre-test, drawn by the VOR renderer
    source.add<VORElement>(6);   // static type 4 (marks: no renderer in this table): passes
    source.add<WaypointElement>(7).ident = "stored as kind 3, its own type has the renderer anyway";
    waypoints.rejected = {2};
    int leaf = source.leaf(10.5, 46.5, 11.5, 47.5, {{1, 3}, {2, 3}, {3, 6}, {4, 3}, {5, 12}, {6, 4}, {7, 3}});
    walk(source.node({leaf}));

    EXPECT_EQ(log, (Log{"r3 pretest 1 byte1 64", "r3 draw 1", "r3 pretest 2 byte1 64", "r6 pretest 3 byte1 64",
                        "r6 draw 3", "r3 pretest 4 byte1 64", "r6 draw 5", "r6 draw 6", "r3 pretest 7 byte1 64",
                        "r3 draw 7"}));
    EXPECT_EQ(source.loads, (std::vector<int>{1, 3, 4, 5, 6, 7})) << "a rejected element is never loaded";
    EXPECT_EQ(waypoints.seenMap, &map);
    EXPECT_EQ(vors.seenMap, &map);
}

TEST_F(Map3DWalkTest, ElementsWhoseOwnTypeHasNoRendererAreLoadedButNotDrawn) {
    source.add<VORElement>(1);
    table[6] = nullptr;
    walk(source.leaf(10.5, 46.5, 11.5, 47.5, {{1, 6}}));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(source.loads, (std::vector<int>{1}));
}

TEST_F(Map3DWalkTest, LeavesOutsideTheWindowAreNeverOpened) {
    source.add<WaypointElement>(1);
    source.add<WaypointElement>(2);
    source.add<WaypointElement>(3);
    // Window from 350 to 10 degrees east, across longitude 0.
    int a = source.leaf(355.0, 45.0, 355.5, 45.5, {{1, 3}});
    int b = source.leaf(2.0, 45.0, 2.5, 45.5, {{2, 3}});
    int c = source.leaf(20.0, 45.0, 20.5, 45.5, {{3, 3}});
    walk(source.node({a, b, c}), {-10.0, 46.0}, {10.0, 44.0});
    EXPECT_EQ(source.loads, (std::vector<int>{1, 2}));
}

TEST(Map3DWalkWindow, LeafOverlapEdgesIncluded) {
    const struct {
        double west, south, east, north;
        ChartPosition nw, se;
        bool overlaps;
    } cases[] = {
        {10, 46, 11, 47, {10.5, 46.5}, {12, 45}, true},    // window's west edge inside the leaf
        {10, 46, 11, 47, {9, 46.5}, {10.5, 45}, true},     // east edge inside
        {10, 46, 11, 47, {9, 48}, {12, 45}, true},         // window around the leaf
        {10, 46, 11, 47, {11, 46.5}, {12, 45}, true},      // touching edges count
        {10, 46, 11, 47, {11.01, 46.5}, {12, 45}, false},  // east of it
        {10, 46, 11, 47, {10, 48}, {11, 47.01}, false},    // north of it
        {10, 46, 11, 47, {10, 46}, {11, 44}, true},        // the window's north edge on the leaf's south edge
        {355, 45, 356, 46, {350, 46}, {10, 44}, true},     // across longitude 0: the western part
        {0, 45, 1, 46, {350, 46}, {10, 44}, true},         // the eastern part
        {20, 45, 21, 46, {350, 46}, {10, 44}, false},
        {10, 46, 11, 47, {370.5, 46.5}, {372, 45}, true},  // window longitudes taken into [0, 360)
    };
    for (const auto& c : cases) {
        AreaLeaf leaf;
        leaf.west = c.west, leaf.south = c.south, leaf.east = c.east, leaf.north = c.north;
        EXPECT_EQ(Map3DElementWalk::leafOverlaps(leaf, c.nw, c.se), c.overlaps)
            << "leaf " << c.west << ".." << c.east << " window " << c.nw.longitude << ".." << c.se.longitude << ", "
            << c.se.latitude << ".." << c.nw.latitude;
    }
}

TEST_F(Map3DWalkTest, ObstaclesRaiseTheReferenceHeightToTheirTopPlus61Metres) {
    source.add<ObstructionElement>(1).msl = 1000;  // 365.8 m: below 400, no change
    source.add<ObstructionElement>(2).msl = 1500;  // 518.2 m
    obstacles.rejected = {3};
    source.add<ObstructionElement>(3).msl = 5000;  // rejected by the pre-test: not loaded, no change
    walk(source.leaf(10.5, 46.5, 11.5, 47.5, {{1, 2}, {2, 2}, {3, 2}}));
    EXPECT_NEAR(height, 1500 * 0.3048 + 61.0, 1e-9);

    // Without an obstacle renderer the height still follows what was loaded.
    table[2] = nullptr;
    height = 400.0;
    walk(0);
    EXPECT_NEAR(height, 5000 * 0.3048 + 61.0, 1e-9);
}

TEST_F(Map3DWalkTest, AMissingAreaSourceOrTableDrawsNothing) {
    source.add<WaypointElement>(1);
    int leaf = source.leaf(10.5, 46.5, 11.5, 47.5, {{1, 3}});
    walk(leaf + 1);
    Map3DElementWalk(table, nullptr, &map).renderMapElements(leaf, &height, {10, 48}, {12, 46});
    EXPECT_TRUE(source.loads.empty());
    Map3DElementWalk(nullptr, &source, &map).renderMapElements(leaf, &height, {10, 48}, {12, 46});
    EXPECT_EQ(source.loads, (std::vector<int>{1})) << "without a table every element passes and none is drawn";
    EXPECT_TRUE(log.empty());
}

// The context's own renderers reached through the walk over a chart store:
// what passes their 3D rules is labelled in the view's queue.
class Map3DWalkOverTheStoreTest : public rendertest::RendererTest {
protected:
    void TearDown() override {
        own.reset();
        RendererTest::TearDown();
    }
    std::unique_ptr<rendertest::OwnElementStore> own;
};

TEST_F(Map3DWalkOverTheStoreTest, TheKindsOwnRenderersQueueTheirLabels) {
    WaypointRenderer waypoints(look());
    VORRenderer vors(look());
    IChartElementRenderer* table[Map3DElementWalk::kRendererCount] = {};
    table[IChartElement::WAYPOINT] = &waypoints;
    table[IChartElement::VOR] = &vors;
    own = std::make_unique<rendertest::OwnElementStore>(home.path("charts"));
    VORElement vor;
    vor.ident = "ABC", vor.name = "Alpha", vor.mhz = 113, vor.khz = 50;
    vor.position = {11.02, 47.01};
    WaypointElement waypoint;
    waypoint.ident = "ROKIL";
    waypoint.position = {10.99, 47.02};
    ASSERT_LT(own->get()->saveCustomChartElement(vor, 0), 0);
    ASSERT_LT(own->get()->saveCustomChartElement(waypoint, 0), 0);

    Map3DView view(device, 25000.0);
    view.position = {11.0, 47.0};
    view.altitude = 1000.0;
    view.updateArea();
    Map3DElementWalk walk(table, own->get(), &view);
    auto frame = [&] {
        view.clearLabels();
        double height = 0.0;
        const ChartPosition nw{view.areaWest, view.areaNorth}, se{view.areaEast, view.areaSouth};
        for (int leaf : own->get()->getOverlappingLeafes(nw, se)) walk.renderMapElements(leaf, &height, nw, se);
        std::set<std::string> texts;
        for (const auto& entry : view.getLabels()) texts.insert(entry.second.text);
        return texts;
    };
    EXPECT_TRUE(frame().empty()) << "fixes off airways are labelled only with standalone fixes on";
    view.shownCategories.standAlone = true;
    EXPECT_EQ(frame(), (std::set<std::string>{"ABC", "ROKIL"}));
}

} // namespace
