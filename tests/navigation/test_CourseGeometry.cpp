// The building blocks of the procedures' paths: legs, turns, the direct leg,
// the perfect entry, the interception and the list utilities.
#include "navigation/CourseGeometry.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_CourseGeometry {

namespace {

const ChartPosition kOrigin{11.35, 47.26};
const double kNM = 1852.0;
// 115 kt at 3 degrees per second, as calcTurn converts.
const double kRadius = 115.0 * 0.514444444 / (3.0 * 3.141592654 / 180.0);

ChartPosition offset(const ChartPosition& from, double east, double north) {
    return Vector3df642ChartPosition(from, irr::core::vector3d<double>(east, 0.0, north));
}

irr::core::vector3d<double> local(const ChartPosition& origin, const ChartPosition& p) {
    return ChartPosition2Vector3df64(origin, p, 0.0, 10000.0);
}

std::vector<CourseElement> points(const std::list<CourseElement>& list) { return {list.begin(), list.end()}; }

bool finiteAndEndsAt(const std::list<CourseElement>& list, const ChartPosition& end) {
    for (const CourseElement& p : list)
        if (!std::isfinite(p.position.longitude) || !std::isfinite(p.position.latitude) || !std::isfinite(p.altitude) ||
            !std::isfinite(p.course))
            return false;
    return !list.empty() && calcDistance2(list.back().position, end) < 1.0;
}

// Which way the path bends at b, seen from above: +1 right, -1 left, 0 straight.
int bend(const ChartPosition& origin, const CourseElement& a, const CourseElement& b, const CourseElement& c) {
    const auto p = local(origin, a.position), q = local(origin, b.position), r = local(origin, c.position);
    const double cross = (q.X - p.X) * (r.Z - q.Z) - (q.Z - p.Z) * (r.X - q.X);
    return cross < -1e-6 ? 1 : cross > 1e-6 ? -1 : 0;
}

} // namespace

