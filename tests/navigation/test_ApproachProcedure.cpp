// The approach model: names and runway-length flags, the accuracy grade, the
// threshold (stored, estimated, estimated parallel ends set apart together),
// the keys saved, finding the runway end again by designator or by the
// nearest threshold, the runway gone, the three overlay warnings; and the
// preview's ray exit on a rectangle.
#include "ApproachTestSupport.h"
#include "DemoChart.h"

#include "chart/elements/RunwayThresholds.h"
#include "navigation/ApproachProcedureFactory.h"
#include "navigation/FinalApproach.h"
#include "navigation/TrafficPatternApproach.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace plantest;
using namespace approachtest;

class ApproachModelTest : public ::testing::Test {
protected:
    void SetUp() override { host.chart = &chart; }
    std::unique_ptr<FinalApproach> final(int airport, int runwayIndex, bool end0) {
        AppRunway r;
        r.airportIndex = static_cast<uint32_t>(airport);
        r.runwayIndex = runwayIndex;
        r.isEnd0 = end0;
        return std::make_unique<FinalApproach>(&host, r, FinalApproachFix::relative(2.0, 90.0, 900.0),
                                               IApproach::RELATIVE, nullptr);
    }
    // A plan section holding the approach at index 0, as the plan saves it.
    IniFile saved(IApproach& approach) {
        IniFile ini;
        approach.insertInIni(&chart, &ini, "plan", 0);
        return ini;
    }
    AirportChart chart;
    RecordingPlanHost host;
};

struct Named {
    Runway runway;
    bool end0;
    std::string name;
    double length;
    bool lengthKnown;
};

TEST_F(ApproachModelTest, NamesTheEndAndTheAirportAndReadsTheRunwayLength) {
    const Named cases[] = {
        {runway(90, "", "", 6000), false, "App: RWY 27 TEST", 1828.8, true},
        {runway(90, "", "", 6000), true, "App: RWY 09 TEST", 1828.8, true},
        {runway(90, "09L", "27R", -1), true, "App: RWY 09L TEST", 182.88, false},
        {runway(90, " 09l", "", 0), true, "App: RWY  09l TEST", 0.0, false},
        {runway(3, "", "", 1), false, "App: RWY 18 TEST", 0.3048, true},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        chart.add(3, airport("TEST", {11.0, 47.0}, 1000, {c.runway}));
        auto a = final(3, 0, c.end0);
        EXPECT_EQ(a->getName(), c.name);
        EXPECT_NEAR(a->runwayLength, c.length, 1e-9);
        EXPECT_EQ(a->runwayLengthKnown, c.lengthKnown);
        EXPECT_EQ(a->getType(), IProcedure::APPROACH);
        EXPECT_FALSE(a->isDraggable());
        EXPECT_EQ(a->locationType, IProcedure::kChartElement);
        EXPECT_EQ(a->locationChartIndex, 3);
        EXPECT_EQ(a->appRunway.runwayIndex, 0);
    }
}

TEST_F(ApproachModelTest, TheAccuracyIsTheLowerGradeOfAirportAndRunway) {
    const int grades[][3] = {{3, 1, 1}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {0, 3, 0}, {5, 4, 4}};
    for (const auto& g : grades) {
        Runway r = runway(90, "09", "27");
        r.accuracy = g[1];
        chart.add(3, airport("TEST", {11.0, 47.0}, 1000, {r}, g[0]));
        EXPECT_EQ(final(3, 0, true)->accuracy, g[2]) << g[0] << " " << g[1];
    }
}

