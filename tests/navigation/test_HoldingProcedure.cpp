// The holding: the racetrack's turn directions, legs and spacing against
// GeodSolve (the rows below; tools/course-reference-rows.py writes them), the
// entry only with a location, the holding altitude, the name and the keys of
// a saved plan.
#include "PlanTestSupport.h"

#include "chart/elements/VORElement.h"
#include "navigation/HoldingProcedure.h"
#include "navigation/ProcedureFactories.h"
#include "util/mathUtils.h"

#include <iterator>
#include <vector>

namespace {

using namespace plantest;

// A pattern without entry: six segments that share their meeting points
// (quarter turns of 7 points, legs of 5), 33 points.
constexpr size_t kPatternPoints = 33;
constexpr size_t kOutboundStart = 12, kOutboundEnd = 16, kInboundStart = 28;

struct Holding {
    const char* what;
    ChartPosition fix;
    double course, leg;
    bool right;
    double speed, rate;
    ChartPosition outboundStart, outboundEnd, inboundStart;
};

const Holding kHoldings[] = {
    // python3 tools/course-reference-rows.py holding (GeodSolve -e 6371000.785 0)
    {"Innsbruck, 90, right", {11.35, 47.26}, 90.0, 2.0, true, 115.0, 3.0,
     {11.350000000, 47.239677241}, {11.300936452, 47.239666769}, {11.300936452, 47.259989529}},
    {"Innsbruck, 90, left", {11.35, 47.26}, 90.0, 2.0, false, 115.0, 3.0,
     {11.350000000, 47.280322759}, {11.300898772, 47.280312273}, {11.300898772, 47.259989514}},
    {"Innsbruck, 350, right", {11.35, 47.26}, 350.0, 2.0, true, 115.0, 3.0,
     {11.379491900, 47.263525227}, {11.388010257, 47.230720110}, {11.358538580, 47.227187321}},
    {"Keflavik, 225, left, slow", {-22.6, 63.98}, 225.0, 1.5, false, 90.0, 2.5,
     {-22.569250970, 63.966501103}, {-22.528975167, 63.984161279}, {-22.559758467, 63.997653664}},
};

std::vector<CourseElement> points(const std::list<CourseElement>& list) { return {list.begin(), list.end()}; }

HoldingProcedure atPresentPosition(const Holding& h, IProcedureFactory* factory) {
    HoldingProcedure holding(h.fix, h.course, h.leg, h.right, factory);
    holding.locationType = IProcedure::kNoLocation;
    holding.targetGroundSpeed = h.speed;
    holding.targetTurnRate = h.rate;
    return holding;
}

// The racetrack's outbound leg is laid out in the fix's flat frame, so on a
// leg of 2 NM it lies up to about 2 m off the great circle of its bearing.
constexpr double kLegMetres = 2.5;

TEST(HoldingProcedure, TheRacetrackTurnsTheChosenWayAndMatchesGeodSolve) {
    HoldingProcedureFactory factory;
    for (const Holding& h : kHoldings) {
        SCOPED_TRACE(h.what);
        HoldingProcedure holding = atPresentPosition(h, &factory);
        holding.calculateCourseList({h.fix.longitude + 1.0, h.fix.latitude}, 900.0, 0.0);
        const std::vector<CourseElement> p = points(holding.courseList);
        ASSERT_EQ(p.size(), kPatternPoints);
        EXPECT_EQ(p.front().position.longitude, h.fix.longitude) << "no entry: the first turn starts at the fix";
        EXPECT_EQ(p.front().position.latitude, h.fix.latitude);
        EXPECT_EQ(p.back().position.longitude, h.fix.longitude) << "the inbound leg ends at the fix";
        EXPECT_EQ(p.back().position.latitude, h.fix.latitude);

        EXPECT_NEAR(calcDistance2(p[kOutboundStart].position, h.outboundStart), 0.0, 0.5);
        EXPECT_NEAR(calcDistance2(p[kOutboundEnd].position, h.outboundEnd), 0.0, kLegMetres);
        EXPECT_NEAR(calcDistance2(p[kInboundStart].position, h.inboundStart), 0.0, kLegMetres);
        EXPECT_NEAR(calcDistance2(p[kOutboundStart].position, p[kOutboundEnd].position), h.leg * 1852.0, kLegMetres);

        // Every course point turns the chosen way or flies straight: never back.
        const double d = h.right ? 90.0 : -90.0;
        const double outbound = Angle0to360(h.course + 2.0 * d);
        EXPECT_NEAR(AngleDiff(p[kOutboundStart].course, outbound), 0.0, 0.05);
        // The turns are laid out in flat frames, so far north the inbound
        // great circle is off the course by a few hundredths of a degree.
        EXPECT_NEAR(AngleDiff(p[kInboundStart].course, h.course), 0.0, 0.1);
        EXPECT_NEAR(AngleDiff(p.back().course, h.course), 0.0, 0.1);
        for (size_t i = 1; i < p.size(); ++i) {
            const double change = AngleDiff(p[i].course, p[i - 1].course);
            EXPECT_TRUE(h.right ? change > -0.05 : change < 0.05) << "point " << i << ": " << change;
        }
        // The racetrack lies on the turning side of the inbound line (whose
        // own points lie on it, behind the fix).
        for (size_t i = 1; i < kInboundStart; ++i) {
            const double side = AngleDiff(calcBearing2(h.fix, p[i].position), h.course);
            EXPECT_TRUE(h.right ? side > 0.0 : side < 0.0) << "point " << i << " at " << side;
        }
    }
}

TEST(HoldingProcedure, TheOutboundCourseWrapsAndNoPositionRepeatsWhereSegmentsMeet) {
    HoldingProcedureFactory factory;
    const Holding& h = kHoldings[2]; // 350 with right turns
    HoldingProcedure holding = atPresentPosition(h, &factory);
    holding.calculateCourseList(h.fix, 900.0, 0.0);
    const std::vector<CourseElement> p = points(holding.courseList);
    ASSERT_EQ(p.size(), kPatternPoints);
    for (size_t i = kOutboundStart; i < kOutboundEnd; ++i) EXPECT_NEAR(p[i].course, 170.0, 0.05) << i;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p[i].course, 0.0) << i;
        EXPECT_LT(p[i].course, 360.0) << i;
    }
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_GT(calcDistance2(p[i - 1].position, p[i].position), 50.0) << "points " << i - 1 << " and " << i;
}

