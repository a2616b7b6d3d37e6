// The courses of the approaches: the final and its threshold crossing, the
// straight-in entry, and the traffic circuit on Innsbruck's runway (both
// ends, both sides) of the demo package, checked against GeodSolve rows
// (the final on the extended centreline through the landing threshold, the
// downwind parallel at the offset of its two quarter turns), and on airports
// of the test's own for the edge cases: the final course limited to 65
// degrees, the lengthened base leg, the 10 m gates, the join point, the turn
// rate of the circuit.
#include "ApproachTestSupport.h"
#include "DemoChart.h"

#include "chart/elements/RunwayThresholds.h"
#include "navigation/CourseGeometry.h"
#include "navigation/FinalApproach.h"
#include "navigation/TrafficPatternApproach.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ApproachCourse {

namespace {

using namespace plantest;
using namespace approachtest;

struct ReferenceRow {
    const char* name;
    bool left;
    double groundSpeed;
    double direction; // GeodSolve's azimuth at the landing threshold toward the far one
    std::vector<ChartPosition> final;    // on the centreline, 1 to 0.25 NM before the threshold
    std::vector<ChartPosition> downwind; // 2 r beside the centreline, from 2 NM before to 3 NM beyond
};

const ReferenceRow kRows[] = {
    // python3 tools/course-reference-rows.py approach (GeodSolve -e 6371000.785 0)
  {"LOWI 26, left", true, 120.0, -98.972963116,
   {{11.381243180, 47.264195665}, {11.375182262, 47.263547353}, {11.369121493, 47.262898721}, {11.363060872, 47.262249770}},
   {{11.410341366, 47.245836727}, {11.386105565, 47.243247700}, {11.361872135, 47.240653562}, {11.337641081, 47.238054313}, {11.313412407, 47.235449955}, {11.289186118, 47.232840489}}},
  {"LOWI 26, right", false, 120.0, -98.972963116,
   {{11.381243180, 47.264195665}, {11.375182262, 47.263547353}, {11.369121493, 47.262898721}, {11.363060872, 47.262249770}},
   {{11.400631460, 47.287734500}, {11.376376945, 47.285143424}, {11.352124808, 47.282547232}, {11.327875053, 47.279945925}, {11.303627684, 47.277339506}, {11.279382706, 47.274727975}}},
  {"LOWI 08, left", true, 120.0, 81.007867766,
   {{11.306662365, 47.256194720}, {11.312721600, 47.256846644}, {11.318780984, 47.257498249}, {11.324840518, 47.258149534}},
   {{11.277522557, 47.274527388}, {11.301767351, 47.277139312}, {11.326014537, 47.279746123}, {11.350264109, 47.282347822}, {11.374516063, 47.284944406}, {11.398770396, 47.287535876}}},
  {"LOWI 08, right", false, 120.0, 81.007867766,
   {{11.306662365, 47.256194720}, {11.312721600, 47.256846644}, {11.318780984, 47.257498249}, {11.324840518, 47.258149534}},
   {{11.287327402, 47.232640061}, {11.311553508, 47.235249919}, {11.335781999, 47.237854669}, {11.360012871, 47.240454310}, {11.384246118, 47.243048840}, {11.408481738, 47.245638259}}},
};

constexpr double kRadius = 120 * 0.514444444 / (3 * 3.141592654 / 180); // a circuit turn at 120 kt

// Metres from the point to the line through the two nearest reference points, in the flat frame of the first.
double offLine(const std::vector<ChartPosition>& line, const ChartPosition& p) {
    size_t best = 0;
    for (size_t i = 1; i < line.size(); ++i)
        if (calcDistance2(line[i], p) < calcDistance2(line[best], p)) best = i;
    const size_t other = best + 1 < line.size() ? best + 1 : best - 1;
    const auto a = ChartPosition2Vector3df64(line[best], line[best], 0.0, 10000.0);
    const auto b = ChartPosition2Vector3df64(line[best], line[other], 0.0, 10000.0);
    const auto q = ChartPosition2Vector3df64(line[best], p, 0.0, 10000.0);
    const double dx = b.X - a.X, dz = b.Z - a.Z;
    return std::fabs((q.X - a.X) * dz - (q.Z - a.Z) * dx) / std::sqrt(dx * dx + dz * dz);
}

// The runs of equal flags, in order.
std::vector<std::pair<bool, size_t>> flagRuns(const std::list<CourseElement>& list) {
    std::vector<std::pair<bool, size_t>> runs;
    for (const CourseElement& e : list) {
        if (runs.empty() || runs.back().first != e.flag) runs.emplace_back(e.flag, 0);
        ++runs.back().second;
    }
    return runs;
}

bool samePlace(const ChartPosition& a, const ChartPosition& b) { return calcDistance2(a, b) < 0.01; }

class ApproachCourseTest : public ::testing::Test {
protected:
    TrafficPatternApproach* pattern(int airportIndex, int runwayIndex, bool end0, double fixNM, double fixAltitude,
                                    bool left, double patternAltitude) {
        AppRunway r;
        r.airportIndex = static_cast<uint32_t>(airportIndex);
        r.runwayIndex = runwayIndex;
        r.isEnd0 = end0;
        auto* a = dynamic_cast<AirportElement*>(host.chart->getChartElement(airportIndex));
        selectRunwayDirection(&a->runways[runwayIndex], end0, r.direction);
        auto* p = new TrafficPatternApproach(&host, r, FinalApproachFix::relative(fixNM, r.direction, fixAltitude),
                                             IApproach::RELATIVE, left, patternAltitude, nullptr);
        p->targetGroundSpeed = 120.0;
        made.emplace_back(p);
        return p;
    }
    std::vector<std::unique_ptr<IProcedure>> made;
    RecordingPlanHost host;
};

TEST_F(ApproachCourseTest, TheCircuitAtInnsbruckLiesOnTheCentrelineAndTheParallelDownwindOfTheReferenceRows) {
    DemoChart demo;
    host.chart = demo.store.get();
    for (const ReferenceRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const bool end0 = std::string(row.name).find("08") != std::string::npos;
        // 1 NM final at 2400 ft, pattern 1000 ft above the airport (1907 ft).
        TrafficPatternApproach* p = pattern(DemoChart::kInnsbruck, 0, end0, 1.0, 2400 * 0.3048, row.left,
                                            2907 * 0.3048);
        // Short bearings are taken in the flat frame of their start: half the
        // meridians' convergence (0.01 degrees over the runway) off the great circle.
        EXPECT_NEAR(p->appRunway.direction, Angle0to360(row.direction), 0.02);
        const ChartPosition start{11.2, 47.35};
        p->calculateCourseList(start, 1500.0, 180.0);
        const std::list<CourseElement>& list = p->courseList;
        ASSERT_GT(list.size(), 20u);

        // Entry, circuit to the threshold, go-around, the rest and the join point again.
        const auto runs = flagRuns(list);
        ASSERT_EQ(runs.size(), 4u);
        EXPECT_TRUE(runs[0].first);
        EXPECT_FALSE(runs[1].first);
        EXPECT_TRUE(runs[2].first);
        auto it = list.begin();
        std::advance(it, runs[0].second);
        const CourseElement N = *it;
        EXPECT_TRUE(samePlace(list.back().position, N.position));
        EXPECT_EQ(list.back().altitude, N.altitude);
        EXPECT_EQ(list.back().course, N.course);
        std::advance(it, runs[1].second - 1);
        const CourseElement threshold = *it; // the last point before the go-around
        EXPECT_TRUE(samePlace(threshold.position, p->threshold));
        EXPECT_NEAR(threshold.altitude, p->thresholdElevation + 20.0, 1e-9);
        ++it;
        ChartPosition far;
        selectThreshholdPosition(dynamic_cast<AirportElement*>(host.chart->getChartElement(DemoChart::kInnsbruck)),
                                 &dynamic_cast<AirportElement*>(host.chart->getChartElement(DemoChart::kInnsbruck))
                                      ->runways[0],
                                 !end0, far);
        EXPECT_TRUE(samePlace(it->position, far)) << "the go-around starts at the far end";
        EXPECT_NEAR(it->altitude, p->thresholdElevation + 33.0, 1e-9);
        EXPECT_NEAR(p->finalLength, 1852.0, 0.5);

        // The final: from the FAF down to the threshold, on the centreline.
        int finalPoints = 0, downwindPoints = 0;
        const double H = p->tpAltitude;
        for (const CourseElement& e : list) {
            if (e.flag) continue;
            if (std::fabs(Angle180(e.course - p->appRunway.direction)) < 0.5 &&
                calcDistance2(e.position, p->threshold) <= p->finalLength + 0.5 &&
                calcDistance2(e.position, p->fafPos) <= p->finalLength + 0.5) {
                ++finalPoints;
                EXPECT_LT(offLine(row.final, e.position), 1.0);
            }
            if (std::fabs(Angle180(e.course - p->appRunway.direction - 180.0)) < 0.5 && std::fabs(e.altitude - H) < 1e-6) {
                ++downwindPoints;
                EXPECT_LT(offLine(row.downwind, e.position), 2.0) << "2 r = " << 2 * kRadius << " m beside";
            }
        }
        EXPECT_GE(finalPoints, 5);
        EXPECT_GE(downwindPoints, 4);
    }
}

// An airport of the test's own at id 1: runway 0 of the direction without
// thresholds (so its direction is exactly the stored one), 2000 ft.
class FixtureCourseTest : public ApproachCourseTest {
protected:
    void SetUp() override { host.chart = &chart; }
    AirportElement* at(int direction) {
        return chart.add(1, airport("FIX", {11.0, 47.0}, 2000, {runway(direction, "", "", 4000)}));
    }
    // A circuit on end 0 whose FAF lies 1 NM before the threshold on the given final course.
    TrafficPatternApproach* onCourse(double finalCourse, bool left, double fixAltitude, double patternAltitude) {
        TrafficPatternApproach* p = pattern(1, 0, true, 1.0, fixAltitude, left, patternAltitude);
        const double r = finalCourse * 3.14159265358979323846 / 180.0;
        p->fafPos = Vector3df642ChartPosition(p->threshold, {-1852.0 * std::sin(r), 0.0, -1852.0 * std::cos(r)});
        return p;
    }
    // The circuit's points, after the entry.
    static std::vector<CourseElement> circuit(const IProcedure& p) {
        const auto runs = flagRuns(p.courseList);
        auto it = p.courseList.begin();
        std::advance(it, runs.front().second);
        return std::vector<CourseElement>(it, p.courseList.end());
    }
    AirportChart chart;
};

TEST_F(FixtureCourseTest, TheThresholdCrossingAndTheGoAroundStartFollowTheAltitudeCheck) {
    at(90);
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "altitude checked" : "not checked");
        TrafficPatternApproach* p = pattern(1, 0, true, 1.0, 3000 * 0.3048, true, 3000 * 0.3048);
        p->checkAltitude = check;
        p->altitudeTolerance = 15.24;
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        const std::vector<CourseElement> points = circuit(*p);
        auto go = std::find_if(points.begin(), points.end(), [](const CourseElement& e) { return e.flag; });
        ASSERT_NE(go, points.end());
        EXPECT_NEAR((go - 1)->altitude - p->thresholdElevation, check ? 22.86 : 20.0, 1e-9);
        EXPECT_NEAR(go->altitude - p->thresholdElevation, check ? 30.48 : 33.0, 1e-9);
        EXPECT_NEAR(p->finalLength, 1852.0, 0.5);