TEST(CourseGeometry, GreatCircleLegsHaveTheirLevelsPointCount) {
    struct Case {
        const char* what;
        ChartPosition to;
        int level; // -100: automatic
        size_t points;
    } cases[] = {
        {"10 NM, automatic: one midpoint", offset(kOrigin, 10 * kNM, 0), -100, 3},
        {"1 degree of arc, automatic: level 2", {11.35, 48.26}, -100, 9},
        {"6000 NM (100 degrees of arc), automatic: the deepest level", {11.35, -52.74}, -100, 1025},
        {"one place, automatic", kOrigin, -100, 3},
        {"level -3 as level 0", {12.0, 48.0}, -3, 3},
        {"level 0", {12.0, 48.0}, 0, 3},
        {"level 2", {12.0, 48.0}, 2, 9},
        {"level 9", {12.0, 48.0}, 9, 1025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::list<CourseElement> line = c.level == -100 ? calcLine(kOrigin, c.to, 100.0, 300.0, true)
                                                              : calcLine(kOrigin, c.to, 100.0, 300.0, c.level, true);
        EXPECT_EQ(line.size(), c.points);
        const std::vector<CourseElement> p = points(line);
        EXPECT_EQ(p.front().position.longitude, kOrigin.longitude);
        EXPECT_EQ(p.back().position.latitude, c.to.latitude);
        EXPECT_DOUBLE_EQ(p[p.size() / 2].altitude, 200.0) << "the mean altitude halfway";
        for (const CourseElement& e : p) EXPECT_TRUE(e.flag);
    }
    // By length: below about 0.354 degrees (21 NM) level 0, 1 degree level 2.
    struct Length {
        double metres;
        int level;
    } lengths[] = {{0.0, 0}, {5 * kNM, 0}, {0.35 * 111194.94, 0}, {0.36 * 111194.94, 1}, {111194.94, 2},
                   {100 * 111194.94, 9}};
    for (const Length& l : lengths) EXPECT_EQ(calcAutomaticLevelForLength(l.metres), l.level) << l.metres;
    EXPECT_EQ(calcLine(kOrigin, 45.0, 10.0, 0.0, 0.0, 2, false).size(), 9u);
    EXPECT_TRUE(subdivideCourseList({}, 3).empty()) << "an empty list stays empty";
    std::list<CourseElement> two{{kOrigin, 0, 0, false}, {{11.35, 47.3}, 0, 0, true}};
    EXPECT_EQ(subdivideCourseList(two, 0).size(), 3u) << "a depth below 1 makes one pass";
    EXPECT_TRUE(std::next(subdivideCourseList(two, 1).begin())->flag) << "the midpoint takes the far end's flag";
}

TEST(CourseGeometry, TurnsGoTheShortWayExceptNearAReversal) {
    struct Case {
        double c0, c1, rate;
        bool preference;
        int direction; // +1 clockwise, -1 counter-clockwise, 0 none
        double total;
        size_t points;
    } cases[] = {
        {0, 90, 3, true, +1, 90, 7},        {90, 0, 3, true, -1, 90, 7},
        {350, 10, 3, true, +1, 20, 3},      {10, 350, 3, true, -1, 20, 3},
        {0, 180, 3, true, -1, 180, 13},     {0, 180, 3, false, +1, 180, 13},
        {0, 178.5, 3, true, +1, 178.5, 13}, {0, 179.5, 3, true, -1, 180.5, 14},
        {0, 181.5, 3, true, -1, 178.5, 13}, {45, 45, 3, true, 0, 0, 2},
        {-45, 315, 3, true, 0, 0, 2},       {0, 90, 0.5, true, +1, 90, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c0 << " to " << c.c1 << " at " << c.rate);
        const std::vector<CourseElement> p = points(calcTurn(kOrigin, c.c0, c.c1, c.rate, 115.0, 0.0f, 900.0f, true,
                                                             15.0, c.preference));
        ASSERT_EQ(p.size(), c.points);
        EXPECT_EQ(p.front().position.longitude, kOrigin.longitude);
        EXPECT_EQ(p.front().altitude, 0.0);
        EXPECT_EQ(p.back().altitude, 900.0f);
        EXPECT_NEAR(p.back().course, Angle0to360(c.c1), 1e-9);
        if (c.direction == 0) {
            EXPECT_NEAR(calcDistance2(p.back().position, kOrigin), 0.0, 1e-6) << "the start twice";
            continue;
        }
        EXPECT_NEAR(AngleDiff(p[1].course, c.c0), 15.0 * c.direction, 1e-9);
        EXPECT_NEAR(p[1].altitude, 900.0 * 15.0 / c.total, 1e-3) << "altitudes linear in the angle turned";
        EXPECT_EQ(bend(kOrigin, p[0], p[1], p[2]), c.direction);
        // The chord of the whole turn: 2 R sin(T / 2), R from the rate (1 degree per second at most).
        const double radius = kRadius * 3.0 / std::max(c.rate, 1.0);
        EXPECT_NEAR(calcDistance2(kOrigin, p.back().position), 2 * radius * std::sin(c.total / 2 / 57.29577950560105),
                    0.5);
    }
    // The quarter circle: points every 15 degrees, the end R east and R north of the start.
    const std::vector<CourseElement> quarter = points(calcTurn(kOrigin, 0, 90, 3, 115, 0.0f, 0.0f, false, 15, true));
    for (size_t k = 1; k < 6; ++k) EXPECT_NEAR(quarter[k].course, 15.0 * k, 1e-9);
    const auto end = local(kOrigin, quarter.back().position);
    EXPECT_NEAR(end.X, kRadius, 0.2);
    EXPECT_NEAR(end.Z, kRadius, 0.2);
    EXPECT_NEAR(kRadius, 1130.0, 0.5);
}

TEST(CourseGeometry, TheDirectLegFliesFiveSecondsTurnsAndFollowsTheGreatCircle) {
    // A target straight ahead and far away: the straight piece and the line.
    const ChartPosition ahead = offset(kOrigin, 0, 60 * kNM);
    std::vector<CourseElement> p = points(calcDirectWithStartingTurn(kOrigin, 0.0, ahead, 15, 115, 3, 500, 500, false));
    const double straight = 5 * 115 / 3600.0 * kNM;
    EXPECT_NEAR(calcDistance2(kOrigin, p[2].position), straight, 0.01);
    EXPECT_EQ(p[3].position.latitude, p[2].position.latitude) << "the line begins where the straight piece ends";
    EXPECT_EQ(p.size(), 3u + calcLine(p[2].position, ahead, 0, 0, false).size());
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(AngleDiff(p[i].course, 0.0), 0.0, 1e-6);

    // A target behind: a right turn (it lies a little east) in 15-degree
    // steps, the courses not folded, then the final leg from the last turn point.
    const ChartPosition behind = offset(kOrigin, 200, -20 * kNM);
    p = points(calcDirectWithStartingTurn(kOrigin, 0.0, behind, 15, 115, 3, 500, 500, true));
    size_t k = 3;
    while (k < p.size() && std::fabs(p[k].course - 15.0 * (k - 2)) < 1e-9) ++k;
    EXPECT_EQ(k - 3, 12u) << "turn points through 180 degrees: the target is still to the right";
    EXPECT_EQ(p[k].position.longitude, p[k - 1].position.longitude) << "the final leg repeats the last turn point";
    EXPECT_NEAR(AngleDiff(p[k].course, calcBearing2(p[k].position, behind)), 0.0, 1e-6);
    for (size_t i = 3; i < k; ++i)
        EXPECT_NEAR(calcDistance2(p[i].position, offset(p[2].position, kRadius, 0)), kRadius, 0.5);
    EXPECT_TRUE(finiteAndEndsAt(calcDirectWithStartingTurn(kOrigin, 0.0, behind, 15, 115, 3, 500, 500, true), behind));

    // Within two radii: a plain great circle.
    const ChartPosition near = offset(kOrigin, 1000, 0);
    p = points(calcDirectWithStartingTurn(kOrigin, 0.0, near, 15, 115, 3, 500, 800, false));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0].course, 90.0, 0.01);
    EXPECT_NEAR(p[1].altitude, 650.0, 1e-9);

    // The altitude change is spread by distance only above 5 m.
    struct Spread {
        double a1;
        double last;
    } spreads[] = {{505, 500}, {495, 500}, {506, 506}, {2000, 2000}};
    for (const Spread& s : spreads) {
        p = points(calcDirectWithStartingTurn(kOrigin, 0.0, behind, 15, 115, 3, 500, s.a1, false));
        EXPECT_EQ(p.front().altitude, 500.0);
        EXPECT_NEAR(p.back().altitude, s.last, 1e-9) << s.a1;
        for (size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i].altitude - p[i - 1].altitude, 0.0);
    }
}

