// The airspace fill of height profiles over a small chart store: the
// stretches of path points inside each polygon (nested, overlapping, across
// longitude 0, left and entered again), the class, limit and relevance
// filters, a damaged area tree, taking a finished fill over, and slices under
// tiny budgets giving what one call gives.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AirspaceFillFixture.h"

namespace {

using Record = std::tuple<int, int, int>;

std::vector<Record> records(const PointCall& call) {
    std::vector<Record> out;
    for (const PointCall::FilledAirspace& f : call.filledAirspaces) out.emplace_back(f.id, f.first, f.end);
    return out;
}

class AirspaceFillTest : public ::testing::Test {
protected:
    AirspaceFillSource source() {
        AirspaceFillSource s;
        s.chart = &chart;
        s.isIrrelevantAirspace = [this](const std::string& cls) { return ignored.count(cls) > 0; };
        s.log = [this](const std::string& line) { logLines.push_back(line); };
        s.secs = [this] { return clock; };
        return s;
    }
    std::vector<Record> fillAtOnce(PointCall& call) {
        EXPECT_TRUE(call.continueAirspaceFill(source(), 1e9));
        call.finishAirspaceFill();
        return records(call);
    }

    FillChart chart;
    std::set<std::string> ignored;
    std::vector<std::string> logLines;
    double clock = 0.0;
};

// Path along 45 N from 0 E to 15 E in half degrees: point i at i / 2 degrees east.
std::unique_ptr<PointCall> eastPath() { return pathAlong(45.0, 0.0, 0.5, 31); }

TEST_F(AirspaceFillTest, StretchesOfThePathInsideEachPolygon) {
    chart.box(10, "C", 1.75, 4.25, 44, 46);  // points 4..8 inside, 9 outside
    chart.box(11, "D", 0.9, 9.1, 43, 47);    // around 10: points 2..18
    chart.box(12, "R", 3.1, 12.2, 44.5, 45.5); // overlaps both and the second leaf: points 7..24
    chart.box(13, "Q", -1, 16, 30, 48);      // the whole path, over both leaves: recorded once
    // A U whose arms the path crosses: out, in again.
    chart.add(14, "R",
              {{11.1, 44}, {13.9, 44}, {13.9, 46}, {13.1, 46}, {13.1, 44.8}, {11.9, 44.8}, {11.9, 46}, {11.1, 46}});
    chart.box(15, "R", 30, 31, 44, 46); // off the path
    auto call = eastPath();
    std::vector<Record> got = fillAtOnce(*call);
    std::sort(got.begin(), got.end());
    const std::vector<Record> expected = {{10, 4, 9},  {11, 2, 19},  {12, 7, 25},
                                          {13, 0, 30}, {14, 23, 24}, {14, 27, 28}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(call->isFillingFinished());
}

TEST_F(AirspaceFillTest, AcrossLongitudeZero) {
    // Vertices on both sides of the meridian, given as 359.4 and 0.6 E.
    chart.box(20, "R", 359.4, 0.6, 44, 46);
    chart.box(21, "R", -0.3, 0.3, 44, 46); // given with a negative west
    // From 359 E eastward in quarter degrees, past 360 to 361.
    auto call = pathAlong(45.0, 359.0, 0.25, 9);
    std::vector<Record> got = fillAtOnce(*call);
    std::sort(got.begin(), got.end());
    const std::vector<Record> expected = {{20, 2, 7}, {21, 3, 6}};
    EXPECT_EQ(got, expected);
}

TEST_F(AirspaceFillTest, ClassLimitAndRelevanceFilters) {
    chart.box(30, "TP", 1, 2, 44, 46);
    chart.box(31, "E", 2.1, 3.2, 44, 46);
    chart.box(32, "G", 3.3, 4.2, 44, 46);
    chart.add(33, "R", {{4.1, 44}, {4.9, 46}}); // two vertices
    // Reads as an airspace in the static bytes but is a different record.
    chart.box(34, "R", 5.1, 6, 44, 46).topReference = static_cast<AirspaceElement::AltitudeReference>(7);
    // Static bytes of a non-airspace kind: never loaded.
    chart.leaf(1).elements.push_back(35);
    chart.leaf(1).staticData.insert(chart.leaf(1).staticData.end(), {1, 0, 0});
    // In a leaf but not in the store.
    chart.leaf(1).elements.push_back(36);
    chart.leaf(1).staticData.insert(chart.leaf(1).staticData.end(), {0, 0, 0});
    // Static bytes cut short.
    chart.leaf(1).elements.push_back(37);
    ignored.insert("G");
    auto call = eastPath();
    EXPECT_EQ(fillAtOnce(*call), (std::vector<Record>{{31, 5, 7}}));
    // One line each for the two-vertex airspace and the unknown limit, although both lie in two leaves.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("33"), std::string::npos);
    EXPECT_NE(logLines[1].find("34"), std::string::npos);

    // Once the class is no longer ignored, a fresh request finds it.
    ignored.clear();
    auto again = eastPath();
    std::vector<Record> got = fillAtOnce(*again);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<Record>{{31, 5, 7}, {32, 7, 9}}));
}

