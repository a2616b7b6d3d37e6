// The particle estimator: the candidate grid and its weights, the values
// prepared once per iteration (window, speeds, largest speed change, heading
// source, rotation to the present), the candidates built from them, the
// field's heading on a tilted device, and the warning levels.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EstimatorTestSupport.h"
#include "fusion/AttitudeHelpers.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/DeltaRotationEstimation.h"
#include "fusion/estimators/DeltaRotationParticleEstimation.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_DeltaRotationParticleEstimation {

using namespace estimator_test;

namespace {
struct Rig {
    FusionClock::SteppedScope clock{0.0};
    DeltaRotationParticleEstimation e;

    void speed(double metresPerSecond, double middle) {
        e.setAverageGroundspeed(&metresPerSecond, middle + 0.1, middle - 0.1);
    }
    void track(double degrees, double middle) { e.setAverageGroundtrack(&degrees, middle + 0.1, middle - 0.1); }
    // The device's rotation at a steady yaw rate, in 10 ms steps.
    void yawRate(double degreesPerSecond, double from, double to) {
        for (double t = from; t < to - 1e-9; t += 0.01) {
            Matrix3x3 m = createYawMatrix(degreesPerSecond * 0.01 / kDegreesPerRadian);
            e.setDeltaRotation(&m, t, t + 0.01);
        }
    }
    void acc(const Vec& a, double from, double to) {
        for (double t = from; t <= to + 1e-9; t += 0.01) {
            Vec v = a;
            e.setAcc_rel(&v, t);
        }
    }
    void mag(const Vec& m) {
        Vec v = m;
        e.setBluredMag_rel(&v, 0.0);
    }
    void iterate(double t) {
        e.setIterationTime(t);
        e.calculateMultiPassConstants();
    }
    Matrix3x3 candidate(double c0, double c1, bool* valid = nullptr) {
        double weights[2] = {c0, c1};
        e.setCustomData(weights);
        Matrix3x3 out;
        const bool v = e.calculateRotationMatrix(out);
        if (valid) *valid = v;
        return out;
    }
};

// The attitude whose gravity (device frame) is g.
Matrix3x3 levelOf(Vec g) { return Acceleration2RotationMatrix(g.normalize()); }

double largestDifference(const Matrix3x3& a, const Matrix3x3& b) {
    double d = 0.0;
    for (int i = 0; i < 9; ++i) d = std::max(d, std::fabs(a.m[i] - b.m[i]));
    return d;
}
} // namespace

TEST(DeltaRotationParticleEstimation, CandidateGridOfFiveByFiveWeights) {
    struct Case {
        int k;
        double c0, c1;
    };
    const Case cases[] = {{0, 1.0, 1.0},   {1, 1.0, 0.5},    {4, 1.0, -1.0},  {5, 0.5, 1.0},   {12, 0.0, 0.0},
                          {13, 0.0, -0.5}, {19, -0.5, -1.0}, {20, -1.0, 1.0}, {24, -1.0, -1.0}};
    for (const Case& c : cases) {
        const auto w = DeltaRotationParticleEstimation::gridCandidate(c.k);
        EXPECT_EQ(w.accWeight, c.c0) << c.k;
        EXPECT_EQ(w.speedWeight, c.c1) << c.k;
    }
    // Every pair of the values 1, 0.5, 0, -0.5, -1 exactly once.
    int seen[5][5] = {};
    for (int k = 0; k < DeltaRotationParticleEstimation::kGridSize; ++k) {
        const auto w = DeltaRotationParticleEstimation::gridCandidate(k);
        ++seen[static_cast<int>(2.0 - 2.0 * w.accWeight)][static_cast<int>(2.0 - 2.0 * w.speedWeight)];
    }
    for (auto& row : seen)
        for (int n : row) EXPECT_EQ(n, 1);
}

