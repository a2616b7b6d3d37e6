#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/CommandOutput.h"
#include "terrain/OceanTable.h"
#include "TerrainFixture.h"

namespace {

struct Tree : ::testing::Test {
    static void SetUpTestSuite() { home = new TerrainHome(); }
    static void TearDownTestSuite() {
        delete home;
        home = nullptr;
    }
    static ITerrainNode* root() { return home->manager->getTerrainTree(); }
    static TerrainHome* home;
};
TerrainHome* Tree::home = nullptr;

// The ids on the way from the root to the leaf that holds the position (by the
// corners, not by the height lookup).
std::vector<int> pathTo(ITerrainNode* node, double lon, double lat) {
    std::vector<int> ids{node->getId()};
    while (node->getChildrenCount() > 0) {
        ITerrainNode* next = nullptr;
        for (int k = 0; k < node->getChildrenCount() && !next; ++k) {
            ITerrainNode* c = node->getChild(k);
            if (c->getNWEdge().longitude <= lon && lon < c->getSEEdge().longitude && c->getSEEdge().latitude <= lat &&
                lat < c->getNWEdge().latitude)
                next = c;
        }
        if (!next) break;
        node = next;
        ids.push_back(node->getId());
    }
    return ids;
}

TEST_F(Tree, IdsAndPathsToChosenLeaves) {
    const struct {
        const char* name;
        double lon, lat;
        std::vector<int> path; // the whole path, or only the leaf
    } cases[] = {
        {"Alps, 10..11 E 46..47 N", 10.5, 46.5, {0, 26631, 27697, 27857, 27858, 27868, 27869}},
        {"Innsbruck's leaf", 11.3, 47.2, {0, 26631, 27697, 27857, 27858, 27862, 27864}},
        {"first leaf, beyond the pole", 0.5, 99.5, {0, 1, 2, 3, 4, 5, 6}},
        {"Pacific at the equator", 200.5, 0.5, {66559}},
        {"85..86 S", 10.5, -85.5, {109783}},
        {"last leaf, beyond 360 and the south pole", 399.5, -99.5, {133150}},
    };
    for (const auto& c : cases) {
        const std::vector<int> path = pathTo(root(), c.lon, c.lat);
        ASSERT_EQ(path.size(), 7u) << c.name;
        if (c.path.size() == 1)
            EXPECT_EQ(path.back(), c.path[0]) << c.name;
        else
            EXPECT_EQ(path, c.path) << c.name;
        // Child k of a node at level l has the node's id + 1 + k times the size of a level-(l+1) subtree.
        const int sizes[] = {133151, 5326, 213, 53, 13, 3, 1};
        ITerrainNode* node = root();
        for (int level = 0; level < 6; ++level) {
            for (int k = 0; k < node->getChildrenCount(); ++k)
                EXPECT_EQ(node->getChild(k)->getId(), node->getId() + 1 + k * sizes[level + 1]) << c.name << level;
            node = home->node(path[static_cast<size_t>(level) + 1]);
        }
    }
    // The leaf's tile file is named by its id.
    EXPECT_EQ(home->tilePath(27869), home->dir.path("27869.terr"));
}

TEST_F(Tree, ChildCountsAndSubtreeSizesPerLevel) {
    const int columns[] = {5, 5, 2, 2, 2, 2, 0}, rows[] = {5, 5, 2, 2, 2, 1, 0};
    const int subtree[] = {133150, 5325, 212, 52, 12, 2, 0};
    const double width[] = {400, 80, 16, 8, 4, 2, 1}, height[] = {200, 40, 8, 4, 2, 1, 1};
    ITerrainNode* node = root();
    for (int level = 0; level <= 6; ++level) {
        auto* mm = static_cast<MMTerrainNode*>(node);
        EXPECT_EQ(node->getChildrenCount(), columns[level] * rows[level]) << level;
        EXPECT_EQ(mm->countChildren(), subtree[level]) << level;
        EXPECT_NEAR(node->getSEEdge().longitude - node->getNWEdge().longitude, width[level], 1e-9) << level;
        EXPECT_NEAR(node->getNWEdge().latitude - node->getSEEdge().latitude, height[level], 1e-9) << level;
        // The last child's id follows from the subtree sizes.
        if (node->getChildrenCount() > 0) {
            EXPECT_EQ(node->getChild(node->getChildrenCount() - 1)->getId(),
                      node->getId() + 1 + (node->getChildrenCount() - 1) * (subtree[level + 1] + 1))
                << level;
            node = node->getChild(0);
        }
    }
    EXPECT_EQ(node->getChild(0), nullptr);
}

TEST_F(Tree, FindFittingNodeForExactInnerAndImpossibleRectangles) {
    const struct {
        const char* name;
        ChartPosition nw, se;
        int id; // -1: none
    } cases[] = {
        {"the Alpine leaf", {10, 47}, {11, 46}, 27869},
        {"within the tolerance", {10.00005, 46.99995}, {11.00009, 45.99991}, 27869},
        {"a level-5 node", {10, 47}, {12, 46}, 27868},
        {"a level-1 node", {0, 100}, {80, 60}, 1},
        {"an east edge given one turn short (8 for 368)", {352, 100}, {8, 92}, -2},
        {"the root's own rectangle", {0, 100}, {400, -100}, -1},
        {"no node's corners", {10.5, 47}, {11.5, 46}, -1},
        {"beyond the tolerance", {10.001, 47}, {11, 46}, -1},
        {"two leaves wide", {10, 47}, {12, 47 - 1e-9 - 1}, 27868},
    };
    for (const auto& c : cases) {
        ITerrainNode* found = findFittingNode(root(), c.nw, c.se);
        if (c.id == -1) {
            EXPECT_EQ(found, nullptr) << c.name;
        } else if (c.id == -2) {
            // The level-2 node 352..368 E beyond the pole, asked with its east edge as 8.
            ITerrainNode* wide = findFittingNode(root(), ChartPosition{352, 100}, ChartPosition{8, 92});
            ASSERT_NE(wide, nullptr) << c.name;
            EXPECT_NEAR(wide->getSEEdge().longitude, 368, 1e-9);
            EXPECT_EQ(findFittingNode(root(), ChartPosition{352, 100}, ChartPosition{368, 92}), wide);
        } else {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(found->getId(), c.id) << c.name;
        }
    }
}

// The km² of a latitude band from GeographicLib's Planimeter on a sphere of
// the same radius, with rhumb lines (so the edges follow the parallels).
double planimeterArea(double west, double north, double east, double south) {
    char command[512];
    std::snprintf(command, sizeof command,
                  "printf '%.6f %.6f\\n%.6f %.6f\\n%.6f %.6f\\n%.6f %.6f\\n' | Planimeter -R -e 6371000 0", north, west,
                  north, east, south, east, south, west);
    const std::string out = commandOutput(command);
    double count = 0, perimeter = 0, area = 0;
    if (std::sscanf(out.c_str(), "%lf %lf %lf", &count, &perimeter, &area) != 3) return NAN;
    return std::fabs(area) / 1e6;
}

TEST_F(Tree, DensitiesAgreeWithGeographicLib) {
    if (commandOutput("command -v Planimeter").empty()) GTEST_SKIP() << "Planimeter (geographiclib-tools) missing";
    const struct {
        int id;
        double expectedAtEquator; // the level's table value, for the leaves and nodes on the equator
    } cases[] = {{66559, 116.7}, {66555, 58.3}, {27869, 0}, {27868, 0}, {27858, 0}, {27857, 0}, {27697, 0}, {26631, 0}};
    for (const auto& c : cases) {
        MMTerrainNode* node = home->node(c.id);
        ASSERT_NE(node, nullptr) << c.id;
        const ChartPosition nw = node->getNWEdge(), se = node->getSEEdge();
        const double w = std::max(0.0, nw.longitude), e = std::min(360.0, se.longitude);
        const double n = std::min(90.0, nw.latitude), s = std::max(-90.0, se.latitude);
        const double inside = (e - w) * (n - s) / ((se.longitude - nw.longitude) * (nw.latitude - se.latitude));
        const double expected = inside * kTerrainGridSamples / planimeterArea(w, n, e, s);
        EXPECT_NEAR(node->getDensity(), expected, expected * 1e-6) << c.id;
        if (c.expectedAtEquator > 0) {
            EXPECT_NEAR(node->getDensity(), c.expectedAtEquator, 0.05) << c.id;
        }
    }
    // A leaf far north: about 1,217 samples per km² at 84 N.
    ITerrainNode* north = findFittingNode(root(), ChartPosition{10, 85}, ChartPosition{11, 84});
    ASSERT_NE(north, nullptr);
    EXPECT_NEAR(static_cast<MMTerrainNode*>(north)->getDensity(), 1217, 5);
}

TEST_F(Tree, OceanTableRowsAndCounts) {
    const struct {
        unsigned id;
        bool ocean;
        const char* what;
    } rows[] = {{0, false, "root"},
                {1, false, "level 1, 0..80 E 100..60 N"},
                {2, true, "level 2 beyond the pole"},
                {27869, false, "Alps"},
                {27864, false, "Innsbruck"},
                {66559, true, "Pacific 200..201 E 1..0 N"},
                {109783, true, "10..11 E 85..86 S"},
                {133151, true, "after the last id"}};
    for (const auto& r : rows) EXPECT_EQ(isAllOcean(r.id), r.ocean) << r.what;
    // An id beyond the table is no known sea: its lookup goes on (and may say unknown), never 0 m.
    EXPECT_FALSE(isAllOcean(200000)) << "beyond the table";

    // Counted over the tree: wholly outside the world, and the leaves inside it.
    int outside = 0, outsideSet = 0, leavesInside = 0, leavesInsideSet = 0, landNorth = -90, landSouth = 90;
    std::function<void(ITerrainNode*)> walk = [&](ITerrainNode* node) {
        const ChartPosition nw = node->getNWEdge(), se = node->getSEEdge();
        const bool out = nw.longitude >= 360 - 1e-6 || nw.latitude <= -90 + 1e-6 || se.latitude >= 90 - 1e-6;
        const bool ocean = isAllOcean(static_cast<unsigned>(node->getId()));
        if (out) {
            ++outside;
            outsideSet += ocean;
        } else if (node->getChildrenCount() == 0) {
            ++leavesInside;
            leavesInsideSet += ocean;
            if (!ocean) {
                landNorth = std::max(landNorth, static_cast<int>(std::lround(nw.latitude)));
                landSouth = std::min(landSouth, static_cast<int>(std::lround(se.latitude)));
            }
        }
        // An inner node is ocean exactly when all its children are.
        if (node->getChildrenCount() > 0 && node->getId() != 0) {
            bool all = true;
            for (int k = 0; k < node->getChildrenCount(); ++k)
                all = all && isAllOcean(static_cast<unsigned>(node->getChild(k)->getId()));
            EXPECT_EQ(ocean, all) << node->getId();
        }
        for (int k = 0; k < node->getChildrenCount(); ++k) walk(node->getChild(k));
    };
    walk(root());
    EXPECT_EQ(outside, 25226);
    EXPECT_EQ(outsideSet, outside);
    EXPECT_EQ(leavesInside, 64800);
    // The data set's own count (Natural Earth's land, 56 S to 85 N).
    EXPECT_EQ(leavesInsideSet, 45500);
    EXPECT_LE(landNorth, 85);
    EXPECT_GE(landSouth, -56);
}

} // namespace