// A circle of 2400 vertices, about 670 km across: above the large-airspace size.
std::vector<ChartPosition> largeCircle() {
    std::vector<ChartPosition> v;
    for (int i = 0; i < 2400; ++i) {
        const double a = 2 * M_PI * i / 2400;
        v.push_back({5.0 + 4.2 * std::cos(a), 45.0 + 3.0 * std::sin(a)});
    }
    return v;
}

TEST_F(AirspaceFillTest, LargeAirspacesByClassAndLimits) {
    struct Row {
        const char* what;
        std::string cls;
        int top, bottom;
        AirspaceElement::AltitudeReference topReference;
        bool found;
    } const rows[] = {
        {"E, unlimited top, bottom 500 ft", "E", AirspaceElement::kUnlimited, 500, AirspaceElement::MSL, true},
        {"E, bottom 10000 ft", "E", AirspaceElement::kUnlimited, 10000, AirspaceElement::MSL, false},
        {"E, top 2000 ft AGL", "E", 2000, 0, AirspaceElement::AGL, false},
        {"E, top 2000 ft MSL", "E", 2000, 0, AirspaceElement::MSL, true},
        {"G", "G", AirspaceElement::kUnlimited, 0, AirspaceElement::MSL, false},
    };
    for (const Row& r : rows) {
        FillChart store;
        AirspaceElement& a = store.add(40, r.cls, largeCircle());
        ASSERT_GT(a.bbArea, 134511250000.0);
        a.top = r.top, a.bottom = r.bottom, a.topReference = r.topReference;
        auto call = eastPath();
        AirspaceFillSource s;
        s.chart = &store;
        EXPECT_TRUE(call->continueAirspaceFill(s, 1e9));
        EXPECT_EQ(call->filledAirspaces.size(), r.found ? 1u : 0u) << r.what;
        if (r.found) EXPECT_EQ(records(*call)[0], Record(40, 2, 19)) << r.what;
    }
}

TEST_F(AirspaceFillTest, DamagedTreesAndPathsEndTheWalkNotTheProgram) {
    chart.box(50, "R", 0.7, 2.2, 44, 46);
    // The root lists itself, an unknown area and a node that lists the root.
    static_cast<AreaNode&>(*chart.areas[0]).children = {0, 1, 99, 4};
    auto loop = std::make_unique<AreaNode>();
    loop->children = {0, 4, 1};
    chart.areas[4] = std::move(loop);
    auto call = eastPath();
    // Points that are no positions are never inside.
    call->points[3] = {NAN, 45};
    call->points[4] = {1.9, INFINITY};
    EXPECT_EQ(call->findAreas(&chart), (std::set<int>{1}));
    EXPECT_EQ(fillAtOnce(*call), (std::vector<Record>{{50, 2, 3}}));

    // A path of no points collects no leaves and finishes at once.
    auto empty = pathAlong(45, 0, 1, 0);
    EXPECT_TRUE(empty->continueAirspaceFill(source(), 0.03));
    EXPECT_TRUE(empty->filledAirspaces.empty());
    EXPECT_TRUE(empty->areaIds.empty());
}

