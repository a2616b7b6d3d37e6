// The guidance of one procedure over a fixed course: closest point, steer
// point and its turn threshold, remaining length, cross track and its side,
// desired altitude, the strict tolerances, time en route and the end test.
#include "PlanTestSupport.h"

#include "util/mathUtils.h"

#include <cmath>

namespace {

using namespace plantest;

// x metres east and z metres north of the point.
ChartPosition offset(const ChartPosition& from, double east, double north) {
    return Vector3df642ChartPosition(from, irr::core::vector3d<double>(east, 0.0, north));
}

const ChartPosition kStart{11.0, 47.0};
// 10 NM due north of the start along the meridian.
const ChartPosition kEnd{11.0, 47.0 + 18520.0 / 6371000.785 * 57.29577950560105};

// A level course due north from kStart to kEnd at 1000 m.
FixedCourse northbound() {
    return FixedCourse(
        {at(kStart.longitude, kStart.latitude, 1000.0, 0.0), at(kEnd.longitude, kEnd.latitude, 1000.0, 0.0)});
}

TEST(ProcedureGuidance, StartsAtZeroAndFalseBeforeTheFirstUpdate) {
    FixedCourse leg = northbound();
    EXPECT_EQ(leg.crossTrack, 0.0);
    EXPECT_EQ(leg.altitudeDeviation, 0.0);
    EXPECT_EQ(leg.desiredAltitude, 0.0);
    EXPECT_FALSE(leg.steerRight);
    EXPECT_EQ(leg.steerCourse, 0.0);
    EXPECT_EQ(leg.length, -1.0);
    EXPECT_EQ(leg.ete, -1);
}

TEST(ProcedureGuidance, CrossTrackItsSideAndTheCourseWarning) {
    const ChartPosition abeam = offset(kStart, 0.0, 5000.0);
    struct Case {
        double east; // metres off the line
        double track;
        double tolerance; // positionTolerance
        bool right, warning;
    } cases[] = {
        {-100.0, 0.0, 99.0, true, true}, // left of the line, tracking it: steer right
        {-100.0, 0.0, 101.0, true, false}, {100.0, 0.0, 99.0, false, true}, // right of it
        {100.0, 180.0, 99.0, true, true}, // right of it flying the other way: the line is to its right
        {0.0, 0.0, 0.0, true, false},     // on the line counts as right; no warning at a tolerance of 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.east << " m east, track " << c.track);
        FixedCourse leg = northbound();
        leg.checkCourse = true;
        leg.positionTolerance = c.tolerance;
        leg.updatePosRelated(offset(abeam, c.east, 0.0), 1000.0, 115.0, c.track);
        EXPECT_NEAR(leg.crossTrack, std::fabs(c.east) / 1852.0, 1e-4);
        EXPECT_EQ(leg.steerRight, c.right);
        EXPECT_EQ(leg.courseWarning, c.warning);
        EXPECT_NEAR(leg.closestPosition.longitude, kStart.longitude, 1e-7) << "abeam on the line";
        EXPECT_NEAR(leg.closestPosition.latitude, abeam.latitude, 1e-7);
        EXPECT_NEAR(leg.closestCourse, 0.0, 1e-6);
        EXPECT_NEAR(leg.closestAltitude, 1000.0, 1e-9);
        EXPECT_EQ(leg.closestSlope, 0.0);
    }
    // Without the check the warning never comes.
    FixedCourse unchecked = northbound();
    unchecked.positionTolerance = 1.0;
    unchecked.updatePosRelated(offset(abeam, 500.0, 0.0), 1000.0, 115.0, 0.0);
    EXPECT_FALSE(unchecked.courseWarning);
}

TEST(ProcedureGuidance, AltitudeDeviationDesiredAltitudeAndTheStrictAltitudeWarning) {
    const ChartPosition abeam = offset(kStart, 0.0, 5000.0);
    struct Case {
        double above, tolerance;
        bool check, warning;
    } cases[] = {
        {20.0, 15.24, true, true},                               // 65.6 ft high
        {16.0, 16.0, true, false},                               // at the tolerance: strict comparison
        {16.0, 15.99, true, true},   {-16.0, 15.99, true, true}, // below counts the same
        {20.0, 15.24, false, false},                             // not checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.above << " m above, tolerance " << c.tolerance);
        FixedCourse leg = northbound();
        leg.checkAltitude = c.check;
        leg.altitudeTolerance = c.tolerance;
        leg.updatePosRelated(abeam, 1000.0 + c.above, 115.0, 0.0);
        EXPECT_EQ(leg.altitudeWarning, c.warning);
        EXPECT_NEAR(leg.altitudeDeviation, c.above / 0.3048, 1e-6);
        EXPECT_NEAR(leg.desiredAltitude, 1000.0 / 0.3048, 1e-6);
        EXPECT_NEAR(leg.steerAltitude, 1000.0 / 0.3048, 1e-9) << "feet";
    }
    // A climbing course: on it the desired altitude is the course's there; above it the deviation is positive.
    FixedCourse climb(
        {at(kStart.longitude, kStart.latitude, 1000.0, 0.0), at(kEnd.longitude, kEnd.latitude, 2000.0, 0.0)});
    climb.updatePosRelated(offset(kStart, 0.0, 9260.0), 1500.0, 115.0, 0.0);
    EXPECT_NEAR(climb.closestSlope, 1000.0 / 18520.0, 1e-4);
    EXPECT_NEAR(climb.desiredAltitude, 1500.0 / 0.3048, 2.0);
    EXPECT_NEAR(climb.altitudeDeviation, 0.0, 2.0);
    climb.updatePosRelated(offset(kStart, 0.0, 9260.0), 1600.0, 115.0, 0.0);
    EXPECT_NEAR(climb.altitudeDeviation, 100.0 / 0.3048, 10.0);
}

// A course north, then a corner at its end point towards the east: the
// corner's first point carries the course of the turn.
FixedCourse corner(double turn) {
    const ChartPosition p1 = offset(kStart, 0.0, 5000.0);
    const ChartPosition p2 = offset(p1, 1000.0, 0.0), p3 = offset(p1, 4000.0, 0.0);
    return FixedCourse({at(kStart.longitude, kStart.latitude, 900.0, 0.0), at(p1.longitude, p1.latitude, 900.0, 0.0),
                        at(p2.longitude, p2.latitude, 900.0, turn), at(p3.longitude, p3.latitude, 900.0, turn)});
}

TEST(ProcedureGuidance, TheSteerPointIsTheFirstTurnBeyondItsThreshold) {
    const ChartPosition p1 = offset(kStart, 0.0, 5000.0);
    const ChartPosition p2 = offset(p1, 1000.0, 0.0), p3 = offset(p1, 4000.0, 0.0);
    struct Case {
        double turn;   // course of the corner's points
        double before; // metres of the own position before the corner
        ChartPosition steer;
        double steerCourse;
        const char* what;
    } cases[] = {
        // 90°: at 115 kt and 3°/s the threshold is 0.75 x 59.16 m/s x 30 s = 1331 m.
        {90.0, 900.0, p2, 90.0, "1345 m from the closest point: the corner"},
        {90.0, 800.0, p3, 90.0, "1281 m: too close, the next point beyond the threshold"},
        // Small turns: the threshold is 500 m, and below 5° no point steers.
        {5.0, 900.0, p2, 5.0, "a 5 degree turn steers"},
        {4.0, 900.0, offset(p3, 500.0 * std::sin(4.0 / 57.29577950560105), 500.0 * std::cos(4.0 / 57.29577950560105)),
         4.0, "below 5 degrees: 500 m beyond the last point along its course"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedCourse leg = corner(c.turn);
        const ChartPosition own = offset(p1, 0.0, -c.before);
        leg.updatePosRelated(own, 900.0, 115.0, 0.0);
        EXPECT_NEAR(leg.steerPosition.longitude, c.steer.longitude, 1e-6);
        EXPECT_NEAR(leg.steerPosition.latitude, c.steer.latitude, 1e-6);
        EXPECT_EQ(leg.steerCourse, c.steerCourse);
        EXPECT_NEAR(leg.bearing, calcBearing2(own, leg.steerPosition), 1e-9);
        EXPECT_NEAR(leg.closestBearing, calcBearing2(leg.closestPosition, leg.steerPosition), 1e-9);
    }
    // The remaining length runs from the own position to the steer point, then along the course.
    FixedCourse leg = corner(90.0);
    const ChartPosition own = offset(p1, 0.0, -900.0);
    leg.updatePosRelated(own, 900.0, 115.0, 0.0);
    EXPECT_NEAR(leg.length * 1852.0, std::sqrt(900.0 * 900.0 + 1000.0 * 1000.0) + 3000.0, 0.5);
    EXPECT_NEAR(leg.calcTotalLength() * 1852.0, 5000.0 + 4000.0, 0.5);
}

TEST(ProcedureGuidance, WithoutATurnAheadTheLengthRunsToTheLastPoint) {
    FixedCourse leg = northbound();
    const ChartPosition own = offset(kStart, -30.0, 1000.0);
    leg.updatePosRelated(own, 1000.0, 115.0, 0.0);
    EXPECT_NEAR(leg.length, calcDistance2(own, kEnd) / 1852.0, 1e-12);
    const ChartPosition beyond = offset(kEnd, 0.0, 500.0);
    EXPECT_NEAR(leg.steerPosition.latitude, beyond.latitude, 1e-9);
    EXPECT_NEAR(leg.steerPosition.longitude, beyond.longitude, 1e-9);
    EXPECT_NEAR(leg.bearing, 0.0, 0.2);
}

TEST(ProcedureGuidance, ACourseOfOnePointHasNoSegment) {
    FixedCourse point({at(11.0, 47.0, 500.0, 90.0)});
    point.checkAltitude = point.checkCourse = true;
    point.positionTolerance = point.altitudeTolerance = 1.0;
    point.closestPosition = {3.0, 4.0};
    point.closestCourse = 12.0;
    const ChartPosition own = offset(kStart, -2000.0, 0.0);
    point.updatePosRelated(own, 900.0, 100.0, 90.0);
    EXPECT_EQ(point.closestPosition.longitude, 3.0) << "the closest point keeps its last value";
    EXPECT_EQ(point.closestCourse, 12.0);
    EXPECT_FALSE(point.altitudeWarning);
    EXPECT_FALSE(point.courseWarning);
    const ChartPosition beyond = offset(kStart, 500.0, 0.0);
    EXPECT_NEAR(point.steerPosition.longitude, beyond.longitude, 1e-9);
    EXPECT_NEAR(point.steerPosition.latitude, beyond.latitude, 1e-9);
    EXPECT_NEAR(point.length * 1852.0, 2000.0, 0.01);
    EXPECT_EQ(point.calcTotalLength(), 0.0);

    // An empty course: the bearings and the steer course are 0, the rest stays.
    FixedCourse empty({});
    empty.bearing = empty.closestBearing = empty.steerCourse = 7.0;
    empty.length = 3.0;
    empty.updatePosRelated(own, 900.0, 100.0, 90.0);
    EXPECT_EQ(empty.bearing, 0.0);
    EXPECT_EQ(empty.closestBearing, 0.0);
    EXPECT_EQ(empty.steerCourse, 0.0);
    EXPECT_EQ(empty.length, 3.0);
    EXPECT_EQ(empty.getStartPosition().longitude, 0.0);
    EXPECT_EQ(empty.getFinalPosition().latitude, 0.0);
}

TEST(ProcedureGuidance, TimeEnRouteAndItsSpeedFloor) {
    struct Case {
        double speed;
        int ete;
    } cases[] = {{120.0, 300}, {121.0, 298}, {0.1, 360000}, {0.0999, -1}, {0.05, -1}, {-20.0, -1}};
    for (const Case& c : cases) {
        FixedCourse leg = northbound();
        leg.updatePosRelated(kStart, 1000.0, c.speed, 0.0);
        EXPECT_NEAR(leg.length, 10.0, 1e-9);
        EXPECT_EQ(leg.ete, c.ete) << c.speed << " kt";
    }
    // The ground speed warning compares the sizes of the speeds, strictly.
    struct Speed {
        double speed;
        bool warning;
    } speeds[] = {{105.0, false}, {104.0, true}, {-115.0, false}, {125.0, false}, {125.5, true}};
    for (const Speed& s : speeds) {
        FixedCourse leg = northbound();
        leg.checkGroundSpeed = true;
        leg.updatePosRelated(kStart, 1000.0, s.speed, 0.0);
        EXPECT_EQ(leg.groundSpeedWarning, s.warning) << s.speed << " kt";
    }
}

TEST(ProcedureGuidance, TheEndIsReachedNearTheLastPointOrFlyingOnAlongItsCourse) {
    struct Case {
        double east, north; // metres from the last point
        double track;
        bool reached;
        const char* what;
    } cases[] = {
        {150.0, 0.0, 180.0, true, "within 200 m of the closest point and of the end, flying away"},
        {250.0, 0.0, 180.0, false, "farther, flying away"},
        {300.0, -150.0, 0.0, true, "abeam 150 m before the end, tracking the final course"},
        {300.0, -150.0, 89.0, true, "within 90 degrees of it"},
        {300.0, -150.0, 90.0, false, "at 90 degrees"},
        {300.0, -250.0, 0.0, false, "250 m before the end"},
        {300.0, 400.0, 0.0, true, "beyond the end, the closest point at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedCourse leg = northbound();
        leg.updatePosRelated(offset(kEnd, c.east, c.north), 1000.0, 100.0, c.track);
        EXPECT_EQ(leg.reachedEnd, c.reached);
        EXPECT_EQ(leg.shallSwitchToNextProc(), c.reached);
        EXPECT_FALSE(leg.shallSwitchToNextProc()) << "answered once";
    }
    // Below the speed floor the end test is skipped: the flag keeps its value.
    FixedCourse leg = northbound();
    leg.reachedEnd = true;
    leg.updatePosRelated(kStart, 1000.0, 0.0, 0.0);
    EXPECT_TRUE(leg.reachedEnd);
}

TEST(ProcedureGuidance, FindClosestWithoutFullLeavesTheSteeringAlone) {
    FixedCourse leg = corner(90.0);
    leg.bearing = 33.0;
    leg.length = 7.0;
    ChartPosition closest;
    double course = 0, altitude = 0, slope = 0;
    leg.findClosest(offset(kStart, 200.0, 3000.0), 900.0, closest, course, altitude, slope, false);
    EXPECT_NEAR(closest.latitude, offset(kStart, 0.0, 3000.0).latitude, 1e-7);
    EXPECT_NEAR(course, 0.0, 1e-6);
    EXPECT_EQ(leg.bearing, 33.0);
    EXPECT_EQ(leg.length, 7.0);
    EXPECT_EQ(leg.closestPosition.longitude, 0.0) << "the members are not the outputs here";
}

} // namespace
