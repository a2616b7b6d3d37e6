// The delta-rotation estimator: gravity from the mean acceleration cleaned of
// the flight path's acceleration, the track rate, the turn test that
// averages the window's speeds, the heading source and its reliabilities,
// the warning levels and where the window's diagnostic line goes.
#include <gtest/gtest.h>

#include "EstimatorTestSupport.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/DeltaRotationEstimation.h"
#include "fusion/estimators/DeltaRotationWindow.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_DeltaRotationEstimation {

using namespace estimator_test;

namespace {
// The value after `key` in the last line of `text` that holds it.
double lastValueAfter(const std::string& text, const std::string& key) {
    const size_t at = text.rfind(key);
    if (at == std::string::npos) return -999.0;
    return std::stod(text.substr(at + key.size()));
}

struct Rig {
    FusionClock::SteppedScope clock{0.0};
    DeltaRotationEstimation e;
    std::stringstream debug;
    Rig() { e.setDebugStream(&debug); }

    void track(double degrees, double middle) { e.setAverageGroundtrack(&degrees, middle + 0.25, middle - 0.25); }
    void speed(double metresPerSecond, double middle) {
        e.setAverageGroundspeed(&metresPerSecond, middle + 0.25, middle - 0.25);
    }
    void turn(double yawDegrees, double from, double to) {
        Matrix3x3 m = createYawMatrix(yawDegrees / kDegreesPerRadian);
        e.setDeltaRotation(&m, from, to);
    }
    Matrix3x3 at(double t) {
        e.setIterationTime(t);
        Matrix3x3 out;
        e.calculateRotationMatrix(out);
        return out;
    }
    bool corrected() { return lastValueAfter(debug.str(), "correction: ") == 1.0; }
};
} // namespace

TEST(DeltaRotationEstimation, FreshInstanceGivesTheIdentityAsInvalid) {
    Rig r;
    r.e.setIterationTime(50.0);
    Matrix3x3 out = createRollMatrix(1.0);
    EXPECT_FALSE(r.e.calculateRotationMatrix(out));
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9);
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1, 1, 1));
    EXPECT_TRUE(r.e.usableForGyroCalibration());
}

TEST(DeltaRotationEstimation, SpeedHistoryStartsAtTheFusionClocksTime) {
    // Made at 500 s of the fusion clock with speed 0; 10 m/s stands for 510 s.
    FusionClock::SteppedScope clock(500.0);
    DeltaRotationEstimation e;
    std::stringstream debug;
    e.setDebugStream(&debug);
    double speed = 10.0;
    e.setAverageGroundspeed(&speed, 510.25, 509.75);
    e.setIterationTime(507.0);
    Matrix3x3 out;
    e.calculateRotationMatrix(out);
    EXPECT_NE(debug.str().find("absV0: 5.000000  absV1: 7.000000"), std::string::npos) << debug.str();
}

TEST(DeltaRotationEstimation, WarningLevels) {
    Rig r;
    ThreeLevels l = levelsAfter(r.e, ISensor::GOOD);
    EXPECT_EQ(l.acceleration, ISensor::WRONG);
    EXPECT_EQ(l.heading, ISensor::GOOD);
    EXPECT_EQ(l.attitude, ISensor::MAYBE_WRONG);
    Vec acc(0, -9.81, 0);
    r.e.setAcc_rel(&acc, 1.0);
    l = levelsAfter(r.e, ISensor::GOOD);
    EXPECT_EQ(l.attitude, ISensor::MAYBE_WRONG) << "no delta rotation yet";
    r.turn(0.0, 0.99, 1.0);
    l = levelsAfter(r.e, ISensor::GOOD);
    EXPECT_EQ(l.acceleration, ISensor::GOOD);
    EXPECT_EQ(l.heading, ISensor::GOOD);
    EXPECT_EQ(l.attitude, ISensor::GOOD);
    EXPECT_TRUE(l.othersUntouched);
    l = levelsAfter(r.e, ISensor::MAYBE_WRONG);
    EXPECT_EQ(l.heading, ISensor::MAYBE_WRONG);
    EXPECT_EQ(l.attitude, ISensor::MAYBE_WRONG);
}

