// The no-delta-rotation estimator: the smoothing and the lists of its
// inputs, the lookups 2.75 s back, the track states, the kinematic
// corrections (the turn's sign among them), the heading sources, the
// extrapolation by the delta rotations with its convergence rate, the
// warning levels and the diagnostic lines.
#include <gtest/gtest.h>

#include "EstimatorTestSupport.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/NoDeltaRotationEstimation.h"

using namespace estimator_test;

namespace {
constexpr double kGravity = 9.81;

struct Rig {
    FusionClock::SteppedScope clock{0.0};
    NoDeltaRotationEstimation e;
    std::stringstream debug;
    Levels levels = levelsOf(ISensor::WRONG);

    // A fix as the fusion hands it: the span from the fix before (0.2 s
    // earlier) to this one.
    void fix(double t, double speed, double track = 0.0) {
        e.setAverageGroundtrack(&track, t, t - 0.2);
        e.setAverageGroundspeed(&speed, t, t - 0.2);
    }
    // Fixes every 0.2 s over [from, to], the speed a function of the time
    // it stands for, the middle of its span.
    template <typename Speed>
    void fixes(double from, double to, Speed speed, double track = 0.0) {
        for (long i = std::lround(from / 0.2); i * 0.2 <= to + 1e-9; ++i) fix(i * 0.2, speed(i * 0.2 - 0.1), track);
    }
    // The motion samples of a steady state, every 10 ms over [from, to].
    void motion(double from, double to, const Vec& acc, const Vec& gyro, const Vec& mag = Vec(0.0, 0.0, -1.0)) {
        for (long i = std::lround(from / 0.01); i * 0.01 <= to + 1e-9; ++i) {
            const double t = i * 0.01;
            Vec a = acc, g = gyro, m = mag;
            e.setAcc_rel(&a, t);
            e.setGyro_rel(&g, t);
            e.setMag_rel(&m, t);
        }
    }
    // Delta rotations of a steady yaw rate, 10 ms each, over [from, to].
    void yawRate(double degreesPerSecond, double from, double to) {
        for (long i = std::lround(from / 0.01); i * 0.01 < to - 1e-9; ++i) {
            Matrix3x3 m = createYawMatrix(degreesPerSecond * 0.01 / kDegreesPerRadian);
            e.setDeltaRotation(&m, i * 0.01, i * 0.01 + 0.01);
        }
    }
    Matrix3x3 at(double t, ISensor::WarningLevel gps = ISensor::GOOD, bool* valid = nullptr) {
        e.setDebugStream(&debug);
        e.setIterationTime(t);
        e.setWarningLevels(levels.data(), gps);
        Matrix3x3 out = createRollMatrix(1.0);
        const bool v = e.calculateRotationMatrix(out);
        if (valid) *valid = v;
        return out;
    }
    // The calculation at t after one 3 s before: long enough a recent track
    // makes the result valid. The lines are those of the calculation at t.
    Matrix3x3 settled(double t, ISensor::WarningLevel gps = ISensor::GOOD, bool* valid = nullptr) {
        at(t - 3.0, gps);
        debug.str("");
        return at(t, gps, valid);
    }
    std::string lines() {
        const std::string s = debug.str();
        debug.str("");
        return s;
    }
};

// The device's attitude with its roll (right wing down) and pitch (nose up),
// heading north, in degrees.
Matrix3x3 attitude(double roll, double pitch) {
    return createPitchMatrix(-pitch / kDegreesPerRadian) * createRollMatrix(-roll / kDegreesPerRadian);
}
Vec gravityIn(const Matrix3x3& a) { return a.getTranspose() * Vec(0.0, -kGravity, 0.0); }
} // namespace