TEST(DeltaRotationParticleEstimation, PreparedWindowSpeedsAndLargestSpeedChange) {
    struct Sample {
        double ago, speed; // s before the iteration time, m/s
    };
    struct Case {
        const char* what;
        std::vector<Sample> speeds;
        ISensor::WarningLevel gps;
        double atStart, atEnd, maxChange;
    };
    const Case cases[] = {
        {"20, 22, 21 at t - 2, t - 1, t", {{2, 20}, {1, 22}, {0, 21}}, ISensor::GOOD, 20, 22, 2},
        {"the second step is larger", {{2, 20}, {1, 20.5}, {0, 23.5}}, ISensor::GOOD, 20, 20.5, 3},
        // Half a second old: the line through the last two reaches 20 at t.
        {"newest 0.5 s old", {{2, 20}, {1, 22}, {0.5, 21}}, ISensor::GOOD, 20, 22, 2},
        // 1.5 s old: the newest serves both ends; the steps still follow the
        // history, extrapolated beyond its newest sample (25, 35, 45).
        {"newest 1.5 s old", {{3.5, 25}, {2.5, 20}, {1.5, 30}}, ISensor::GOOD, 30, 30, 10},
        {"GPS not good", {{2, 20}, {1, 22}, {0, 21}}, ISensor::MAYBE_WRONG, 21, 21, 2},
    };
    for (const Case& c : cases) {
        Rig r;
        const double t = 100.0;
        for (const Sample& s : c.speeds) r.speed(s.speed, t - s.ago);
        r.e.setWarningLevels(nullptr, c.gps);
        r.iterate(t);
        EXPECT_EQ(r.e.window().t0, 98.0) << c.what;
        EXPECT_EQ(r.e.window().t1, 99.0) << c.what;
        EXPECT_DOUBLE_EQ(r.e.speedAtStart(), c.atStart) << c.what;
        EXPECT_DOUBLE_EQ(r.e.speedAtEnd(), c.atEnd) << c.what;
        EXPECT_NEAR(r.e.maxSpeedChange(), c.maxChange, 1e-9) << c.what;
    }
    // The mean acceleration is that of the window, not of the last second.
    Rig r;
    r.acc(Vec(0.0, -9.81, 1.0), 97.5, 99.0);
    r.acc(Vec(0.0, -9.81, 5.0), 99.01, 100.0);
    r.iterate(100.0);
    EXPECT_LT((r.e.meanAcc() - Vec(0.0, -9.81, 1.0)).getLength(), 0.05);
}

TEST(DeltaRotationParticleEstimation, HeadingSourceAndReliabilities) {
    struct Case {
        const char* what;
        double speed;
        bool field;
        ISensor::WarningLevel gps; // the level of the iteration before (at t - 1)
        double lastGoodAgo;        // s before t that the level was last GOOD
        bool track;
        Vec reliability;
    };
    const Case cases[] = {
        {"moving with good GPS", 3.0, true, ISensor::GOOD, 0.0, true, Vec(1, 1, 1)},
        {"2.5 m/s is not moving", 2.5, true, ISensor::GOOD, 0.0, false, Vec(1, 0.1, 1.0)},
        {"GOOD 2 s ago", 3.0, true, ISensor::MAYBE_WRONG, 2.0, true, Vec(1, 1, 1)},
        {"GOOD 3 s ago", 3.0, true, ISensor::MAYBE_WRONG, 3.0, false, Vec(1, 0.1, 0.5)},
        {"no field at all", 0.0, false, ISensor::MAYBE_WRONG, 10.0, true, Vec(1, 1, 1)},
    };
    for (const Case& c : cases) {
        Rig r;
        for (double m = 90.0; m <= 101.0; m += 0.5) r.speed(c.speed, m);
        if (c.field) r.mag(Vec(0.0, 0.0, -1.0));
        r.e.setWarningLevels(nullptr, ISensor::GOOD);
        r.iterate(100.0 - c.lastGoodAgo);
        r.e.setWarningLevels(nullptr, c.gps);
        r.iterate(100.0);
        EXPECT_EQ(r.e.usesGroundTrack(), c.track) << c.what;
        EXPECT_EQ(r.e.getAxisReliability(), c.reliability) << c.what;
    }
}

