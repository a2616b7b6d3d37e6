// The estimator that cleans the device's reading of the flight path's
// acceleration between two GPS velocities: the half rotation between the two
// flight directions, slow velocities, the vertical limits, the interval mean
// and its stand-in, the blurred gravity list, the heading, the carrying
// forward, the strict validity and the sign of a coordinated turn's bank.
#include <gtest/gtest.h>

#include "GpsSpanTestSupport.h"
#include "fusion/AttitudeHelpers.h"
#include "fusion/estimators/GPSAccDelta_RotationEstimation.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_GPSAccDeltaEstimation {

using namespace estimator_test;

namespace {
using Estimation = GPSAccDelta_RotationEstimation;
constexpr double kG = 9.81;

GpsSpan span(double speed, double track, double vertical, double middle) {
    return {speed, track, vertical, middle - 0.25, middle + 0.25};
}

// Spans with middles 10 and 10.5, asked at 10.6 with everything good.
struct Rig {
    Estimation e;
    void readings(const Vec& v, double from, double to) {
        for (long i = std::lround(from * 100); i <= std::lround(to * 100); ++i) {
            Vec copy = v;
            e.setAcc_rel(&copy, i * 0.01);
        }
    }
    void spans(GpsSpan older, GpsSpan newer) {
        feedSpan(e, older);
        feedSpan(e, newer);
    }
    void good(double now = 10.6) {
        e.setGPSFilterResult(GPS_Filter::ACCEPTED);
        e.setGPSFilterRating(GPS_Filter::GOOD);
        e.setIterationTime(now);
        e.setWarningLevels(nullptr, ISensor::GOOD);
    }
    bool reference(Matrix3x3& out) { return e.calculateRotationMatrix(out); }
};
} // namespace

TEST(GPSAccDelta, HalfTurnBetweenTheFlightDirections) {
    auto dir = [](double track, double climb) {
        const double t = track * kRadiansPerDegree, c = climb * kRadiansPerDegree;
        return Vec(std::sin(t) * std::cos(c), std::sin(c), std::cos(t) * std::cos(c));
    };
    struct Case {
        const char* what;
        Vec older, newer;
        Vec halfForward; // H * forward, in the older path's frame
    };
    const Case cases[] = {
        {"the same direction", dir(30, 0), dir(30, 0), Vec(0, 0, 1)},
        {"north to east: half of 90 degrees to the right", dir(0, 0), dir(90, 0), dir(45, 0)},
        {"north to west", dir(0, 0), dir(270, 0), dir(-45, 0)},
        {"east to 100 degrees", dir(90, 0), dir(100, 0), dir(5, 0)},
        {"level to a 10 degree climb", dir(200, 0), dir(200, 10), dir(0, 5)},
        {"a climb levelling off", dir(200, 10), dir(200, 0), dir(0, -5)},
    };
    for (const Case& c : cases) {
        const Matrix3x3 h = Estimation::halfTurnBetween(c.newer, c.older);
        const Vec forward(0, 0, 1);
        EXPECT_LT((h * forward - c.halfForward).getLength(), 1e-9) << c.what;
        const Vec back = h.getTranspose() * forward;
        EXPECT_LT((back - Vec(-c.halfForward.X, -c.halfForward.Y, c.halfForward.Z)).getLength(), 1e-9) << c.what;
    }
}

TEST(GPSAccDelta, FreshInstanceIsLevelNorthAndInvalid) {
    Rig r;
    EXPECT_EQ(r.e.getGravityList().getCapacity(), 20);
    EXPECT_DOUBLE_EQ(r.e.getGravityList().getSigma(), 1.0 / 3.0);
    EXPECT_EQ(r.e.getGravityList().getMinSpacing(), 0.05);
    EXPECT_EQ(r.e.getAxisReliability(), Vec(0.1, 0, 0));
    EXPECT_TRUE(r.e.usableForGyroCalibration());
    r.good(0.5);
    Matrix3x3 out = createRollMatrix(0.4);
    EXPECT_FALSE(r.reference(out)) << "speeds of 0";
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9) << "always written";
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1, 1, 1));
}