TEST(NoDeltaRotationEstimation, SmoothingOfTheMotionSamples) {
    using Smoothed = NoDeltaRotationEstimation::SmoothedVector;
    struct Step {
        double t;
        Vec x;
        Vec value; // after the step
    };
    const double g = std::exp(-0.01 * 23.025850929940454); // one 10 ms step: 0.794 of the old value stays
    const Step steps[] = {
        {5.0, Vec(4, 0, -2), Vec(4, 0, -2)},                           // the first input is taken as it is
        {5.01, Vec(10, 0, 0), Vec(4 * g + 10 * (1 - g), 0, -2 * g)},   // toward the input
        {5.0105, Vec(100, 0, 0), Vec(4 * g + 10 * (1 - g), 0, -2 * g)}, // 1 ms later: lost
        {6.01, Vec(1, 1, 1), Vec(1, 1, 1)},                            // a second later: 1e-10 of the old
    };
    Smoothed s;
    for (const Step& step : steps) {
        s.add(step.x, step.t);
        EXPECT_LT((s.value - step.value).getLength(), 1e-8) << step.t;
    }
    EXPECT_EQ(s.lastTime, 6.01);

    // The lists: the smoothed values, one per millisecond or more, 5750 of
    // them; ground speeds 0.1 s apart or more, 57 of them.
    Rig r;
    EXPECT_EQ(r.e.getAccSamples().getCapacity(), 5750);
    EXPECT_EQ(r.e.getGroundSpeeds().getCapacity(), 57);
    Vec a(0, -9.81, 0);
    r.e.setAcc_rel(&a, 1.0);
    r.e.setAcc_rel(&a, 1.0005);
    r.e.setAcc_rel(nullptr, 1.5);
    EXPECT_EQ(r.e.getAccSamples().getCount(), 2) << "the initial zero and one sample";
    double speed = 10.0;
    r.e.setAverageGroundspeed(&speed, 1.0, 1.2);
    r.e.setAverageGroundspeed(&speed, 1.05, 1.25);
    r.e.setAverageGroundspeed(nullptr, 1.5, 1.7);
    EXPECT_EQ(r.e.getGroundSpeeds().getCount(), 2) << "within 0.1 s: dropped";
    for (int i = 0; i < 100; ++i) r.e.setAverageGroundspeed(&speed, 2.0 + i, 2.0 + i);
    EXPECT_EQ(r.e.getGroundSpeeds().getCount(), 57);
}

TEST(NoDeltaRotationEstimation, EveryInputIsReadTwoPointSeventyFiveSecondsBack) {
    // Level until 10 s, then rolled 20 degrees right: the estimate follows
    // 2.75 s later (no delta rotations, so nothing is carried forward).
    Rig r;
    r.motion(1.0, 10.0, gravityIn(attitude(0, 0)), Vec());
    r.motion(10.01, 14.0, gravityIn(attitude(20, 0)), Vec());
    struct Case {
        double t, roll;
    };
    const Case cases[] = {{12.6, 0.0}, {12.74, 0.0}, {13.0, 20.0}, {14.0, 20.0}};
    for (const Case& c : cases) EXPECT_NEAR(eulerOf(r.at(c.t)).roll, c.roll, 0.1) << c.t;
    // Before the first real sample the line runs through the initial zero at
    // time 0: a shorter copy of the first sample, which levels the same.
    EXPECT_NEAR(eulerOf(r.at(3.25)).roll, 0.0, 1e-9);
    EXPECT_EQ(r.e.getExtrapolationAngle(), 0.0);
}

TEST(NoDeltaRotationEstimation, TrackStates) {
    // Fixes every 0.2 s from 10 to 14 s and from 16 s on; the track counts as
    // recent until 2 s after the fix before the newest.
    struct Step {
        double t;
        int state;
    };
    const Step steps[] = {
        {9.0, 0},   // the constructor's track is 4 s old
        {10.1, 1},  // recent: settling from here
        {12.85, 1}, // 2.75 s: not yet more
        {12.86, 2}, // valid
        {15.79, 2}, // last fix at 14 (its span began at 13.8)
        {15.8, 0},  // 2 s: not recent
        {16.05, 1}, // recent again: the wait starts over
        {18.8, 1},  {18.81, 2},
    };
    // Each step sees the fixes up to its time.
    Rig live;
    double nextFix = 10.0;
    for (const Step& s : steps) {
        while (nextFix <= s.t + 1e-9) {
            if (nextFix <= 14.0 + 1e-9 || nextFix >= 16.0 - 1e-9) live.fix(nextFix, 30.0);
            nextFix += 0.2;
        }
        bool valid = false;
        live.at(s.t, ISensor::GOOD, &valid);
        EXPECT_EQ(live.e.getTrackState(), s.state) << s.t;
        EXPECT_EQ(valid, s.state == 2) << s.t;
        EXPECT_NE(live.lines().find("NoDeltaState: " + std::to_string(s.state) + "\n"), std::string::npos) << s.t;
    }
    // A state never advances by more than one step per calculation.
    Rig late;
    late.fixes(10.0, 20.0, [](double) { return 30.0; });
    late.at(20.0);
    EXPECT_EQ(late.e.getTrackState(), 1);
}