TEST(DeltaRotationEstimation, TrackRateAcrossNorthAndForEqualSpanMiddles) {
    Rig r;
    r.track(350.0, 100.0);
    EXPECT_EQ(r.e.getTrackRate(), 0.0) << "the first track";
    r.track(10.0, 101.0);
    EXPECT_DOUBLE_EQ(r.e.getTrackRate(), 20.0);
    r.track(5.0, 102.0);
    EXPECT_DOUBLE_EQ(r.e.getTrackRate(), -5.0);
    r.track(20.0, 102.0);
    EXPECT_DOUBLE_EQ(r.e.getTrackRate(), -5.0) << "the same middle keeps the previous rate";
    r.track(-30.0, 103.0);
    EXPECT_DOUBLE_EQ(r.e.getTrackRate(), -50.0) << "from 20 to 330";
}

TEST(DeltaRotationEstimation, CleansGravityOfTheFlightPathsAcceleration) {
    // Straight ahead from 20 to 40 m/s in the two seconds: 10 m/s² forward,
    // which the device reads as a backward push on top of gravity.
    Rig r;
    r.speed(20.0, 98.0);
    r.speed(40.0, 100.0);
    for (int i = 0; i <= 200; ++i) {
        Vec acc(0.0, -9.81, -10.0);
        r.e.setAcc_rel(&acc, 98.0 + i * 0.01);
    }
    r.turn(0.0, 98.0, 100.0);
    const Matrix3x3 out = r.at(100.0);
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 0.01) << "level, not pitched by 45 degrees";
    EXPECT_NE(r.debug.str().find("a_lin: 0.000000 0.000000 10.000000  absV0: 20.000000  absV1: 40.000000"),
              std::string::npos)
        << r.debug.str();
    // The same reading while the device turned 90 degrees to the right at a
    // steady 30 m/s: the path's acceleration points to the turn's centre.
    Rig turning;
    turning.speed(30.0, 98.0);
    turning.speed(30.0, 100.0);
    turning.turn(90.0, 98.0, 100.0);
    // The mean of the path's acceleration over the window is the change of
    // velocity over two seconds: 2 * 30 * sin 45 degrees / 2 s toward the
    // turn's centre, to the right (+x) of the device in the window's middle.
    for (int i = 0; i <= 200; ++i) {
        Vec acc(-30.0 * std::sin(0.25 * M_PI), -9.81, 0.0);
        turning.e.setAcc_rel(&acc, 98.0 + i * 0.01);
    }
    const Euler e = eulerOf(turning.at(100.0));
    EXPECT_LT(std::fabs(e.roll), 0.01) << "the turn's acceleration is taken out";
    EXPECT_LT(std::fabs(e.pitch), 0.01);
}

TEST(DeltaRotationEstimation, TurnTestAndSpeedAveragingForASecondAfterAStrongTurn) {
    struct Case {
        const char* what;
        double g, y; // track and gyro yaw rates, degrees per second
        bool corrected;
    };
    const Case cases[] = {
        {"disagree while turning", 2.0, 0.5, true},
        {"agree within 1 deg/s below 5", 4.0, 3.5, false},
        {"fast track turn", 6.0, 5.5, true},
        {"fast gyro turn", 0.0, 5.5, true},
        {"straight", 0.2, 0.0, false},
        {"slow", 1.4, 0.0, false},
    };
    for (const Case& c : cases) {
        Rig r;
        r.track(100.0, 98.0);
        r.track(100.0 + c.g, 99.0);
        r.turn(2.0 * c.y, 98.0, 100.0);
        r.at(100.0);
        EXPECT_EQ(r.corrected(), c.corrected) << c.what;
    }
    // After a strong turn the averaging goes on for one second.
    Rig r;
    r.speed(20.0, 98.0);
    r.speed(40.0, 100.0);
    r.track(100.0, 98.0);
    r.track(106.0, 99.0);
    r.at(100.0);
    EXPECT_TRUE(r.corrected());
    EXPECT_NE(r.debug.str().find("absV0: 30.000000  absV1: 30.000000"), std::string::npos);
    r.track(106.0, 99.5);
    r.track(106.0, 100.0);
    r.at(100.5);
    EXPECT_TRUE(r.corrected()) << "half a second after";
    r.at(101.0);
    EXPECT_FALSE(r.corrected()) << "a second after";
}