TEST(GPSAccDelta, StraightLevelFlightIsTheReadingsAttitudeOnTheTrack) {
    const double pitchAndRoll[][2] = {{0, 0}, {4, 0}, {0, -7}, {-3, 0}};
    for (const auto& pr : pitchAndRoll) {
        Rig r;
        const Matrix3x3 truth = attitudeOf(90.0, pr[0], pr[1]);
        r.readings(readingOf(truth, Vec(0, 0, 0)), 9.0, 10.6);
        r.spans(span(50, 90, 0, 10.0), span(50, 90, 0, 10.5));
        r.good();
        Matrix3x3 out;
        EXPECT_TRUE(r.reference(out));
        const Matrix3x3 expected = createYawMatrix(90.0 * kRadiansPerDegree) *
                                   Acceleration2RotationMatrix(readingOf(truth, Vec(0, 0, 0)) * (1.0 / kG));
        EXPECT_LT(degreesBetween(out, expected), 1e-6) << pr[0] << " " << pr[1];
        EXPECT_NEAR(eulerOf(out).roll, pr[1], 1e-6);
        EXPECT_NEAR(eulerOf(out).pitch, pr[0], 1e-6);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.getColumn(i).getLength(), 1.0, 1e-12);
    }
}

TEST(GPSAccDelta, StrictValidity) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> change;
        bool valid;
        double olderSpeed = 30.0, newerSpeed = 30.0;
    };
    const Case cases[] = {
        {"all good", [](Rig&) {}, true},
        {"the same fix again", [](Rig& r) { r.e.setGPSFilterResult(GPS_Filter::SAME_TIME_STAMP); }, true},
        {"rejected fix", [](Rig& r) { r.e.setGPSFilterResult(GPS_Filter::REJECTED); }, false},
        {"doubtful rating", [](Rig& r) { r.e.setGPSFilterRating(GPS_Filter::DOUBTFUL); }, false},
        {"bad rating", [](Rig& r) { r.e.setGPSFilterRating(GPS_Filter::BAD); }, false},
        {"GPS maybe wrong", [](Rig& r) { r.e.setWarningLevels(nullptr, ISensor::MAYBE_WRONG); }, false},
        {"newest stamp 1.49 s old", [](Rig& r) { r.e.setIterationTime(11.99); }, true},
        {"newest stamp 1.5 s old", [](Rig& r) { r.e.setIterationTime(12.0); }, false},
        {"older speed 0.99 m/s", [](Rig&) {}, false, 0.99, 30.0},
        {"newer speed 0.99 m/s", [](Rig&) {}, false, 30.0, 0.99},
        {"both speeds 1 m/s", [](Rig&) {}, true, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        Rig r;
        r.readings(Vec(0, -kG, 0), 9.0, 10.6);
        r.spans(span(c.olderSpeed, 0, 0, 10.0), span(c.newerSpeed, 0, 0, 10.5));
        r.good();
        c.change(r);
        Matrix3x3 out = createRollMatrix(0.4);
        EXPECT_EQ(r.reference(out), c.valid) << c.what;
        EXPECT_EQ(eulerOf(out).roll, 0.0) << c.what << ": written all the same";
    }
    // Without any reading the interval's reading is that of a level device at
    // rest, and the reference is not valid.
    Rig none;
    none.spans(span(30, 0, 0, 10.0), span(30, 0, 0, 10.5));
    none.good();
    Matrix3x3 out = createRollMatrix(0.4);
    EXPECT_FALSE(none.reference(out));
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-6);
}

TEST(GPSAccDelta, SlowVelocitiesFollowTheFasterOne) {
    // 0.5 m/s north, then 50 m/s east: both directions east, so the path's
    // acceleration is along it, (50 - 0.5) / 0.5 forward, with no side part.
    Rig r;
    r.readings(Vec(0, -kG, 0), 9.0, 10.6);
    r.spans(span(0.5, 0, 0, 10.0), span(50, 90, 0, 10.5));
    r.good();
    Matrix3x3 out;
    EXPECT_FALSE(r.reference(out)) << "both ground speeds must reach 1 m/s";
    const Matrix3x3 expected = createYawMatrix(45.0 * kRadiansPerDegree) *
                               Acceleration2RotationMatrix(Vec(0, -kG, 99.0).normalize());
    EXPECT_LT(degreesBetween(out, expected), 1e-6) << "turned to the middle of the two tracks";
    EXPECT_NEAR(eulerOf(out).roll, 0.0, 1e-9);
}