TEST(NoDeltaRotationEstimation, CoordinatedTurnBanksInFull) {
    // A coordinated turn at 50 m/s: the device reads gravity and the turn's
    // acceleration together straight down its own axis; the rotation rate
    // about its up axis and its negative x axis (right turn, right bank)
    // times the speed gives that acceleration back, and the bank in full.
    // A sign fault in the x-rate term would read about 19 degrees at 30.
    for (double bank : {15.0, 30.0, 45.0, -30.0}) {
        const double v = 50.0;
        const double rate = kGravity * std::tan(bank / kDegreesPerRadian) / v; // rad/s, positive to the right
        const Matrix3x3 a = attitude(bank, 0.0);
        const Vec gyro = a.getTranspose() * Vec(0.0, rate, 0.0);
        // The turn's centre lies to the right of the heading (north): east.
        const Vec reading = a.getTranspose() * (Vec(0.0, -kGravity, 0.0) - Vec(rate * v, 0.0, 0.0));
        ASSERT_NEAR(reading.X, 0.0, 1e-9) << "coordinated: no side force";
        Rig r;
        r.fixes(0.0, 12.0, [v](double) { return v; });
        r.motion(0.0, 12.0, reading, gyro);
        bool valid = false;
        const Euler e = eulerOf(r.settled(12.0, ISensor::GOOD, &valid));
        EXPECT_TRUE(valid);
        EXPECT_NEAR(e.roll, bank, 1e-6) << bank;
        EXPECT_NEAR(e.pitch, 0.0, 1e-6) << bank;
        EXPECT_NE(r.lines().find("vel fac: 1\nthrust: 0 v: 50\n"), std::string::npos) << bank;
    }
}

TEST(NoDeltaRotationEstimation, AlongTrackAccelerationAndVelocityFactor) {
    struct Case {
        const char* what;
        double pitch;       // degrees, nose up, at a steady speed
        double speedChange; // m/s per second
        double factor;      // printed
        double v;           // printed: the speed at the lookup time, scaled by the factor below 1.5
    };
    const Case cases[] = {
        {"level, accelerating", 0.0, 2.0, 1.0, 30.0},
        {"climbing 20 degrees", 20.0, 0.0, 1.0 / std::cos(20.0 / kDegreesPerRadian),
         30.0 / std::cos(20.0 / kDegreesPerRadian)},
        {"descending 40 degrees", -40.0, 0.0, 1.0 / std::cos(40.0 / kDegreesPerRadian),
         30.0 / std::cos(40.0 / kDegreesPerRadian)},
        {"steeper than 48 degrees", 50.0, 0.0, 1.0 / std::cos(50.0 / kDegreesPerRadian), 30.0},
    };
    for (const Case& c : cases) {
        Rig r;
        const double t = 12.0, lookup = t - NoDeltaRotationEstimation::kLookBack;
        r.fixes(0.0, t, [&](double time) { return 30.0 + c.speedChange * (time - lookup); });
        // An accelerating device reads the push backward on top of gravity.
        const Matrix3x3 a = attitude(0.0, c.pitch);
        r.motion(0.0, t, gravityIn(a) - Vec(0.0, 0.0, c.speedChange), Vec());
        const Euler e = eulerOf(r.settled(t));
        EXPECT_NEAR(e.pitch, c.pitch, 1e-6) << c.what;
        const std::string lines = r.lines();
        const size_t fac = lines.find("vel fac: "), thrust = lines.find("thrust: "), v = lines.find(" v: ");
        ASSERT_NE(v, std::string::npos) << lines;
        EXPECT_NEAR(std::stod(lines.substr(fac + 9)), c.factor, 1e-5) << c.what;
        EXPECT_NEAR(std::stod(lines.substr(thrust + 8)), c.speedChange * (c.factor < 1.5 ? c.factor : 1.0), 1e-4)
            << c.what;
        EXPECT_NEAR(std::stod(lines.substr(v + 4)), c.v, 1e-4) << c.what;
    }
    // Nothing forward of the device to level by (r at or below 0): factor 1.
    Rig r;
    r.fixes(0.0, 12.0, [](double) { return 30.0; });
    r.motion(0.0, 12.0, Vec(0.0, 0.0, kGravity), Vec());
    EXPECT_TRUE(finite(r.settled(12.0)));
    EXPECT_NE(r.lines().find("vel fac: 1\n"), std::string::npos);
}

TEST(NoDeltaRotationEstimation, HeadingSourcesAndReliabilities) {
    // The device lies level pointing east; the track says 30 degrees. The
    // field as the magnetometer reads it for east: pointing west.
    struct Case {
        const char* what;
        bool fixes;
        double speed;
        ISensor::WarningLevel gps;
        double heading;
        Vec reliability;
        const char* line;
    };
    const Case cases[] = {
        {"valid and moving: the track", true, 30.0, ISensor::GOOD, 30.0, Vec(1, 1, 1), "Using groundvec\n"},
        {"valid but slower than 0.25 m/s", true, 0.2, ISensor::GOOD, 90.0, Vec(1, 0.1, 1), "Using heading\n"},
        {"no track: the field", false, 30.0, ISensor::GOOD, 90.0, Vec(1, 0.1, 1), "Using heading\n"},
        {"no track, GPS not good", false, 30.0, ISensor::MAYBE_WRONG, 90.0, Vec(1, 0.1, 0.5), "Using heading\n"},
    };
    for (const Case& c : cases) {
        Rig r;
        if (c.fixes)
            r.fixes(
                0.0, 12.0, [&](double) { return c.speed; }, 30.0);
        r.motion(0.0, 12.0, Vec(0.0, -kGravity, 0.0), Vec(), Vec(1.0, 0.0, 0.0));
        EXPECT_NEAR(eulerOf(r.settled(12.0, c.gps)).heading, c.heading, 1e-6) << c.what;
        EXPECT_EQ(r.e.getAxisReliability(), c.reliability) << c.what;
        EXPECT_NE(r.lines().find(c.line), std::string::npos) << c.what;
    }
}