        AppRunway r = p->appRunway;
        FinalApproach straight(&host, r, FinalApproachFix::relative(2.0, r.direction, 3000 * 0.3048),
                               IApproach::RELATIVE, nullptr);
        straight.checkAltitude = check;
        straight.altitudeTolerance = 15.24;
        EXPECT_DOUBLE_EQ(straight.finalLength, 3704.0) << "until the first course";
        const ChartPosition start{10.8, 47.1};
        straight.calculateCourseList(start, 1000.0, 90.0);
        const auto runs = flagRuns(straight.courseList);
        ASSERT_EQ(runs.size(), 2u) << "the entry, then the final";
        EXPECT_TRUE(runs[0].first);
        EXPECT_TRUE(samePlace(straight.courseList.front().position, start));
        auto fix = straight.courseList.begin();
        std::advance(fix, runs[0].second);
        EXPECT_TRUE(samePlace(fix->position, straight.fafPos));
        EXPECT_NEAR(fix->altitude, 3000 * 0.3048, 1e-6);
        EXPECT_TRUE(samePlace(straight.courseList.back().position, straight.threshold));
        EXPECT_NEAR(straight.courseList.back().altitude - straight.thresholdElevation, check ? 22.86 : 20.0, 1e-9);
        EXPECT_NEAR(straight.finalLength, 3704.0, 0.5);
    }
}

