#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "gdl90-flight/FlightScript.h"

namespace {

FlightState level(double track = 90.0) {
    FlightState s;
    s.latitude = 47.0;
    s.longitude = 11.0;
    s.altitudeFeet = 3000.0;
    s.groundSpeedKnots = 100.0;
    s.indicatedAirspeedKnots = 95.0;
    s.trackDegrees = s.headingDegrees = track;
    s.pitchDegrees = 2.0;
    return s;
}

FlightSegment segment(double seconds, const FlightState& target) {
    return FlightSegment{seconds, target};
}

FlightState with(FlightState s, double verticalSpeed, double roll, double track) {
    s.verticalSpeedFpm = verticalSpeed;
    s.rollDegrees = roll;
    s.trackDegrees = s.headingDegrees = track;
    return s;
}

// Every scripted value and the altitude (not the position); tolerance 0 asks for equality.
void expectSameFlight(const FlightState& a, const FlightState& b, double tolerance, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(a.altitudeFeet, b.altitudeFeet, tolerance);
    EXPECT_NEAR(a.verticalSpeedFpm, b.verticalSpeedFpm, tolerance);
    EXPECT_NEAR(a.groundSpeedKnots, b.groundSpeedKnots, tolerance);
    EXPECT_NEAR(a.trackDegrees, b.trackDegrees, tolerance);
    EXPECT_NEAR(a.indicatedAirspeedKnots, b.indicatedAirspeedKnots, tolerance);
    EXPECT_NEAR(a.rollDegrees, b.rollDegrees, tolerance);
    EXPECT_NEAR(a.pitchDegrees, b.pitchDegrees, tolerance);
    EXPECT_NEAR(a.headingDegrees, b.headingDegrees, tolerance);
}

} // namespace

// After a climb and a level-off, a held segment gives exactly its values.
TEST(FlightScript, HoldSegmentIsExact) {
    const FlightState start = level();
    FlightState held = with(level(), 0.0, -20.0, 60.0);
    held.pitchDegrees = 3.5;
    const FlightScript script(start,
                              {segment(6.0, with(level(), 1000.0, -20.0, 75.0)), // +50 ft
                               segment(6.0, held),                               // +50 ft
                               segment(10.0, held), segment(5.0, level())});
    held.altitudeFeet = 3100.0;
    for (double t : {12.0, 12.5, 17.3, 21.999}) {
        const FlightState s = script.stateAt(t);
        expectSameFlight(s, held, 0.0, "t=" + std::to_string(t));
    }
    // It still flies: the position moves along the held track.
    EXPECT_GT(script.stateAt(21.0).latitude, script.stateAt(13.0).latitude);
    EXPECT_GT(script.stateAt(21.0).longitude, script.stateAt(13.0).longitude);
}

// Values move linearly; the altitude follows the mean vertical speed.
TEST(FlightScript, SegmentsInterpolateLinearly) {
    FlightState target = with(level(), 1000.0, 30.0, 120.0);
    target.groundSpeedKnots = 120.0;
    target.pitchDegrees = 8.0;
    const FlightScript script(level(), {segment(6.0, target)});
    const FlightState mid = script.stateAt(3.0);
    EXPECT_DOUBLE_EQ(mid.verticalSpeedFpm, 500.0);
    EXPECT_DOUBLE_EQ(mid.rollDegrees, 15.0);
    EXPECT_DOUBLE_EQ(mid.trackDegrees, 105.0);
    EXPECT_DOUBLE_EQ(mid.headingDegrees, 105.0);
    EXPECT_DOUBLE_EQ(mid.groundSpeedKnots, 110.0);
    EXPECT_DOUBLE_EQ(mid.pitchDegrees, 5.0);
    EXPECT_DOUBLE_EQ(mid.altitudeFeet, 3000.0 + 250.0 * 3.0 / 60.0);
    EXPECT_DOUBLE_EQ(script.stateAt(6.0).altitudeFeet, 3000.0 + 500.0 * 6.0 / 60.0);
}