TEST(DeltaRotationParticleEstimation, CandidatesScaleTheSpeedsAndShiftTheForwardGravity) {
    // Straight and level while the speed grows from 20 to 40 m/s over the
    // window: 20 m/s² forward, which the device reads as a push backward.
    // Unperturbed, gravity comes out straight down; each candidate's speed
    // weight scales the 20 m/s² by 1 + 0.05 c1 (the shift stays off: c0 0).
    struct Case {
        double c1, forward; // the corrected gravity's forward component
    };
    const Case cases[] = {{0.0, 0.0}, {1.0, 1.0}, {-1.0, -1.0}, {0.5, 0.5}, {-0.5, -0.5}};
    Rig r;
    r.speed(20.0, 98.0);
    r.speed(40.0, 99.0);
    r.speed(40.0, 100.0);
    r.acc(Vec(0.0, -9.81, -20.0), 97.0, 100.0);
    r.yawRate(0.0, 97.0, 100.0);
    r.iterate(100.0);
    EXPECT_DOUBLE_EQ(r.e.maxSpeedChange(), 20.0);
    for (const Case& c : cases) {
        bool valid = false;
        const Matrix3x3 out = r.candidate(0.0, c.c1, &valid);
        EXPECT_TRUE(valid);
        EXPECT_LT(largestDifference(out, levelOf(Vec(0.0, -9.81, c.forward))), 1e-9) << c.c1;
    }

    // The forward component 0.3 m/s² with speed steps of 0.2 m/s: c0 moves it
    // by c0 * 2 * min(0.3, 0.2); without a speed step c0 does nothing.
    struct Shift {
        double c0, step, forward;
    };
    const Shift shifts[] = {{1.0, 0.2, 0.7}, {-1.0, 0.2, -0.1}, {0.5, 0.2, 0.5}, {1.0, 0.0, 0.3}, {-1.0, 1.0, -0.3}};
    for (const Shift& s : shifts) {
        Rig q;
        q.speed(20.0, 98.0);
        q.speed(20.0, 99.0);
        q.speed(20.0 + s.step, 100.0);
        q.acc(Vec(0.0, -9.81, 0.3), 97.0, 100.0);
        q.yawRate(0.0, 97.0, 100.0);
        q.iterate(100.0);
        EXPECT_LT(largestDifference(q.candidate(s.c0, 0.0), levelOf(Vec(0.0, -9.81, s.forward))), 1e-9)
            << s.c0 << " " << s.step;
    }
}

TEST(DeltaRotationParticleEstimation, CandidatesChangeNothingAndStartUnperturbed) {
    Rig r;
    for (double m = 95.0; m <= 100.0; m += 0.5) r.speed(30.0 + m - 95.0, m);
    r.track(40.0, 97.0);
    r.track(50.0, 99.0);
    r.acc(Vec(1.0, -9.5, 2.0), 96.0, 100.0);
    r.yawRate(8.0, 96.0, 100.0);
    r.iterate(100.0);
    Matrix3x3 before;
    EXPECT_TRUE(r.e.calculateRotationMatrix(before));
    Matrix3x3 first[DeltaRotationParticleEstimation::kGridSize];
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < DeltaRotationParticleEstimation::kGridSize; ++k) {
            const auto w = DeltaRotationParticleEstimation::gridCandidate(k);
            const Matrix3x3 out = r.candidate(w.accWeight, w.speedWeight);
            EXPECT_TRUE(finite(out));
            if (pass == 0)
                first[k] = out;
            else
                EXPECT_EQ(largestDifference(out, first[k]), 0.0) << "candidate " << k;
        }
    }
    EXPECT_EQ(largestDifference(first[12], before), 0.0) << "(0, 0) is the attitude before any weights";
    EXPECT_GT(largestDifference(first[0], first[24]), 0.01) << "the corners differ";
    r.e.setCustomData(nullptr);
    EXPECT_EQ(largestDifference(r.candidate(-1.0, -1.0), first[24]), 0.0);
}