TEST_F(FixtureCourseTest, WithoutItsChartElementOrItsRunwayTheCourseStaysAsItWas) {
    at(90);
    TrafficPatternApproach* p = pattern(1, 0, true, 1.0, 3000 * 0.3048, true, 3000 * 0.3048);
    p->courseList = {CourseElement{{1.0, 2.0}, 3.0, 4.0, false}};
    p->locationType = IProcedure::kUserPosition;
    p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
    ASSERT_EQ(p->courseList.size(), 1u);
    EXPECT_EQ(p->courseList.front().altitude, 3.0);
    p->locationType = IProcedure::kChartElement;
    chart.elements[1]->getType(); // still there
    dynamic_cast<AirportElement*>(chart.elements[1])->runways.clear();
    p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
    EXPECT_EQ(p->courseList.size(), 1u) << "no runway list is read past its end";
    chart.elements.erase(1);
    p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
    EXPECT_EQ(p->courseList.size(), 1u);
}

struct Limited {
    int direction;
    double finalCourse;
    double used; // the course the turn onto the final ends on; -1: the final's own
};

TEST_F(FixtureCourseTest, TheCircuitLimitsTheFinalCourseTo65DegreesOffTheRunwayAndRoundsIt) {
    const Limited cases[] = {{10, 300.0, 305.0}, {90, 170.0, 155.0}, {90, 155.0, 155.0}, {90, 24.6, 25.0},
                             {90, 120.0, -1.0}, {350, 60.0, 55.0}};
    for (const Limited& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " / " + std::to_string(c.finalCourse));
        at(c.direction);
        TrafficPatternApproach* p = onCourse(c.finalCourse, true, 3000 * 0.3048, 3000 * 0.3048);
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        const std::vector<CourseElement> points = circuit(*p);
        // The turn onto the final ends at the FAF on the limited course; the final keeps its own.
        auto fix = std::find_if(points.begin(), points.end(),
                                [&](const CourseElement& e) { return samePlace(e.position, p->fafPos); });
        ASSERT_NE(fix, points.end());
        ASSERT_NE(fix + 1, points.end());
        const double own = calcBearing2(p->fafPos, p->threshold);
        EXPECT_NEAR(Angle180(fix->course - (c.used < 0 ? own : c.used)), 0.0, 1e-6);
        EXPECT_NEAR(Angle180((fix + 1)->course - calcBearing2(p->fafPos, p->threshold)), 0.0, 0.01);
    }
}