TEST(NoDeltaRotationEstimation, ExtrapolationByTheDeltaRotationsAndConvergence) {
    // The attitude of 2.75 s ago (level, track north) carried forward by the
    // device's yaw since then; the angle raises the convergence rate from
    // the user's 0.7 toward 1 at half a turn.
    struct Case {
        double yawRate; // degrees per second
        double heading; // now
        double convergence;
        const char* line;
    };
    const double quarter = 0.3 * std::sqrt(0.25) + 0.7;
    const Case cases[] = {
        {0.0, 0.0, 0.7, "Extrapolation angle: 0 dt: 2.8\n"},
        {16.363636363636363, 45.0, quarter, "Extrapolation angle: 45 dt: 2.8\n"},
        {-16.363636363636363, 315.0, quarter, "Extrapolation angle: 45 dt: 2.8\n"},
        {65.454545454545453, 180.0, 1.0, "Extrapolation angle: 180 dt: 2.8\n"},
    };
    for (const Case& c : cases) {
        Rig r;
        r.e.setUserConvergenceParameter(0.7);
        r.fixes(0.0, 12.0, [](double) { return 30.0; });
        r.motion(0.0, 12.0, Vec(0.0, -kGravity, 0.0), Vec());
        r.yawRate(c.yawRate, 5.0, 12.0);
        const Euler e = eulerOf(r.settled(12.0));
        EXPECT_NEAR(Angle180(e.heading - c.heading), 0.0, 1e-6) << c.yawRate;
        EXPECT_NEAR(r.e.getConvergenceParameter(), c.convergence, 1e-6) << c.yawRate;
        const std::string lines = r.lines();
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        r.debug << 0.25;
        EXPECT_EQ(r.lines(), "0.25") << "the stream's format is left as it was";
    }
    // Without any delta rotation: the picture of 2.75 s ago, no line, and u.
    Rig r;
    r.e.setUserConvergenceParameter(0.4);
    r.fixes(0.0, 12.0, [](double) { return 30.0; });
    r.motion(0.0, 12.0, Vec(0.0, -kGravity, 0.0), Vec());
    r.settled(12.0);
    EXPECT_EQ(r.lines().find("Extrapolation"), std::string::npos);
    EXPECT_EQ(r.e.getConvergenceParameter(), 0.4);
}

TEST(NoDeltaRotationEstimation, WarningLevels) {
    struct Case {
        const char* what;
        bool acc, fixes, delta;
        ISensor::WarningLevel gps;
        ISensor::WarningLevel attitude, heading, acceleration;
    };
    const Case cases[] = {
        {"no acceleration yet", false, true, true, ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::GOOD, ISensor::WRONG},
        {"all there", true, true, true, ISensor::GOOD, ISensor::GOOD, ISensor::GOOD, ISensor::GOOD},
        {"GPS doubtful", true, true, true, ISensor::MAYBE_WRONG, ISensor::MAYBE_WRONG, ISensor::MAYBE_WRONG,
         ISensor::GOOD},
        {"no valid result", true, false, true, ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::GOOD, ISensor::GOOD},
        {"no delta rotation", true, true, false, ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::GOOD, ISensor::GOOD},
    };
    for (const Case& c : cases) {
        Rig r;
        if (c.fixes) r.fixes(0.0, 12.0, [](double) { return 30.0; });
        if (c.acc) r.motion(0.0, 12.0, Vec(0.0, -kGravity, 0.0), Vec());
        if (c.delta) r.yawRate(0.0, 8.0, 12.0);
        r.settled(12.0);
        // The attitude level follows the calculation before it.
        const ThreeLevels l = levelsAfter(r.e, c.gps);
        EXPECT_EQ(l.attitude, c.attitude) << c.what;
        EXPECT_EQ(l.heading, c.heading) << c.what;
        EXPECT_EQ(l.acceleration, c.acceleration) << c.what;
        EXPECT_TRUE(l.othersUntouched) << c.what;
        EXPECT_TRUE(r.e.usableForGyroCalibration()) << c.what;
    }
    // A fresh estimator writes the same before its first calculation.
    Rig fresh;
    EXPECT_EQ(levelsAfter(fresh.e, ISensor::GOOD).attitude, ISensor::MAYBE_WRONG);
}