TEST_F(ApproachModelTest, TheThresholdIsTheStoredOneOrTheEstimateWithEstimatedParallelEndsSetApart) {
    AirportElement* a = chart.add(3, airport("TEST", {11.0, 47.0}, 1000,
                                             {runway(90, "09L", "27R", 6000), runway(90, "09R", "27L", 6000),
                                              runway(90, "", "", 6000),
                                              surveyed(runway(90, "09", "27"), {10.99, 47.0}, {11.01, 47.0})}));
    a->runways[3].elevation1 = 990;
    a->runways[3].hasElevation1 = true;
    for (int i = 0; i < 4; ++i) {
        for (bool end0 : {true, false}) {
            SCOPED_TRACE(std::to_string(i) + (end0 ? " end 0" : " end 1"));
            auto approach = final(3, i, end0);
            ChartPosition plain, corrected0, corrected1;
            const bool known = selectThreshholdPosition(a, &a->runways[i], end0, plain);
            selectAndCorrectThresholdPositions(a, &a->runways[i], corrected0, corrected1);
            const ChartPosition want = end0 ? corrected0 : corrected1;
            EXPECT_EQ(approach->thresholdKnown, known);
            EXPECT_NEAR(calcDistance2(approach->threshold, want), 0.0, 1e-6);
            // Parallel estimated ends lie apart from the plain estimate; the others on it.
            EXPECT_EQ(calcDistance2(approach->threshold, plain) > 10.0, i < 2);
            int elevation = 0;
            selectThreshholdElevation(a, &a->runways[i], end0, elevation);
            EXPECT_DOUBLE_EQ(approach->thresholdElevation, elevation * 0.3048);
        }
    }
    EXPECT_TRUE(final(3, 3, false)->thresholdKnown);
    EXPECT_DOUBLE_EQ(final(3, 3, false)->thresholdElevation, 990 * 0.3048);
}

TEST_F(ApproachModelTest, SavesTheFixTheThresholdFreshFromTheChartTheDesignatorAndTheKind) {
    chart.add(3, airport("TEST", {11.0, 47.0}, 1000,
                         {runway(0, "18", "36"), runway(90, " 09L", "27r", 6000), runway(0, "", "")}));
    auto straight = final(3, 1, true);
    IniFile ini = saved(*straight);
    auto key = [&](const char* k) { return ini.get("plan", IProcedure::iniKey(0, k)); };
    EXPECT_EQ(key("name"), "");
    EXPECT_EQ(key("fafAlt"), "900");
    EXPECT_EQ(key("fafPos.longitude"), convertToString(straight->fafPos.longitude));
    EXPECT_EQ(key("fafPos.latitude"), convertToString(straight->fafPos.latitude));
    ChartPosition plain;
    selectThreshholdPosition(dynamic_cast<AirportElement*>(chart.elements[3]), &chart.owned[0]->runways[1], true, plain);
    EXPECT_EQ(key("threshold.longitude"), convertToString(plain.longitude)) << "without the parallel correction";
    EXPECT_EQ(key("threshold.latitude"), convertToString(plain.latitude));
    EXPECT_NE(calcDistance2(plain, straight->threshold), 0.0);
    EXPECT_EQ(key("threshold.name"), "09L");
    EXPECT_EQ(key("appId"), "FinalApproach");
    EXPECT_FALSE(ini.isAvailable("plan", IProcedure::iniKey(0, "isLeftTraffic")));
    // Six significant digits.
    EXPECT_LE(key("fafPos.longitude").size(), 7u);

    AppRunway r = straight->appRunway;
    TrafficPatternApproach left(&host, r, FinalApproachFix::relative(1.0, 90.0, 500.0), IApproach::RELATIVE, true,
                                680.9232, nullptr);
    IniFile pattern = saved(left);
    EXPECT_EQ(pattern.get("plan", "proc[0].appId"), "TrafficPatternApproach");
    EXPECT_EQ(pattern.get("plan", "proc[0].isLeftTraffic"), "1");
    EXPECT_EQ(pattern.get("plan", "proc[0].tpAltitude"), "680.923");
    left.isLeftTraffic = false;
    EXPECT_EQ(saved(left).get("plan", "proc[0].isLeftTraffic"), "0");

    // The end without a name saves an empty designator.
    EXPECT_EQ(saved(*final(3, 2, true)).get("plan", "proc[0].threshold.name"), "");
}