struct Base {
    bool left;
    double offset; // final course minus runway direction
    bool lengthened;
};

TEST_F(FixtureCourseTest, TheBaseLegIsLengthenedOnlyForAFixBeyondHalfADegreeOnTheFarSide) {
    const Base cases[] = {{true, -0.6, true},  {true, 0.6, false},  {true, -0.4, false}, {true, 0.0, false},
                          {false, 0.6, true},  {false, -0.6, false}, {false, 0.45, false}, {true, -20.0, true}};
    const double q = 1.570796327 * kRadius;
    for (const Base& c : cases) {
        SCOPED_TRACE(std::string(c.left ? "left " : "right ") + std::to_string(c.offset));
        at(90);
        // The pattern at the fix's altitude: neither a descent on base nor a climb on crosswind.
        TrafficPatternApproach* p = onCourse(90.0 + c.offset, c.left, 3000 * 0.3048, 3000 * 0.3048);
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        const double baseCourse = Angle0to360(90.0 + (c.left ? 90.0 : -90.0));
        const std::vector<CourseElement> points = circuit(*p);
        std::vector<ChartPosition> onBase;
        for (const CourseElement& e : points)
            if (!e.flag && std::fabs(Angle180(e.course - baseCourse)) < 0.1) onBase.push_back(e.position);
        ASSERT_GE(onBase.size(), 2u);
        // The longest stretch on the base course (the circuit closes on it when it is joined there).
        double length = 0.0;
        for (const ChartPosition& a : onBase)
            for (const ChartPosition& b : onBase) length = std::max(length, calcDistance2(a, b));
        const double expected = c.lengthened ? q + std::fabs(std::sin(c.offset * 3.14159265358979323846 / 180.0)) *
                                                       p->finalLength
                                             : 0.0;
        EXPECT_NEAR(length, expected, 1.0);
    }
}