TEST_F(AirspaceFillTest, FillStatesAndFinish) {
    chart.box(60, "R", 1, 2.2, 44, 46);
    auto call = eastPath();
    EXPECT_FALSE(call->isFilled());
    // Continuing an unprepared fill prepares it first.
    EXPECT_TRUE(call->continueAirspaceFill(source(), 1e9));
    EXPECT_TRUE(call->isFillingFinished());
    const int loads = chart.loads;
    EXPECT_TRUE(call->continueAirspaceFill(source(), 1e9));
    EXPECT_EQ(chart.loads, loads) << "a finished fill does no work";

    // Finishing an interrupted fill ends it: a later call works on nothing.
    chart.box(61, "R", 3, 4.2, 44, 46);
    auto cut = eastPath();
    AirspaceFillSource s = source();
    s.secs = [this] { return clock += 1.0; };
    EXPECT_FALSE(cut->continueAirspaceFill(s, 0.0));
    EXPECT_TRUE(cut->isFilling());
    cut->finishAirspaceFill();
    EXPECT_TRUE(cut->isFilledFinished());
    const int before = chart.loads;
    EXPECT_TRUE(cut->continueAirspaceFill(s, 1e9));
    EXPECT_EQ(chart.loads, before);
}

TEST_F(AirspaceFillTest, TakingOverAFinishedFill) {
    chart.box(70, "R", 0.7, 2.2, 44, 46);
    auto done = eastPath();
    fillAtOnce(*done);
    auto unfinished = eastPath();
    unfinished->prepareAirspaceFill(source());
    auto target = eastPath();
    target->spliceFilledAirspaces(unfinished.get());
    EXPECT_FALSE(target->isFilled()) << "an unfinished fill changes nothing";
    target->spliceFilledAirspaces(done.get());
    EXPECT_TRUE(target->isFillingFinished());
    EXPECT_EQ(records(*target), (std::vector<Record>{{70, 2, 5}}));
    EXPECT_TRUE(done->filledAirspaces.empty());
    // The target's fill is finished: continuing does nothing more.
    const int loads = chart.loads;
    EXPECT_TRUE(target->continueAirspaceFill(source(), 1e9));
    EXPECT_EQ(chart.loads, loads);
}

TEST_F(AirspaceFillTest, SlicesUnderTinyBudgetsGiveTheOneShotFill) {
    // Many airspaces with many vertices along a long path, some across the leaf edge.
    for (int k = 0; k < 40; ++k) {
        const double west = 0.3 * k, east = west + 0.8 + 0.05 * (k % 7);
        std::vector<ChartPosition> v;
        for (int i = 0; i < 57; ++i) {
            const double a = 2 * M_PI * i / 57;
            v.push_back({(west + east) / 2 + (east - west) / 2 * std::cos(a), 45.0 + (0.3 + 0.1 * (k % 3)) * std::sin(a)});
        }
        chart.add(100 + k, k % 5 ? "R" : "E", v);
    }
    chart.add(200, "E", largeCircle());
    const auto path = [] { return pathAlong(45.05, 0.0, 0.013, 1024); };
    auto whole = path();
    const std::vector<Record> expected = fillAtOnce(*whole);
    ASSERT_GT(expected.size(), 30u);

    for (double budget : {-1.0, 0.0, 1.0, 3.0}) {
        auto sliced = path();
        // Every clock reading is one unit later: a slice stops at its second budget test.
        AirspaceFillSource s = source();
        s.secs = [this] { return clock += 1.0; };
        int slices = 0;
        bool done = false;
        while (!done && slices < 100000) {
            const int loadsBefore = chart.loads;
            done = sliced->continueAirspaceFill(s, budget);
            ++slices;
            // At most the element it resumes and one more.
            ASSERT_LE(chart.loads - loadsBefore, 2) << "budget " << budget << ", slice " << slices;
        }
        ASSERT_TRUE(done) << "budget " << budget << ": no progress";
        EXPECT_GT(slices, 50) << "budget " << budget;
        sliced->finishAirspaceFill();
        EXPECT_EQ(records(*sliced), expected) << "budget " << budget;
    }
}

} // namespace
