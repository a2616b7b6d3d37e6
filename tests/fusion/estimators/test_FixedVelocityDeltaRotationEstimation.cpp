// The delta-rotation estimator at a fixed speed: the speed's part in the
// path's acceleration, the ground track carried forward, frozen and reset,
// the fall-back to the magnetic heading, diagnostics only on slow passes,
// and fifty passes of one iteration that share the window.
#include <gtest/gtest.h>

#include "EstimatorTestSupport.h"
#include "fusion/estimators/FixedVelocityDeltaRotationEstimation.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_FixedVelocityDeltaRotationEstimation {

using namespace estimator_test;

namespace {
using Estimation = FixedVelocityDeltaRotationEstimation;

void track(Estimation& e, double degrees, double middle) { e.setAverageGroundtrack(&degrees, middle + 0.25, middle - 0.25); }
void speed(Estimation& e, double metresPerSecond, double middle) {
    e.setAverageGroundspeed(&metresPerSecond, middle + 0.25, middle - 0.25);
}
Matrix3x3 at(Estimation& e, double t) {
    e.setIterationTime(t);
    Matrix3x3 out;
    e.calculateRotationMatrix(out);
    return out;
}

// Two seconds of a level device turning right by 90 degrees at a steady
// 30 m/s, with the turn's acceleration (toward +x) in its readings.
void feedTurn(Estimation& e, double end) {
    for (int i = 0; i <= 200; ++i) {
        const double t = end - 2.0 + i * 0.01;
        Vec acc(-30.0 * std::sin(0.25 * M_PI), -9.81, 0.0);
        e.setAcc_rel(&acc, t);
        if (i > 0) {
            Matrix3x3 m = createYawMatrix(0.5 * M_PI / 200.0);
            e.setDeltaRotation(&m, t - 0.01, t);
        }
    }
    Vec north(0.0, 0.0, -1.0);
    e.setBluredMag_rel(&north, end);
}
} // namespace

TEST(FixedVelocityDeltaRotationEstimation, TheFixedSpeedMakesThePathsAcceleration) {
    struct Case {
        double speed, roll; // m/s; expected |roll| in degrees
    };
    const Case cases[] = {{30.0, 0.0}, {0.0, std::atan2(30.0 * std::sin(0.25 * M_PI), 9.81) * kDegreesPerRadian}};
    for (const Case& c : cases) {
        Estimation e;
        e.setFallbackSpeed(c.speed);
        feedTurn(e, 100.0);
        const Euler r = eulerOf(at(e, 100.0));
        EXPECT_NEAR(std::fabs(r.roll), c.roll, 0.05) << c.speed << " m/s";
        EXPECT_NEAR(r.pitch, 0.0, 0.05);
    }
    Estimation fresh;
    Matrix3x3 out;
    fresh.setIterationTime(1.0);
    EXPECT_FALSE(fresh.calculateRotationMatrix(out)) << "no delta rotation, no acceleration";
    EXPECT_TRUE(fresh.usableForGyroCalibration());
}

TEST(FixedVelocityDeltaRotationEstimation, TrackCarriedForwardThenFrozenThenTheField) {
    Estimation e;
    Vec east(1.0, 0.0, 0.0); // magnetic heading 90 on a level device
    e.setBluredMag_rel(&east, 0.0);
    track(e, 90.0, 100.0);
    EXPECT_DOUBLE_EQ(e.getTrackRate(), 0.9) << "the first track against track 0 at time 0";
    speed(e, 30.0, 100.0);
    track(e, 100.0, 101.0);
    speed(e, 30.0, 101.0);
    EXPECT_DOUBLE_EQ(e.getTrackRate(), 10.0);
    {
        Estimation same;
        track(same, 90.0, 100.0);
        track(same, 100.0, 101.0);
        track(same, 120.0, 101.0);
        EXPECT_DOUBLE_EQ(same.getTrackRate(), 10.0) << "the same middle keeps the previous rate";
        EXPECT_EQ(same.getTrack(), 120.0);
    }
    const std::pair<double, double> steps[] = {{102.5, 115.0}, {104.0, 130.0}, {105.0, 140.0}, {106.0, 140.0}};
    for (const auto& s : steps) {
        EXPECT_NEAR(eulerOf(at(e, s.first)).heading, s.second, 1e-6) << "window end " << s.first;
        EXPECT_EQ(e.getAxisReliability(), Vec(1.0, 0.5, 1.0));
    }
    EXPECT_DOUBLE_EQ(e.getTrack(), 140.0);
    EXPECT_EQ(e.getTrackRate(), 0.0);
    EXPECT_NEAR(eulerOf(at(e, 107.0)).heading, 90.0, 1e-6) << "six seconds after the track: the field";
    EXPECT_EQ(e.getAxisReliability(), Vec(1.0, 0.1, 1.0));

    // A track of -1 switches to the field at once.
    track(e, 200.0, 107.5);
    speed(e, 30.0, 107.5);
    EXPECT_NEAR(eulerOf(at(e, 108.0)).heading, Angle0to360(200.0 + 0.5 * e.getTrackRate()), 1e-6);
    double none = -1.0;
    e.setAverageGroundtrack(&none, 108.25, 107.75);
    EXPECT_EQ(e.getTrack(), -1.0);
    EXPECT_EQ(e.getTrackRate(), 0.0);
    EXPECT_NEAR(eulerOf(at(e, 108.1)).heading, 90.0, 1e-6);

    // Six seconds without a ground speed above 5 m/s: the field as well.
    Estimation slow;
    slow.setBluredMag_rel(&east, 0.0);
    track(slow, 10.0, 100.0);
    track(slow, 10.0, 101.0);
    speed(slow, 30.0, 95.0);
    speed(slow, 5.0, 100.0);
    EXPECT_NEAR(eulerOf(at(slow, 101.0)).heading, 90.0, 1e-6) << "5 m/s is not fast";
}