TEST_F(FixtureCourseTest, TheBaseDescentAndTheCrosswindClimbNeedMoreThan10Metres) {
    at(90);
    const double q = 1.570796327 * kRadius;
    // (The turns take their altitudes in single precision: 9.99 m stays clear of that rounding.)
    for (double above : {9.99, 10.5, 200.0}) {
        SCOPED_TRACE(above);
        TrafficPatternApproach* p = pattern(1, 0, true, 1.0, 3000 * 0.3048, true, 9000.0);
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        const double B = p->fafAlt + q * (p->fafAlt - p->thresholdElevation) / p->finalLength;
        p->tpAltitude = B + above;
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        const std::vector<CourseElement> points = circuit(*p);
        bool descent = false, climb = false;
        for (const CourseElement& e : points) {
            if (e.altitude <= B + 0.01 || e.altitude >= p->tpAltitude - 0.01) continue;
            (e.flag ? climb : descent) = true;
            // The descent on the base leg, the climb on the crosswind leg.
            EXPECT_NEAR(Angle180(e.course - (e.flag ? 0.0 : 180.0)), 0.0, 0.1);
        }
        EXPECT_EQ(descent, above > 10.0);
        EXPECT_EQ(climb, above > 10.0);
        if (above > 100.0) {
            // At the final's gradient: 200 m up over 200 / g metres.
            const double g = (p->fafAlt - p->thresholdElevation) / p->finalLength;
            std::vector<ChartPosition> climbing;
            for (const CourseElement& e : points)
                if (e.flag && std::fabs(Angle180(e.course)) < 0.1) climbing.push_back(e.position);
            ASSERT_GE(climbing.size(), 2u);
            EXPECT_NEAR(calcDistance2(climbing.front(), climbing.back()), 200.0 / g, 1.0);
        }
    }
}