TEST(HoldingProcedure, OnlyAHoldingWithALocationFliesAnEntryAndEveryPointIsAtTheHoldingAltitude) {
    HoldingProcedureFactory factory;
    const Holding& h = kHoldings[0];
    const ChartPosition start{11.0, 47.4}; // about 16 NM north-west
    HoldingProcedure withoutLocation = atPresentPosition(h, &factory);
    withoutLocation.calculateCourseList(start, 900.0, 45.0);
    const std::vector<CourseElement> pattern = points(withoutLocation.courseList);

    VORElement vor;
    vor.ident = "INN";
    vor.position = h.fix;
    ElementChart chart;
    chart.elements[7] = &vor;
    HoldingProcedure atElement(&chart, 7, h.course, h.leg, h.right, &factory);
    HoldingProcedure atPosition(h.fix, h.course, h.leg, h.right, &factory);
    for (HoldingProcedure* holding : {&atElement, &atPosition}) {
        SCOPED_TRACE(holding->getName());
        holding->targetGroundSpeed = h.speed;
        holding->targetTurnRate = h.rate;
        for (double target : {IProcedure::kAltitudeNotSet, 1500.0}) {
            holding->locationAltitude = target;
            holding->calculateCourseList(start, 900.0, 45.0);
            const double a = target == IProcedure::kAltitudeNotSet ? 900.0 : target;
            const std::vector<CourseElement> p = points(holding->courseList);
            ASSERT_GT(p.size(), kPatternPoints);
            EXPECT_EQ(p.front().position.longitude, start.longitude) << "the entry starts where the leg starts";
            EXPECT_EQ(p.front().position.latitude, start.latitude);
            EXPECT_EQ(p.front().altitude, 900.0);
            EXPECT_TRUE(p.front().flag) << "the entry is drawn as an auxiliary path";
            // The pattern after the entry is the same as without one, all at the holding altitude.
            const size_t entry = p.size() - kPatternPoints;
            EXPECT_NEAR(calcDistance2(p[entry - 1].position, h.fix), 0.0, 1.0) << "the entry ends at the fix";
            for (size_t i = 0; i < kPatternPoints; ++i) {
                EXPECT_EQ(p[entry + i].position.longitude, pattern[i].position.longitude) << i;
                EXPECT_EQ(p[entry + i].position.latitude, pattern[i].position.latitude) << i;
                EXPECT_EQ(p[entry + i].altitude, a) << i;
                EXPECT_FALSE(p[entry + i].flag) << i;
            }
        }
    }
    for (const CourseElement& e : pattern) EXPECT_EQ(e.altitude, 900.0) << "unset: the start altitude";
    EXPECT_FALSE(withoutLocation.isDraggable());
    EXPECT_TRUE(atElement.isDraggable());
    EXPECT_TRUE(atPosition.isDraggable());
    EXPECT_FALSE(atElement.shallSwitchToNextProc());
    atElement.reachedEnd = true;
    EXPECT_FALSE(atElement.shallSwitchToNextProc()) << "a holding never ends by itself";
    EXPECT_TRUE(atElement.isLocationAltitudeMutable());
    EXPECT_EQ(atElement.getType(), IProcedure::HOLDING);
}