// A chart whose vicinity search finds the airport again, as the store does.
class ReloadTest : public ApproachModelTest {
protected:
    void SetUp() override { host.chart = &nearby; }
    AirportElement* add(std::unique_ptr<AirportElement> a) {
        AirportElement* raw = a.get();
        owned.push_back(std::move(a));
        nearby.elements[3] = raw;
        return raw;
    }
    // The section of a final to the airport with the given saved threshold and designator.
    IniFile section(const ChartPosition& threshold, const char* designator, const char* appId = "FinalApproach") {
        IniFile ini;
        const std::string text = std::string("[plan]\nproc[0].loctype = 2\nproc[0].locpos.longitude = 11\n") +
                                 "proc[0].locpos.latitude = 47\nproc[0].ownType = 7\nproc[0].fafAlt = 800\n" +
                                 "proc[0].fafPos.longitude = 10.97\nproc[0].fafPos.latitude = 47\n" +
                                 "proc[0].threshold.longitude = " + convertToString(threshold.longitude) + "\n" +
                                 "proc[0].threshold.latitude = " + convertToString(threshold.latitude) + "\n" +
                                 (designator ? std::string("proc[0].threshold.name = ") + designator + "\n" : "") +
                                 "proc[0].appId = " + appId + "\nproc[0].isLeftTraffic = 1\nproc[0].tpAltitude = 600\n";
        ini.setFromString(text.c_str());
        return ini;
    }
    NearbyChart nearby;
    std::vector<std::unique_ptr<AirportElement>> owned;
};

struct Found {
    const char* designator; // saved
    ChartPosition threshold; // saved
    int runwayIndex;
    bool end0;
};

TEST_F(ReloadTest, FindsTheEndByItsUpperCaseDesignatorElseByTheNearestThreshold) {
    add(airport("TEST", {11.0, 47.0}, 1000,
                {surveyed(runway(90, " 09l ", "27r"), {10.99, 47.0}, {11.01, 47.0}),
                 surveyed(runway(0, "18", "36"), {11.0, 47.01}, {11.0, 46.99}),
                 // Both ends of runway 2 coincide with runway 0's end 1 and runway 1's end 0: a tie.
                 surveyed(runway(45, "05", "23"), {11.01, 47.0}, {11.01, 47.0})}));
    const Found cases[] = {
        {"09L", {0.0, 0.0}, 0, true},        // blanks and lower case of the chart's designator
        {"27R", {11.0, 46.99}, 0, false},    // the designator wins over the nearer threshold
        {"36", {10.99, 47.0}, 1, false},
        {"09l", {11.0, 46.9905}, 1, false},  // lower case matches nothing: the nearest end
        {"", {10.9905, 47.0}, 0, true},
        {nullptr, {11.0, 47.0095}, 1, true}, // no key at all
        {"XX", {11.0101, 47.0}, 0, false},   // a tie: runway 0's end 1 before runway 2's ends
    };
    for (const Found& c : cases) {
        SCOPED_TRACE(c.designator ? c.designator : "(none)");
        IniFile ini = section(c.threshold, c.designator);
        FinalApproach a(&host, &ini, "plan", 0, nullptr);
        EXPECT_TRUE(a.isRunwayFound());
        EXPECT_EQ(a.appRunway.airportIndex, 3u);
        EXPECT_EQ(a.appRunway.runwayIndex, c.runwayIndex);
        EXPECT_EQ(a.appRunway.isEnd0, c.end0);
        double direction = 0.0;
        selectRunwayDirection(&owned[0]->runways[c.runwayIndex], c.end0, direction);
        EXPECT_DOUBLE_EQ(a.appRunway.direction, direction);
        EXPECT_EQ(a.getName().substr(0, 9), "App: RWY ");
        EXPECT_DOUBLE_EQ(a.fafAlt, 800.0);
        EXPECT_DOUBLE_EQ(a.fafPos.longitude, 10.97);
    }
    EXPECT_TRUE(host.posts.empty());
    IniFile pattern = section({0, 0}, "36", "TrafficPatternApproach");
    TrafficPatternApproach tp(&host, &pattern, "plan", 0, nullptr);
    EXPECT_TRUE(tp.isLeftTraffic);
    EXPECT_DOUBLE_EQ(tp.tpAltitude, 600.0);
}