TEST(GPSAccDelta, VerticalLimitsOfThePathsAcceleration) {
    // North at 50 m/s, the vertical speed changing by dz over 0.5 s.
    // A pull-up reads (0, -30, 5), a push-over (0, 15, 5): the forward part
    // shows how much of the vertical acceleration counts.
    const double cases[] = {0.0, 5.0, 15.0, 40.0, -5.0, -15.0, -40.0};
    int believed = 0;
    for (const double dz : cases) {
        Rig r;
        const Vec reading(0, dz >= 0.0 ? -30.0 : 15.0, 5);
        r.readings(reading, 9.0, 10.6);
        r.spans(span(50, 0, 0, 10.0), span(50, 0, dz, 10.5));
        r.good();
        Matrix3x3 out;
        EXPECT_TRUE(r.reference(out)) << dz;
        const Vec newer = Vec(0, dz, 50).normalize();
        const Matrix3x3 h = Estimation::halfTurnBetween(newer, Vec(0, 0, 1));
        const Vec path = (h * Vec(0, 0, 50) - h.getTranspose() * Vec(0, 0, 50)) * (1.0 / 0.5);
        const double limited = std::clamp(path.Y, -19.62, 19.62);
        const Vec gravity = reading + Vec(path.X, limited, path.Z);
        // Gravity never lies beyond a right angle from the reading: such a sum
        // is left out, and the first sample falls back to the reading alone.
        const bool believable = gravity.dotProduct(reading) > 0.0;
        believed += believable;
        const Matrix3x3 expected = Acceleration2RotationMatrix(Vec(believable ? gravity : reading).normalize());
        EXPECT_LT(degreesBetween(out, expected), 1e-6) << dz;
        if (limited != path.Y && believable) {
            const Matrix3x3 unlimited = Acceleration2RotationMatrix((reading + path).normalize());
            EXPECT_GT(degreesBetween(out, unlimited), 10.0) << dz << ": the limit mattered";
        }
    }
    EXPECT_EQ(believed, 5) << "the two hardest push-overs turn gravity past a right angle";
}

TEST(GPSAccDelta, AVerticalSpeedStepThatWouldTurnGravityOverIsLeftOut) {
    // Level flight north at 51 m/s read as one g, then a fix whose vertical
    // speed is 5.2 m/s higher: a path acceleration of more than one g upward
    // that the reading does not show. Added in, gravity would point up.
    Rig r;
    const Vec level(0, -kG, 0);
    double t = 10.0;
    Matrix3x3 out;
    for (int i = 0; i < 6; ++i, t += 0.5) {
        r.readings(level, t - 0.5, t);
        feedSpan(r.e, span(51, 0, 0, t));
        r.good(t + 0.1);
        r.reference(out);
    }
    const int count = r.e.getGravityList().getCount();
    r.readings(level, t - 0.49, t);
    feedSpan(r.e, span(51, 0, 5.2, t));
    r.good(t + 0.1);
    r.reference(out);
    EXPECT_EQ(r.e.getGravityList().getCount(), count) << "left out";
    EXPECT_NEAR(eulerOf(out).roll, 0.0, 1e-6);
    EXPECT_NEAR(eulerOf(out).pitch, 0.0, 1e-6);
}

TEST(GPSAccDelta, IntervalMeanOrItsStandIn) {
    struct Case {
        const char* what;
        std::vector<std::pair<Vec, double>> readings;
        Vec expected; // the mean reading
    };
    const Vec tilted(3, -kG, 0), level(0, -kG, 0);
    const Case cases[] = {
        {"no reading from the interval's start on: a level device at rest", {{tilted, 9.0}}, level},
        {"a first reading after the interval's end gives its value", {{level, 9.0}, {tilted, 11.0}}, tilted},
        {"readings inside: their mean", {{tilted, 10.0}, {tilted, 10.2}, {level, 10.3}, {level, 10.5}},
         tilted * 0.5 + level * 0.5},
    };
    for (const Case& c : cases) {
        Rig r;
        for (auto s : c.readings) r.e.setAcc_rel(&s.first, s.second);
        r.spans(span(30, 0, 0, 10.0), span(30, 0, 0, 10.5));
        r.good();
        Matrix3x3 out;
        r.reference(out);
        EXPECT_LT(degreesBetween(out, Acceleration2RotationMatrix(Vec(c.expected).normalize())), 1e-6) << c.what;
        const AccelerationHistory& h = r.e.getAccHistory();
        EXPECT_TRUE(h.size() == 0 || h.oldestTime() >= 10.0) << c.what << ": the readings before the older stamp went";
    }
}