// Track and heading turn the way the targets are written, and come out in [0, 360).
TEST(FlightScript, TurnsFollowTheWrittenDirection) {
    const struct {
        double from, to, middle;
    } cases[] = {
        {350.0, 370.0, 0.0},   // right through north
        {10.0, -10.0, 0.0},    // left through north
        {0.0, -270.0, 225.0},  // left, the long way
        {0.0, 270.0, 135.0},   // right, the long way
        {-90.0, -90.0, 270.0}, // held
    };
    for (const auto& c : cases) {
        const FlightScript script(with(level(), 0, 0, c.from), {segment(10.0, with(level(), 0, 0, c.to))});
        const FlightState s = script.stateAt(5.0);
        EXPECT_NEAR(s.trackDegrees, c.middle, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(s.headingDegrees, c.middle, 1e-9) << c.from << " to " << c.to;
        for (double t : {0.0, 2.5, 10.0}) {
            EXPECT_GE(script.stateAt(t).trackDegrees, 0.0);
            EXPECT_LT(script.stateAt(t).trackDegrees, 360.0);
        }
    }
}

TEST(FlightScript, PositionFollowsTrackAndGroundSpeed) {
    // One nautical mile is one minute of latitude, and two minutes of longitude at 60 degrees.
    FlightState north = with(level(), 0, 0, 0.0);
    north.groundSpeedKnots = 60.0;
    north.latitude = 60.0;
    FlightState east = with(north, 0, 0, 90.0);
    for (const FlightState& s : {north, east}) {
        const FlightScript script(s, {segment(60.0, s)});
        const FlightState end = script.stateAt(60.0);
        EXPECT_NEAR(end.latitude - s.latitude, s.trackDegrees == 0.0 ? 1.0 / 60 : 0.0, 1e-9);
        EXPECT_NEAR(end.longitude - s.longitude, s.trackDegrees == 90.0 ? 2.0 / 60 : 0.0, 1e-9);
    }

    // A full circle at constant speed ends where it began; halfway it is one diameter away.
    const FlightScript circle(level(0.0), {segment(60.0, with(level(), 0, 30, 360.0))});
    EXPECT_NEAR(circle.stateAt(60.0).latitude, 47.0, 1e-7);
    EXPECT_NEAR(circle.stateAt(60.0).longitude, 11.0, 1e-7);
    const double diameterMiles = 100.0 / 60.0 / 3.14159265358979; // 100 kt for a minute is the circumference
    const double eastMiles = (circle.stateAt(30.0).longitude - 11.0) * 60.0 * std::cos(47.0 * 3.14159265358979 / 180);
    EXPECT_NEAR(eastMiles, diameterMiles, 1e-4);
    EXPECT_NEAR(circle.stateAt(30.0).latitude, 47.0, 1e-7);
}

// The demo flies continuously: no step between nearby moments is larger than the motion allows.
TEST(FlightScript, DemoHasNoJumpsInsideTheScript) {
    const FlightScript script = FlightScript::demo(false);
    const double dt = 0.01;
    FlightState previous = script.stateAt(0.0);
    for (double t = dt; t <= script.durationSeconds(); t += dt) {
        const FlightState s = script.stateAt(t);
        const double miles = std::hypot((s.latitude - previous.latitude) * 60.0,
                                        (s.longitude - previous.longitude) * 60.0 * std::cos(47.26 * 3.14159265 / 180));
        ASSERT_LE(miles, 100.0 * dt / 3600.0 * 1.001) << "t=" << t;
        ASSERT_LE(std::fabs(s.altitudeFeet - previous.altitudeFeet), 1500.0 * dt / 60.0 + 1e-9) << "t=" << t;
        ASSERT_LE(std::fabs(std::remainder(s.trackDegrees - previous.trackDegrees, 360.0)), 6.0 * dt + 1e-9) << t;
        ASSERT_LE(std::fabs(s.rollDegrees - previous.rollDegrees), 10.0 * dt + 1e-9) << "t=" << t;
        previous = s;
    }
}

TEST(FlightScript, DemoFliesTheAnnouncedManoeuvres) {
    const FlightScript script = FlightScript::demo();
    EXPECT_TRUE(script.isLooping());
    EXPECT_NEAR(script.durationSeconds(), 60.0, 1e-12);
    const FlightState start = script.stateAt(0.0);
    EXPECT_EQ(start.latitude, 47.26);
    EXPECT_EQ(start.longitude, 11.35);
    EXPECT_EQ(start.altitudeFeet, 3000.0);
    EXPECT_EQ(start.groundSpeedKnots, 100.0);
    EXPECT_EQ(start.rollDegrees, 0.0);

    const FlightState left = script.stateAt(15.0);
    EXPECT_EQ(left.rollDegrees, -30.0);
    EXPECT_EQ(left.verticalSpeedFpm, 1000.0);
    EXPECT_GT(left.pitchDegrees, start.pitchDegrees);
    const FlightState north = script.stateAt(30.0);
    EXPECT_EQ(north.trackDegrees, 0.0);
    EXPECT_EQ(north.altitudeFeet, 3250.0);
    EXPECT_EQ(north.rollDegrees, 0.0);
    const FlightState right = script.stateAt(40.0);
    EXPECT_NEAR(right.rollDegrees, 39.0, 1e-9);  // steepening towards 45 degrees
    EXPECT_EQ(right.verticalSpeedFpm, -1500.0);
    EXPECT_LT(right.pitchDegrees, 0.0);

    // It ends as it began, so the loop only moves the aircraft back.
    FlightScript once = FlightScript::demo(false);
    expectSameFlight(once.stateAt(once.durationSeconds()), start, 0.0, "end");
}

TEST(FlightScript, LoopWrapsTimeAndOnceHoldsTheEnds) {
    const FlightScript loop = FlightScript::demo(true);
    const FlightScript once = FlightScript::demo(false);
    const double period = loop.durationSeconds();
    for (double t : {0.0, 3.7, 15.0, 41.25, 59.9}) {
        for (double shifted : {t + period, t + 7 * period, t - period}) {
            const FlightState a = loop.stateAt(t), b = loop.stateAt(shifted);
            expectSameFlight(b, a, 1e-6, "t=" + std::to_string(shifted));
            EXPECT_NEAR(b.latitude, a.latitude, 1e-9);
            EXPECT_NEAR(b.longitude, a.longitude, 1e-9);
        }
        expectSameFlight(loop.stateAt(t), once.stateAt(t), 0.0, "loop and once agree inside the script");
    }
    const FlightState end = once.stateAt(period);
    for (double after : {period + 0.5, period + 1000.0}) {
        EXPECT_EQ(once.stateAt(after).latitude, end.latitude);
        EXPECT_EQ(once.stateAt(after).longitude, end.longitude);
    }
    EXPECT_EQ(once.stateAt(-5.0).latitude, 47.26);
    EXPECT_EQ(loop.stateAt(period).latitude, 47.26);
}

TEST(FlightScript, EmptyAndBadScripts) {
    const FlightScript empty(level(), {}, true);
    EXPECT_EQ(empty.durationSeconds(), 0.0);
    expectSameFlight(empty.stateAt(12.0), level(), 0.0, "empty");
    EXPECT_EQ(empty.stateAt(12.0).latitude, 47.0);
    // A zero-length segment is a step to its target.
    const FlightScript step(level(), {segment(0.0, with(level(), 0, 10, 90)), segment(5.0, with(level(), 0, 10, 90))});
    EXPECT_EQ(step.stateAt(2.0).rollDegrees, 10.0);
    for (double bad : {-1.0, std::nan(""), HUGE_VAL})
        EXPECT_THROW(FlightScript(level(), {segment(bad, level())}), std::invalid_argument) << bad;
}