TEST(HoldingProcedure, NamesFollowTheFixAndItsElement) {
    HoldingProcedureFactory factory;
    VORElement vor, other;
    vor.ident = "INN";
    vor.position = {11.35, 47.26};
    other.ident = "KPT";
    other.position = {10.29, 47.75};
    ElementChart chart;
    chart.elements[3] = &vor;
    chart.elements[4] = &other;

    HoldingProcedure holding(&chart, 3, 90.0, 2.0, true, &factory);
    EXPECT_EQ(holding.getName(), "Holding: INN");
    EXPECT_EQ(holding.getLocationPosition().longitude, 11.35);
    holding.dragTo(&chart, 4);
    EXPECT_EQ(holding.getName(), "Holding: KPT");
    holding.locationChartIndex = 99;
    holding.recalculateName(&chart);
    EXPECT_EQ(holding.getName(), "Holding: KPT") << "an element the chart lacks keeps the name";
    holding.dragTo(ChartPosition{11.0, 47.0});
    EXPECT_EQ(holding.getName(), "Holding at: User Position");

    HoldingProcedure missing(&chart, 42, 90.0, 2.0, true, &factory);
    EXPECT_EQ(missing.getName(), "");
    EXPECT_EQ(missing.getLocationPosition().longitude, 0.0);
    EXPECT_EQ(missing.getLocationPosition().latitude, 0.0);
    EXPECT_EQ(HoldingProcedure(ChartPosition{11.0, 47.0}, 0.0, 1.0, false, &factory).getName(),
              "Holding at: User Position");
}

TEST(HoldingProcedure, TheThreeKeysRoundTripThroughASavedPlan) {
    HoldingProcedureFactory factory;
    VORElement vor;
    vor.ident = "INN";
    vor.position = {11.35, 47.26};
    NearbyChart chart;
    chart.elements[3] = &vor;

    struct Case {
        double course, leg;
        bool right;
        const char *courseText, *legText, *rightText;
    } cases[] = {{90.0, 2.0, true, "90", "2", "1"},
                 {352.123456, 1.25, false, "352.123", "1.25", "0"},
                 {0.0, 10.0, true, "0", "10", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.courseText);
        HoldingProcedure saved(&chart, 3, c.course, c.leg, c.right, &factory);
        IniFile ini;
        saved.insertInIni(&chart, &ini, "Trip", 2);
        EXPECT_EQ(ini.get("Trip", "proc[2].name"), "Holding");
        EXPECT_EQ(ini.get("Trip", "proc[2].course"), c.courseText);
        EXPECT_EQ(ini.get("Trip", "proc[2].dmedistance"), c.legText);
        EXPECT_EQ(ini.get("Trip", "proc[2].rightturns"), c.rightText);

        HoldingProcedure read(&chart, &ini, "Trip", 2, &factory);
        EXPECT_EQ(read.course, convertStringTo<double>(c.courseText));
        EXPECT_EQ(read.legLength, c.leg);
        EXPECT_EQ(read.rightTurns, c.right);
        EXPECT_EQ(read.getLocationType(), IProcedure::kChartElement);
        EXPECT_EQ(read.getLocationChartIndex(), 3);
        EXPECT_EQ(read.getName(), "Holding: INN");
    }

    // Without the three keys: course 0, a leg of 0 NM, left turns; without
    // the element: a holding at the saved position.
    IniFile ini;
    ini.setFromString(
        "[Trip]\nproc[0].name = Holding\nproc[0].loctype = 2\nproc[0].ownType = 6\n"
        "proc[0].locpos.longitude = 30\nproc[0].locpos.latitude = 10\n"
        "proc[0].rightturns = yes\n");
    HoldingProcedure read(&chart, &ini, "Trip", 0, &factory);
    EXPECT_EQ(read.course, 0.0);
    EXPECT_EQ(read.legLength, 0.0);
    EXPECT_FALSE(read.rightTurns);
    EXPECT_EQ(read.getLocationType(), IProcedure::kUserPosition);
    EXPECT_EQ(read.getLocationPosition().longitude, 30.0);
    EXPECT_EQ(read.getName(), "Holding at: User Position");
}

} // namespace