TEST(DeltaRotationEstimation, HeadingSourceAndReliabilities) {
    Rig r;
    Vec acc(0, -9.81, 0), mag(-1.0, 0.0, 0.0);
    r.e.setAcc_rel(&acc, 99.0);
    r.e.setBluredMag_rel(&mag, 99.0);
    r.turn(0.0, 99.0, 100.0);
    r.speed(3.0, 95.0);
    r.speed(3.0, 103.0);
    r.track(45.0, 99.0);
    r.track(45.0, 101.0);
    r.e.setWarningLevels(nullptr, ISensor::GOOD);
    r.at(100.0); // GOOD seen at 100
    r.e.setWarningLevels(nullptr, ISensor::MAYBE_WRONG);
    EXPECT_NEAR(eulerOf(r.at(102.0)).heading, 45.0, 1e-6) << "GOOD 2 s before, moving: the track";
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1, 1, 1));
    EXPECT_NE(r.debug.str().find("Using groundvec\n"), std::string::npos);
    EXPECT_NEAR(eulerOf(r.at(104.0)).heading, 270.0, 1e-6) << "GOOD 4 s before: the field";
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1.0, 0.1, 0.5));
    EXPECT_NE(r.debug.str().find("Using heading\n"), std::string::npos);
    r.e.setWarningLevels(nullptr, ISensor::GOOD);
    r.speed(2.5, 104.5);
    r.speed(2.5, 110.0);
    EXPECT_NEAR(eulerOf(r.at(106.0)).heading, 270.0, 1e-6) << "2.5 m/s is not moving";
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1.0, 0.1, 1.0));
}

TEST(DeltaRotationEstimation, DegenerateTrackVectorsGiveNoNaN) {
    // Opposite tracks a second apart: the track vector between them is (next to) zero.
    Rig r;
    Vec acc(0, -9.81, 0);
    r.e.setAcc_rel(&acc, 99.0);
    r.turn(0.0, 99.0, 100.0);
    r.track(0.0, 98.5);
    r.track(180.0, 99.5);
    const Matrix3x3 out = r.at(100.0);
    EXPECT_TRUE(finite(out));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.getColumn(c).getLength(), 1.0, 1e-9) << "still a rotation";
    EXPECT_LT(std::fabs(eulerOf(out).roll) + std::fabs(eulerOf(out).pitch), 1e-6);
    // The yaw of a track vector: the matrix of columns up x w, up, w for a
    // unit vector, any length serves, and north for the zero vector.
    for (double track : {0.0, 45.0, 170.0, 260.0}) {
        const Vec w(std::sin(track / kDegreesPerRadian), 0.0, std::cos(track / kDegreesPerRadian));
        const Matrix3x3 columns(Vec(0, 1, 0), w), yaw = yawOfTrackVector(w * 0.3);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(yaw.m[i], columns.m[i], 1e-12) << track;
    }
    const Matrix3x3 north = yawOfTrackVector(Vec(0, 0, 0));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(north.m[i], Matrix3x3().m[i]);
    Rig zero;
    Vec nothing;
    zero.e.setAcc_rel(&nothing, 99.0);
    zero.turn(0.0, 99.0, 100.0);
    EXPECT_TRUE(finite(zero.at(100.0))) << "a zero acceleration";
}

TEST(DeltaRotationEstimation, WindowLineGoesToTheDebugStreamOrOnceASecondToStandardOutput) {
    FusionClock::SteppedScope clock(0.0);
    DeltaRotationEstimation e;
    testing::internal::CaptureStdout();
    for (int i = 0; i <= 2500; ++i) {
        e.setIterationTime(10.0 + i * 0.001);
        Matrix3x3 out;
        e.calculateRotationMatrix(out);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3) << printed;
    EXPECT_EQ(printed.rfind("a: ", 0), 0u);

    std::stringstream debug;
    e.setDebugStream(&debug);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 10; ++i) {
        e.setIterationTime(20.0 + i * 0.001);
        Matrix3x3 out;
        e.calculateRotationMatrix(out);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string text = debug.str();
    size_t lines = 0;
    for (size_t at = text.find("a_lin: "); at != std::string::npos; at = text.find("a_lin: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 10u);
}

}  // namespace test_DeltaRotationEstimation