TEST_F(ReloadTest, AnApproachAtInnsbruckComesBackToItsRunwayEndAfterSaving) {
    DemoChart demo;
    host.chart = demo.store.get();
    for (bool end0 : {true, false}) {
        AppRunway r;
        r.airportIndex = DemoChart::kInnsbruck;
        r.runwayIndex = 0;
        r.isEnd0 = end0;
        FinalApproach a(&host, r, FinalApproachFix::relative(10.0, end0 ? 81.0 : 261.0, 1500.0),
                        IApproach::RELATIVE, nullptr);
        EXPECT_EQ(a.getName(), end0 ? "App: RWY 08 LOWI" : "App: RWY 26 LOWI");
        EXPECT_TRUE(a.thresholdKnown);
        EXPECT_EQ(a.accuracy, 2) << "the package's airports carry grade 2";
        IniFile ini;
        a.insertInIni(demo.store.get(), &ini, "plan", 0);
        FinalApproach again(&host, &ini, "plan", 0, nullptr);
        EXPECT_EQ(again.appRunway.isEnd0, end0);
        EXPECT_EQ(again.getName(), a.getName());
        EXPECT_NEAR(calcDistance2(again.threshold, a.threshold), 0.0, 1e-6);
        // Six significant digits of the fix: some metres off.
        EXPECT_NEAR(calcDistance2(again.fafPos, a.fafPos), 0.0, 10.0);
    }
}

TEST_F(ReloadTest, WithTheAirportOrItsRunwayGoneItPostsOnceStaysEmptyAndSavesWhatItHolds) {
    AirportElement* a = add(airport("TEST", {11.0, 47.0}, 1000, {}));
    const ChartPosition savedThreshold{10.99, 47.0};
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        host.posts.clear();
        if (variant == 1) nearby.elements.erase(3);                     // the airport gone
        if (variant == 2) nearby.elements[3] = owned[0].get(), a->runways.clear(); // no runways
        IniFile ini = section(savedThreshold, variant == 0 ? "" : "09");
        if (variant == 0) a->runways.clear();
        TrafficPatternApproach t(&host, &ini, "plan", 0, nullptr);
        ASSERT_EQ(host.posts.size(), 1u);
        EXPECT_EQ(host.posts[0].first, t.notFoundOwner());
        EXPECT_EQ(host.posts[0].second.text, L"Invalid Approach Procedure: Airport or runway not found.");
        EXPECT_EQ(host.posts[0].second.colour, 3);
        EXPECT_EQ(host.posts[0].second.durationMs, -1);
        EXPECT_FALSE(t.isRunwayFound());
        EXPECT_FALSE(t.thresholdKnown);
        EXPECT_FALSE(t.runwayLengthKnown);
        EXPECT_EQ(t.runwayLength, 0.0);
        EXPECT_EQ(t.thresholdElevation, 0.0);
        EXPECT_EQ(t.appRunway.runwayIndex, 0);
        EXPECT_EQ(t.appRunway.direction, 0.0);
        EXPECT_EQ(t.getName(), "");
        t.calculateCourseList({11.1, 47.1}, 1000.0, 0.0);
        EXPECT_TRUE(t.courseList.empty());
        EXPECT_EQ(host.posts.size(), 1u) << "no course, no course warnings";
        IniFile out;
        t.insertInIni(&nearby, &out, "plan", 0);
        if (variant == 1) {
            // Without its airport the location became a user position: no threshold keys.
            EXPECT_EQ(t.locationType, IProcedure::kUserPosition);
            EXPECT_FALSE(out.isAvailable("plan", "proc[0].threshold.longitude"));
        } else {
            EXPECT_EQ(out.get("plan", "proc[0].threshold.longitude"), "10.99");
            EXPECT_EQ(out.get("plan", "proc[0].threshold.name"), variant == 0 ? "" : "09");
        }
        EXPECT_EQ(out.get("plan", "proc[0].appId"), "TrafficPatternApproach");
        EXPECT_EQ(out.get("plan", "proc[0].fafAlt"), "800");
        EXPECT_EQ(out.get("plan", "proc[0].tpAltitude"), "600");
        FinalApproach f(&host, &ini, "plan", 0, nullptr);
        f.calculateCourseList({11.1, 47.1}, 1000.0, 0.0);
        EXPECT_TRUE(f.courseList.empty());
    }
}

struct Warned {
    bool stored;
    int lengthFeet;
    int accuracy;
    const wchar_t* threshold; // null: none
    const wchar_t* grade;     // null: none
};