TEST(FixedVelocityDeltaRotationEstimation, FreshInstanceAndTheFieldBranchWithoutAField) {
    Estimation e;
    EXPECT_NEAR(eulerOf(at(e, 3.0)).heading, 0.0, 1e-6) << "track 0 at time 0 serves in the first six seconds";
    EXPECT_EQ(e.getAxisReliability(), Vec(1.0, 0.5, 1.0));
    EXPECT_NEAR(eulerOf(at(e, 60.0)).heading, 180.0, 1e-6) << "no field: the zero vector reads 180";
    EXPECT_EQ(e.getAxisReliability(), Vec(1.0, 0.1, 1.0));
    EXPECT_TRUE(finite(at(e, 61.0)));
}

TEST(FixedVelocityDeltaRotationEstimation, DiagnosticsOnlyOnSlowPassesAndLevelsIgnoreTheGps) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "using heading\n"}, {1.0, "using heading\n"}, {2.0, ""}, {61.7, ""}};
    for (const auto& c : cases) {
        Estimation e;
        std::stringstream debug;
        e.setDebugStream(&debug);
        e.setFallbackSpeed(c.first);
        at(e, 60.0);
        EXPECT_EQ(debug.str(), c.second) << c.first << " m/s";
    }
    Estimation e;
    std::stringstream debug;
    e.setDebugStream(&debug);
    e.setFallbackSpeed(0.5);
    at(e, 2.0);
    EXPECT_EQ(debug.str(), "using groundtrack\n");

    for (ISensor::WarningLevel gps : {ISensor::GOOD, ISensor::WRONG}) {
        Estimation l;
        ThreeLevels before = levelsAfter(l, gps);
        EXPECT_EQ(before.acceleration, ISensor::WRONG);
        EXPECT_EQ(before.attitude, ISensor::MAYBE_WRONG);
        EXPECT_EQ(before.heading, ISensor::MAYBE_WRONG);
        Vec acc(0, -9.81, 0);
        l.setAcc_rel(&acc, 1.0);
        ThreeLevels after = levelsAfter(l, gps);
        EXPECT_EQ(after.acceleration, ISensor::GOOD);
        EXPECT_EQ(after.attitude, ISensor::MAYBE_WRONG);
        EXPECT_TRUE(after.othersUntouched);
    }
}

TEST(FixedVelocityDeltaRotationEstimation, FiftyPassesShareTheWindowAndMatchSinglePasses) {
    const double maxSpeed = 61.73333328;
    Estimation shared;
    feedTurn(shared, 100.0);
    shared.setIterationTime(100.0);
    shared.calculateMultiPassConstants();
    for (int i = 0; i < 50; ++i) {
        const double v = i / 49.0 * maxSpeed;
        shared.setFallbackSpeed(v);
        Matrix3x3 passed;
        EXPECT_TRUE(shared.calculateRotationMatrix(passed));
        Estimation single;
        feedTurn(single, 100.0);
        single.setFallbackSpeed(v);
        const Matrix3x3 alone = at(single, 100.0);
        EXPECT_LT(degreesBetween(passed, alone), 1e-9) << "pass " << i;
    }
    // A new sample after the shared window is taken into the next pass.
    Vec push(-20.0, -9.81, 0.0);
    shared.setAcc_rel(&push, 100.005);
    shared.setIterationTime(100.01);
    Matrix3x3 moved;
    shared.calculateRotationMatrix(moved);
    Estimation single;
    feedTurn(single, 100.0);
    single.setFallbackSpeed(maxSpeed);
    single.setAcc_rel(&push, 100.005);
    EXPECT_LT(degreesBetween(moved, at(single, 100.01)), 1e-9);
}

}  // namespace test_FixedVelocityDeltaRotationEstimation