TEST(CourseGeometry, ThePerfectEntryTakesTheShortestOfTheFourCircleCombinations) {
    struct Case {
        const char* what;
        double east, north, c1;
        int first, last; // bend of the first arc and of the last
    } cases[] = {
        {"right, right", 5 * kNM, 0, 180, +1, +1},
        {"right, left", 5 * kNM, 10 * kNM, 0, +1, -1},
        {"left, right", -5 * kNM, 10 * kNM, 0, -1, +1},
        {"left, left", -5 * kNM, 0, 180, -1, -1},
        {"a reversal ahead: right, then over the top to the left", 0, 5 * kNM, 180, +1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartPosition end = offset(kOrigin, c.east, c.north);
        const std::vector<CourseElement> p = points(calcPerfectEntry(kOrigin, 300, 0, end, 600, c.c1, 115, 3));
        ASSERT_GT(p.size(), 8u);
        EXPECT_EQ(bend(kOrigin, p[0], p[1], p[2]), c.first);
        const size_t n = p.size();
        EXPECT_EQ(bend(kOrigin, p[n - 5], p[n - 4], p[n - 3]), c.last);
        EXPECT_EQ(p.back().position.longitude, end.longitude);
        EXPECT_EQ(p.back().course, c.c1);
        EXPECT_EQ(p.front().altitude, 300.0);
        EXPECT_EQ(p.back().altitude, 600.0);
        for (const CourseElement& e : p) EXPECT_TRUE(e.flag);
        // The arcs are flown at the turn radius: a path much longer than the
        // straight distance would mean a full circle too many.
        double flown = 0;
        for (size_t i = 1; i < n; ++i) flown += calcDistance2(p[i - 1].position, p[i].position);
        EXPECT_LT(flown, calcDistance2(kOrigin, end) + 2 * 3.1416 * kRadius);
    }

    // The end straight ahead on the same course: arcs of no length, five points.
    const ChartPosition ahead = offset(kOrigin, 0, 5 * kNM);
    std::vector<CourseElement> p = points(calcPerfectEntry(kOrigin, 300, 0, ahead, 600, 0, 115, 3));
    ASSERT_EQ(p.size(), 5u);
    EXPECT_NEAR(calcDistance2(p[1].position, kOrigin), 0.0, 1e-6);
    EXPECT_NEAR(calcDistance2(p[2].position, ahead), 0.0, 1e-3);
    EXPECT_NEAR(calcDistance2(p[3].position, ahead), 0.0, 1e-3);
    EXPECT_EQ(p[4].course, 0.0);
    EXPECT_EQ(p[4].altitude, 600.0);

    // From 60 NM away: direct to the point 25 NM before the end first, once announced.
    const ChartPosition far = offset(kOrigin, 0, -60 * kNM);
    testing::internal::CaptureStdout();
    p = points(calcPerfectEntry(far, 300, 90, kOrigin, 600, 0, 115, 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "D-> to faf\n");
    const ChartPosition before = offset(kOrigin, 0, -25 * kNM);
    size_t twice = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (calcDistance2(p[i].position, before) < 1.0 && calcDistance2(p[i - 1].position, before) < 1.0) twice = i;
    ASSERT_GT(twice, 0u) << "the point before the end occurs twice";
    EXPECT_EQ(bend(far, p[0], p[3], p[4]), -1) << "the direct part turns from east toward the north";
    EXPECT_NEAR(p[twice].altitude, 300 + 300 * 35.0 / 60.0, 2.0);
    EXPECT_EQ(p.back().altitude, 600.0);
    for (const CourseElement& e : p) EXPECT_TRUE(e.flag);
}

TEST(CourseGeometry, TheInterceptionTurnsOntoTheLineFromEitherSide) {
    struct Case {
        const char* what;
        double east, north, c0;
        bool reciprocal;
        int lead;            // bend of the lead turn
        double finalCourse;  // flown at the end
        double endNorthNM;   // about where the path meets the line
    } cases[] = {
        {"5 NM west heading north, onto the line course", -5 * kNM, 0, 0, false, +1, 0, 9},
        {"5 NM west heading south, onto the reciprocal", -5 * kNM, 0, 180, true, -1, 180, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartPosition start = offset(kOrigin, c.east, c.north);
        const std::vector<CourseElement> p =
            points(calculateInterception(start, c.c0, 600, kOrigin, 0, 900, 3, 115, c.reciprocal, 30, 15, false, false));
        ASSERT_EQ(p.size(), 6u) << "30-degree turns: start, 15 degrees, end for each";
        EXPECT_EQ(bend(start, p[0], p[1], p[2]), c.lead);
        EXPECT_NEAR(p[1].course, Angle0to360(c.c0 + 15 * c.lead), 1e-6);
        EXPECT_NEAR(p.back().course, c.finalCourse, 1e-6);
        const auto end = local(kOrigin, p.back().position);
        EXPECT_NEAR(end.X, 0.0, 5.0) << "on the line";
        EXPECT_NEAR(end.Z / kNM, c.endNorthNM, 0.5);
        // The interception leg runs at 30 degrees to the line.
        EXPECT_NEAR(std::fabs(AngleDiff(calcBearing2(p[2].position, p[3].position), c.finalCourse)), 30.0, 0.5);
        EXPECT_GT(calcDistance2(p[2].position, p[3].position), 7 * kNM);
        EXPECT_EQ(p.front().altitude, 600.0);
        EXPECT_NEAR(p.back().altitude, 900.0, 1e-9);
    }

    // From 50 NM away: a turn toward the line point (flagged), the leg to 35 NM from it.
    const ChartPosition far = offset(kOrigin, -50 * kNM, 0);
    const std::vector<CourseElement> p =
        points(calculateInterception(far, 0, 600, kOrigin, 0, 600, 3, 115, false, 30, 15, false, false));
    EXPECT_TRUE(p[0].flag);
    EXPECT_NEAR(p[6].course, calcBearing2(p[6].position, kOrigin), 1.0) << "the first turn heads for the line point";
    bool reached = false;
    for (const CourseElement& e : p) reached = reached || std::fabs(calcDistance2(e.position, kOrigin) - 35 * kNM) < 50.0;
    EXPECT_TRUE(reached) << "through the point 35 NM from the line point";
    EXPECT_NEAR(p.back().course, 0.0, 1e-6);
}

TEST(CourseGeometry, GuardedCasesEndWithFinitePositions) {
    const ChartPosition target = offset(kOrigin, 10 * kNM, 0);
    // At 60 degrees per second the straight piece is one radius (56 m) long:
    // a target just beyond two radii, right of the track, lies inside the turn circle.
    const double r = 115 * 0.514444444 / (60 / 57.29577950560105);
    const ChartPosition turnStart = offset(kOrigin, 0, r);
    const ChartPosition inside = offset(turnStart, 1.95 * r, -0.3 * r);
    ASSERT_GT(calcDistance2(kOrigin, inside), 2 * r);
    ASSERT_LT(calcDistance2(inside, offset(turnStart, r, 0)), r);
    struct Case {
        const char* what;
        std::list<CourseElement> path;
        ChartPosition end;
        size_t atMost;
    } cases[] = {
        {"direct, rate 0", calcDirectWithStartingTurn(kOrigin, 180, target, 15, 115, 0, 0, 0, false), target, 2000},
        {"direct, speed 0", calcDirectWithStartingTurn(kOrigin, 180, target, 15, 0, 3, 0, 0, false), target, 2000},
        {"direct, negative rate", calcDirectWithStartingTurn(kOrigin, 180, target, 15, 115, -3, 0, 0, false), target,
         2000},
        {"direct, target inside the turn circle",
         calcDirectWithStartingTurn(kOrigin, 0, inside, 15, 115, 60, 0, 0, false), inside, 3 + 24 + 3},
        {"entry, speed 0", calcPerfectEntry(kOrigin, 0, 0, target, 0, 90, 0, 3), target, 200},
        {"entry, rate 0", calcPerfectEntry(kOrigin, 0, 0, target, 0, 90, 115, 0), target, 200},
        {"interception at 0 degrees", calculateInterception(target, 0, 0, kOrigin, 0, 0, 3, 115, false, 0, 15, false,
                                                             false),
         offset(kOrigin, 0, 5 * kNM), 2000},
        {"interception at 180 degrees", calculateInterception(target, 0, 0, kOrigin, 0, 0, 3, 115, false, 180, 15,
                                                               false, false),
         offset(kOrigin, 0, 5 * kNM), 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(finiteAndEndsAt(c.path, c.end));
        EXPECT_LE(c.path.size(), c.atMost);
    }
    // The floors: a rate of 0 flies as 1 degree per second, a speed of 0 as 1 kt.
    auto sameAs = [&](const std::list<CourseElement>& x, const std::list<CourseElement>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            EXPECT_EQ(i->position.latitude, j->position.latitude);
    };
    sameAs(calcDirectWithStartingTurn(kOrigin, 180, target, 15, 115, 0, 0, 0, false),
           calcDirectWithStartingTurn(kOrigin, 180, target, 15, 115, 1, 0, 0, false));
    sameAs(calcDirectWithStartingTurn(kOrigin, 180, target, 15, 0, 3, 0, 0, false),
           calcDirectWithStartingTurn(kOrigin, 180, target, 15, 1, 3, 0, 0, false));
    sameAs(calcPerfectEntry(kOrigin, 0, 0, target, 0, 90, 115, 0), calcPerfectEntry(kOrigin, 0, 0, target, 0, 90, 115, 1));
    sameAs(calcPerfectEntry(kOrigin, 0, 0, target, 0, 90, 0, 3), calcPerfectEntry(kOrigin, 0, 0, target, 0, 90, 1, 3));

    // Parallel lines: through the line point, then along the line.
    const std::list<CourseElement> parallel =
        calculateInterception(target, 0, 0, kOrigin, 0, 0, 3, 115, false, 0, 15, false, false);
    bool through = false;
    for (const CourseElement& e : parallel) through = through || calcDistance2(e.position, kOrigin) < 1.0;
    EXPECT_TRUE(through);
    EXPECT_NEAR(AngleDiff(parallel.back().course, 0.0), 0.0, 0.01);

    // Start and end at one place on one course: no combination exists, two
    // points at the start altitude.
    const std::vector<CourseElement> same = points(calcPerfectEntry(kOrigin, 300, 90, kOrigin, 600, 90, 115, 3));
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0].altitude, 300.0);
    EXPECT_EQ(same[1].altitude, 300.0);
    EXPECT_EQ(same[1].course, 90.0);
}

TEST(CourseGeometry, ListUtilities) {
    // Cleansing: the third and fourth points form a leg across their courses.
    auto north = [](double lat, double lon = 11.0) { return CourseElement{{lon, lat}, 0, 0, false}; };
    std::list<CourseElement> list{north(47.00), north(47.01), north(47.02), north(47.02, 11.01), north(47.03),
                                  north(47.04)};
    courseListCleansing(list, 22.5);
    std::vector<CourseElement> p = points(list);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].position.latitude, 47.01);
    EXPECT_EQ(p[2].position.latitude, 47.03) << "the second point is compared with the fifth";
    // A pair at the head: removed, and the scan starts again.
    list = {north(47.0), north(47.0, 11.01), north(47.0, 11.02), north(47.01, 11.02), north(47.02, 11.02)};
    courseListCleansing(list, 22.5);
    p = points(list);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].position.longitude, 11.02);
    EXPECT_EQ(p[2].position.latitude, 47.02);

    // Reversing.
    const std::list<CourseElement> forward{{kOrigin, 100, 10, false}, {{11.4, 47.3}, 200, 20, true}};
    p = points(reverseCourseList(forward));
    EXPECT_EQ(p[0].position.latitude, 47.3);
    EXPECT_EQ(p[0].course, 200.0);
    EXPECT_TRUE(p[0].flag);
    EXPECT_EQ(p[1].course, 190.0);
    EXPECT_EQ(p[1].altitude, 100.0);

    // The distance metric: a point behind costs the turn toward it.
    const ChartPosition ahead = offset(kOrigin, 0, 5000);
    EXPECT_NEAR(calcDistanceMetric(kOrigin, ahead, 0, 59.16, 2), calcDistance2(kOrigin, ahead), 1e-3);
    EXPECT_NEAR(calcDistanceMetric(kOrigin, ahead, 180, 59.16, 2) - calcDistance2(kOrigin, ahead), 7099.0, 2.0);
    EXPECT_NEAR(calcDistanceMetric(kOrigin, ahead, -90, 59.16, 1) - calcDistance2(kOrigin, ahead), 7099.0 / 4, 1.0);

    // Altitude changes above the threshold, spread by distance.
    struct Change {
        double change, threshold, halfway;
    } changes[] = {{5, 5, 0}, {-5, 5, 0}, {6, 5, 3}, {-100, 5, -50}};
    for (const Change& c : changes) {
        std::list<CourseElement> leg = calcLine(kOrigin, ahead, 0, 0, 0, false);
        applyAltitudeChange(leg, c.change, c.threshold);
        p = points(leg);
        EXPECT_EQ(p[0].altitude, 0.0);
        EXPECT_NEAR(p[1].altitude, c.halfway, 1e-6) << c.change;
        EXPECT_NEAR(p[2].altitude, 2 * c.halfway, 1e-6) << c.change;
    }
    std::list<CourseElement> tiny = calcLine(kOrigin, offset(kOrigin, 0.5, 0), 0, 0, 0, false);
    applyAltitudeChange(tiny, 100, 5);
    EXPECT_EQ(tiny.back().altitude, 0.0) << "a list shorter than 1 m keeps its altitudes";
    std::list<CourseElement> empty;
    applyAltitudeChange(empty, 100, 5);
    EXPECT_TRUE(empty.empty());
}

}  // namespace test_CourseGeometry