TEST_F(ApproachModelTest, TheThresholdAndAccuracyWarningsEachReplaceOnlyTheirOwn) {
    const Warned cases[] = {
        {true, 6000, 3, nullptr, nullptr},
        {false, 0, 3, L"THRESHOLD POSITION UNKNOWN:\nusing extrapolated position\nRUNWAY LENGTH UNKNOWN", nullptr},
        {false, 6000, 3, L"THRESHOLD POSITION UNKNOWN:\nusing extrapolated position", nullptr},
        {true, 6000, 2, nullptr, L"WARNING: Approach procedure\nwith medium accuracy"},
        {true, 6000, 1, nullptr, L"WARNING: Approach procedure\nwith low accuracy"},
        {false, -1, 0, L"THRESHOLD POSITION UNKNOWN:\nusing extrapolated position\nRUNWAY LENGTH UNKNOWN",
         L"WARNING: Approach procedure\nwith unknown accuracy"},
    };
    for (const Warned& c : cases) {
        SCOPED_TRACE(c.lengthFeet);
        Runway r = runway(90, "09", "27", c.lengthFeet);
        if (c.stored) r = surveyed(r, {10.99, 47.0}, {11.01, 47.0});
        chart.add(3, airport("TEST", {11.0, 47.0}, 1000, {r}, c.accuracy));
        auto a = final(3, 0, true);
        host.posts.clear();
        host.messages.clear();
        testing::internal::CaptureStdout();
        a->calculateCourseList({11.1, 47.1}, 1000.0, 0.0);
        a->calculateCourseList({11.1, 47.1}, 1000.0, 0.0); // again: each replaces its own
        const std::string out = testing::internal::GetCapturedStdout();
        std::map<void*, std::wstring> want;
        if (c.threshold) want[a->thresholdOwner()] = c.threshold;
        if (c.grade) want[a->accuracyOwner()] = c.grade;
        std::map<void*, std::wstring> got;
        for (const auto& m : host.messages) {
            got[m.first] = m.second.text;
            EXPECT_EQ(m.second.colour, 3);
            EXPECT_EQ(m.second.durationMs, -1);
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(host.posts.size(), 2 * want.size());
        const std::string line = c.grade ? convertWStringToUtf8String(c.grade) + "\n" : "";
        EXPECT_EQ(out, line + line);
        EXPECT_FALSE(a->courseList.empty()) << "the course is computed in any case";
    }
    auto a = final(3, 0, true);
    std::set<void*> keys = {a->thresholdOwner(), a->accuracyOwner(), a->notFoundOwner()};
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(IApproach::accuracyText(7), L"WARNING: Approach procedure\nwith medium accuracy");
}

struct Exit {
    const char* what;
    irr::core::rect<double> box;
    irr::core::vector2d<double> start, direction, expected;
};

TEST(BoxIntersection, GivesWhereTheRayLeavesTheRectangle) {
    using V = irr::core::vector2d<double>;
    const irr::core::rect<double> square(0, 0, 10, 10);
    const Exit cases[] = {
        {"up", square, {5, 5}, {0, -1}, {5, 0}},
        {"down", square, {5, 5}, {0, 1}, {5, 10}},
        {"left", square, {5, 5}, {-1, 0}, {0, 5}},
        {"right", square, {5, 5}, {2, 0}, {10, 5}},
        {"scaled to (0.6, 0.8)", square, {5, 5}, {3, 4}, {8.75, 10}},
        {"a corner", square, {5, 5}, {1, 1}, {10, 10}},
        {"the corner at the origin", square, {5, 5}, {-1, -1}, {0, 0}},
        {"along the first edge from its end", square, {0, 0}, {0, 1}, {0, 0}},
        {"along the bottom edge from its end", square, {0, 10}, {1, 0}, {0, 10}},
        {"collinear, from outside: the middle of the overlap", square, {0, -5}, {0, 1}, {0, 5}},
        {"a zero direction: the start", square, {5, 5}, {0, 0}, {5, 5}},
        {"outside and away: the start", square, {20, 20}, {1, 0}, {20, 20}},
        {"a wide box from the left", irr::core::rect<double>(100, 50, 300, 150), {200, 100}, {-1, 0}, {100, 100}},
    };
    for (const Exit& c : cases) {
        SCOPED_TRACE(c.what);
        const V got = boxIntersection<double>(c.box, c.start, c.direction);
        EXPECT_NEAR(got.X, c.expected.X, 1e-4);
        EXPECT_NEAR(got.Y, c.expected.Y, 1e-4);
    }
}

} // namespace