TEST(GPSAccDelta, GravityIsBlurredOverAboutASecond) {
    // Level readings, then the device tilts by 20 degrees: one interval later
    // the blurred gravity has moved only part of the way; a second call within
    // the same interval adds no sample.
    Rig r;
    const Vec level(0, -kG, 0), tilted(kG * std::sin(0.349066), -kG * std::cos(0.349066), 0);
    double t = 10.0;
    for (int i = 0; i < 6; ++i, t += 0.5) {
        r.readings(level, t - 0.5, t);
        feedSpan(r.e, span(30, 0, 0, t));
        r.good(t + 0.1);
        Matrix3x3 out;
        r.reference(out);
    }
    const int count = r.e.getGravityList().getCount();
    r.readings(tilted, t - 0.49, t);
    feedSpan(r.e, span(30, 0, 0, t));
    r.good(t + 0.1);
    Matrix3x3 out;
    r.reference(out);
    EXPECT_EQ(r.e.getGravityList().getCount(), count + 1);
    const double roll = eulerOf(out).roll;
    r.reference(out);
    EXPECT_EQ(r.e.getGravityList().getCount(), count + 1) << "the same interval adds nothing";
    EXPECT_GT(roll, 2.0);
    EXPECT_LT(roll, 15.0) << "the older directions still weigh";
}

TEST(GPSAccDelta, CarriedForwardFromTheIntervalsMiddle) {
    Rig r;
    r.readings(Vec(0, -kG, 0), 9.0, 10.6);
    // One degree to the right per 0.1 s from 9.0 s on.
    for (int i = 0; i < 16; ++i) {
        Matrix3x3 turn = createYawMatrix(1.0 * kRadiansPerDegree);
        r.e.setDeltaRotation(&turn, 9.0 + 0.1 * i, 9.1 + 0.1 * i);
    }
    r.spans(span(30, 0, 0, 10.0), span(30, 0, 0, 10.5));
    r.good();
    Matrix3x3 out;
    ASSERT_TRUE(r.reference(out));
    // From the middle 10.25 on: the rotations starting at 10.3 to 10.5.
    EXPECT_NEAR(eulerOf(out).heading, 3.0, 1e-6);
    EXPECT_EQ(r.e.getDeltaRotations().size(), 4u) << "those ending before 10.25 left";
}

TEST(GPSAccDelta, CoordinatedTurnBanksToTheTurnsSide) {
    // A steady coordinated turn at 50 m/s: the device reads its specific
    // force along its up axis, g / cos(bank). The path's acceleration in the
    // mean path's frame, to the turn's centre, is ω × v; with it the bank
    // reads atan(sin(bank) k), k = sin(Δ/2) / (Δ/2) for the track change Δ.
    const double banks[] = {15, 30, 45, -30};
    for (const double bank : banks) {
        const double s = 50.0, b = bank * kRadiansPerDegree;
        const double rate = kG * std::tan(b) / s; // rad/s, positive to the right
        const double delta = rate * 0.5;
        Rig r;
        r.readings(Vec(0, -kG / std::cos(b), 0), 9.0, 10.6);
        r.spans(span(s, 100.0, 0, 10.0), span(s, 100.0 + delta * kDegreesPerRadian, 0, 10.5));
        r.good();
        Matrix3x3 out;
        ASSERT_TRUE(r.reference(out)) << bank;
        const double k = std::sin(0.5 * delta) / (0.5 * delta);
        const double expected = std::atan(std::sin(b) * k) * kDegreesPerRadian;
        EXPECT_NEAR(eulerOf(out).roll, expected, 1e-6) << bank;
        EXPECT_GT(eulerOf(out).roll * bank, 0.0) << bank << ": on the turn's side";
        EXPECT_NEAR(eulerOf(out).heading, 100.0 + 0.5 * delta * kDegreesPerRadian, 1e-6) << bank;
    }
}

TEST(GPSAccDelta, WarningLevels) {
    Rig r;
    ThreeLevels l = levelsAfter(r.e, ISensor::GOOD);
    EXPECT_EQ(l.attitude, ISensor::MAYBE_WRONG);
    EXPECT_EQ(l.heading, ISensor::GOOD);
    EXPECT_EQ(l.acceleration, ISensor::WRONG);
    r.readings(Vec(0, -kG, 0), 1.0, 1.0);
    for (const ISensor::WarningLevel gps : {ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::WRONG}) {
        l = levelsAfter(r.e, gps);
        EXPECT_EQ(l.attitude, gps == ISensor::GOOD ? ISensor::GOOD : ISensor::MAYBE_WRONG);
        EXPECT_EQ(l.heading, gps);
        EXPECT_EQ(l.acceleration, ISensor::GOOD);
        EXPECT_TRUE(l.othersUntouched);
    }
}

}  // namespace test_GPSAccDeltaEstimation