TEST(DeltaRotationParticleEstimation, CarriedFromTheWindowsMiddleToThePresent) {
    // Level, track north at the window's middle (t - 1.5), turning right at
    // 10 degrees per second: the heading now is 15 degrees, and the rotation
    // taken forward reaches up to the newest delta rotation.
    Rig r;
    r.track(0.0, 98.5);
    r.track(0.0, 99.5);
    r.acc(Vec(0.0, -9.81, 0.0), 96.0, 100.0);
    r.yawRate(10.0, 95.0, 100.0);
    r.iterate(100.0);
    EXPECT_TRUE(r.e.usesGroundTrack()) << "no field";
    EXPECT_NEAR(eulerOf(r.e.rotationToNow()).heading, 15.0, 1e-6);
    const Euler e = eulerOf(r.candidate(0.0, 0.0));
    EXPECT_NEAR(e.heading, 15.0, 1e-6);
    EXPECT_NEAR(e.roll, 0.0, 1e-9);
    EXPECT_NEAR(e.pitch, 0.0, 1e-9);

    // Without any delta rotation: nothing to carry, and no valid result.
    Rig none;
    none.acc(Vec(0.0, -9.81, 0.0), 96.0, 100.0);
    none.iterate(100.0);
    EXPECT_EQ(largestDifference(none.e.rotationToNow(), Matrix3x3()), 0.0);
    bool valid = true;
    none.candidate(0.0, 0.0, &valid);
    EXPECT_FALSE(valid);
}

TEST(DeltaRotationParticleEstimation, FieldHeadingOfATiltedDevice) {
    // A device standing tilted (nose up 15, right wing down 10 degrees) in a
    // field that dips 64 degrees: the heading comes from the field in the
    // levelled attitude. Read in the device's own axes it would be off by
    // tens of degrees.
    const double dip = 64.0 / kDegreesPerRadian;
    const Vec fieldNorthDown(0.0, -std::sin(dip), std::cos(dip));
    for (double heading : {0.0, 90.0, 200.0, 315.0}) {
        const Matrix3x3 truth = createYawMatrix(heading / kDegreesPerRadian) *
                                createPitchMatrix(-15.0 / kDegreesPerRadian) *
                                createRollMatrix(-10.0 / kDegreesPerRadian);
        ASSERT_NEAR(eulerOf(truth).pitch, 15.0, 1e-9);
        ASSERT_NEAR(eulerOf(truth).roll, 10.0, 1e-9);
        Rig r;
        r.acc(truth.getTranspose() * Vec(0.0, -9.81, 0.0), 96.0, 100.0);
        r.yawRate(0.0, 96.0, 100.0);
        // The magnetometer reads the field reversed (a device lying level
        // and pointing north reads it pointing south).
        r.mag(-(truth.getTranspose() * fieldNorthDown));
        r.iterate(100.0);
        ASSERT_FALSE(r.e.usesGroundTrack());
        const Euler e = eulerOf(r.candidate(0.0, 0.0));
        EXPECT_NEAR(Angle180(e.heading - heading), 0.0, 1e-6) << heading;
        EXPECT_NEAR(e.pitch, 15.0, 1e-6) << heading;
        EXPECT_NEAR(e.roll, 10.0, 1e-6) << heading;
    }
}

TEST(DeltaRotationParticleEstimation, WarningLevelsAsTheDeltaRotationKind) {
    // Step by step the same inputs to both kinds: the same three levels.
    FusionClock::SteppedScope clock(0.0);
    DeltaRotationParticleEstimation particle;
    DeltaRotationEstimation delta;
    Vec acc(0.0, -9.81, 0.0);
    Matrix3x3 still;
    const std::function<void(IRotationEstimation&)> steps[] = {
        [](IRotationEstimation&) {},
        [&](IRotationEstimation& e) { e.setAcc_rel(&acc, 1.0); },
        [&](IRotationEstimation& e) { e.setDeltaRotation(&still, 1.0, 1.01); },
    };
    int goodAttitudes = 0;
    for (const auto& step : steps) {
        step(particle);
        step(delta);
        for (ISensor::WarningLevel gps : {ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::WRONG}) {
            const ThreeLevels p = levelsAfter(particle, gps), d = levelsAfter(delta, gps);
            EXPECT_EQ(p.attitude, d.attitude);
            EXPECT_EQ(p.heading, d.heading);
            EXPECT_EQ(p.acceleration, d.acceleration);
            EXPECT_TRUE(p.othersUntouched);
            goodAttitudes += p.attitude == ISensor::GOOD;
        }
    }
    EXPECT_EQ(goodAttitudes, 1) << "good GPS, an acceleration and a delta rotation";
    EXPECT_TRUE(particle.usableForGyroCalibration());
}

}  // namespace test_DeltaRotationParticleEstimation