TEST_F(FixtureCourseTest, TheCircuitIsJoinedAtTheFirstPointOfLeastMetricAndClosedWithACopyOfIt) {
    at(90);
    const double v = 120 * 0.514444444;
    auto check = [&](TrafficPatternApproach* p, const ChartPosition& start) {
        const std::vector<CourseElement> points = circuit(*p);
        const auto runs = flagRuns(p->courseList);
        ASSERT_EQ(runs.size(), 4u);
        const CourseElement& N = points.front();
        const double least = calcDistanceMetric(start, N.position, N.course, v, 2.0);
        // From N through the final: none cheaper. The rest (the circuit before N): all dearer.
        for (size_t i = 0; i < runs[1].second; ++i)
            EXPECT_GE(calcDistanceMetric(start, points[i].position, points[i].course, v, 2.0), least) << i;
        for (size_t i = runs[1].second + runs[2].second; i + 1 < points.size(); ++i)
            EXPECT_GT(calcDistanceMetric(start, points[i].position, points[i].course, v, 2.0), least) << i;
        EXPECT_TRUE(samePlace(points.back().position, N.position));
        EXPECT_EQ(points.back().course, N.course);
        EXPECT_EQ(points.back().altitude, N.altitude);
        EXPECT_FALSE(points.back().flag);
    };
    TrafficPatternApproach* p = pattern(1, 0, true, 1.0, 3000 * 0.3048, true, 3000 * 0.3048);
    for (const ChartPosition& start : {ChartPosition{10.9, 47.1}, ChartPosition{11.1, 46.9}, ChartPosition{11.3, 47.0}}) {
        p->calculateCourseList(start, 1000.0, 90.0);
        check(p, start);
    }
    // A start on the base leg's line, heading along it: the join is the end of
    // the turn onto base, which the start of the turn onto the final repeats;
    // of the two equal ones the earlier is taken.
    const std::vector<CourseElement> before = circuit(*p);
    auto joint = std::adjacent_find(before.begin(), before.end(), [](const CourseElement& a, const CourseElement& b) {
        return !a.flag && samePlace(a.position, b.position) && std::fabs(Angle180(a.course - 180.0)) < 0.01 &&
               std::fabs(Angle180(b.course - 180.0)) < 0.01;
    });
    ASSERT_NE(joint, before.end());
    const ChartPosition start = Vector3df642ChartPosition(joint->position, {0.0, 0.0, 3000.0});
    p->calculateCourseList(start, 1000.0, 180.0);
    check(p, start);
    const std::vector<CourseElement> after = circuit(*p);
    EXPECT_TRUE(samePlace(after[0].position, joint->position));
    EXPECT_TRUE(samePlace(after[1].position, joint->position)) << "the later of the two follows N";
}

TEST_F(FixtureCourseTest, CircuitTurnsAreFlownAt3DegreesPerSecondWhateverTheTargetRate) {
    at(90);
    std::vector<std::vector<CourseElement>> circuits;
    for (double rate : {3.0, 1.5, 6.0}) {
        TrafficPatternApproach* p = pattern(1, 0, true, 1.0, 3000 * 0.3048, false, 3300 * 0.3048);
        p->targetTurnRate = rate;
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        circuits.push_back(circuit(*p));
    }
    for (size_t k = 1; k < circuits.size(); ++k) {
        ASSERT_EQ(circuits[k].size(), circuits[0].size());
        for (size_t i = 0; i < circuits[0].size(); ++i) {
            EXPECT_TRUE(samePlace(circuits[k][i].position, circuits[0][i].position)) << i;
            EXPECT_EQ(circuits[k][i].course, circuits[0][i].course) << i;
        }
    }
}

TEST_F(FixtureCourseTest, AFixNotAboveTheThresholdOrAtItStillGivesAFiniteCircuit) {
    at(90);
    struct Case {
        const char* what;
        double fixNM, fixAltitude;
    };
    // The airport lies at 2000 ft (609.6 m); the circuit at 3000 ft.
    const Case cases[] = {{"level with the threshold", 1.0, 2000 * 0.3048},
                          {"below it", 1.0, 1500 * 0.3048},
                          {"at the threshold", 0.0, 2500 * 0.3048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficPatternApproach* p = pattern(1, 0, true, c.fixNM, c.fixAltitude, true, 3000 * 0.3048);
        p->calculateCourseList({10.9, 47.1}, 1000.0, 90.0);
        ASSERT_GT(p->courseList.size(), 10u);
        double longest = 0.0;
        const CourseElement* previous = nullptr;
        for (const CourseElement& e : p->courseList) {
            ASSERT_TRUE(std::isfinite(e.position.longitude) && std::isfinite(e.position.latitude) &&
                        std::isfinite(e.altitude) && std::isfinite(e.course));
            if (previous) longest = std::max(longest, calcDistance2(previous->position, e.position));
            previous = &e;
        }
        // The climbs at the least gradient of 1 %: 3000 ft less the fix's over 0.01 at most, in segments of a quarter.
        EXPECT_LT(longest, 30000.0);
        EXPECT_TRUE(samePlace(p->courseList.back().position, circuit(*p).front().position));
    }
}

} // namespace

}  // namespace test_ApproachCourse
