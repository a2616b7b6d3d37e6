// Gyro fusion: the step-interval rule, convergence by base and interval, tilt
// weights and blending, the reference switch that clears the drift estimate,
// the 30 s gate of the drift accumulation, and the tables of fuse and fuse2.
#include <gtest/gtest.h>

#include <cmath>
#include <list>

#include "fusion/FusionClock.h"
#include "fusion/GyroFusion.h"

using Vec = irr::core::vector3d<double>;

namespace {
const Vec kReliable(1, 1, 1);
const int kSourceA = 0, kSourceB = 0;

double angle(const Matrix3x3& a, const Matrix3x3& b) { return Quaternion(a).angleWith(Quaternion(b)); }

bool same(const Matrix3x3& a, const Matrix3x3& b) {
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-9) return false;
    return true;
}

struct FusionAt {
    FusionClock::SteppedScope clock{0.0};
    GyroFusion fusion{0.4, 0.1, 0.24, 36000};
};

// Runs steps every 0.05 s up to `until`, the gyro attitude drifting about
// the up axis by `rate` rad/s from the reference (identity).
void driftingSteps(GyroFusion& f, double from, double until, double rate, const void* source) {
    Matrix3x3 out;
    for (double t = from; t <= until + 1e-9; t += 0.05)
        f.fuseN(t, createYawMatrix(rate * 0.05), {Matrix3x3()}, 0.7, source, kReliable, out);
}
} // namespace

TEST(GyroFusion, AStepNeedsAQuarterOfATenthOfASecond) {
    const Matrix3x3 gyro = createRollMatrix(0.2), reference;
    const Matrix3x3 untouched(2, 0, 0, 0, 2, 0, 0, 0, 2);
    const struct {
        double dt;
        bool step;
    } cases[] = {{0.0, false}, {0.024, false}, {0.0249999, false}, {0.025, true}, {0.5, true}, {-1.0, false}};
    for (const auto& c : cases) {
        FusionAt a;
        Matrix3x3 out = untouched;
        EXPECT_EQ(a.fusion.fuseN(c.dt, gyro, {reference}, 0.7, &kSourceA, kReliable, out), c.step) << c.dt;
        EXPECT_EQ(same(out, untouched), !c.step) << "fuseN leaves out untouched without a step, dt " << c.dt;
        out = untouched;
        FusionAt b;
        EXPECT_EQ(b.fusion.fuse(true, c.dt, gyro, reference, 0.7, &kSourceA, kReliable, out), c.step) << c.dt;
        if (!c.step) {
            EXPECT_TRUE(same(out, gyro)) << "fuse hands out the gyro attitude, dt " << c.dt;
        }
        EXPECT_EQ(b.fusion.getLastFuseTime(), c.step ? c.dt : 0.0);
    }
}

TEST(GyroFusion, NoReferencesMakeNoStepAndLeaveTheOutputAlone) {
    FusionAt a;
    const Matrix3x3 before = createPitchMatrix(0.3);
    Matrix3x3 out = before;
    EXPECT_FALSE(a.fusion.fuseN(1.0, createRollMatrix(0.5), {}, 0.7, &kSourceA, Vec(0.5, 0.5, 0.5), out));
    EXPECT_TRUE(same(out, before)) << "not snapped to level and north";
    EXPECT_EQ(a.fusion.getLastFuseTime(), 0.0);
    EXPECT_EQ(a.fusion.getAxisReliability(), Vec(0.5, 0.5, 0.5)) << "the reliability is taken anyway";
}

TEST(GyroFusion, ConvergesByBaseAndInterval) {
    const double start = 0.4; // radians of roll between gyro attitude and reference
    const struct {
        double base, dt, remaining; // share of the angle left: base^dt
    } cases[] = {{0.0, 0.1, 0.0}, {1.0, 0.1, 1.0}, {0.5, 1.0, 0.5}, {0.5, 2.0, 0.25}, {0.7, 0.05, std::pow(0.7, 0.05)}};
    for (const auto& c : cases) {
        FusionAt a;
        Matrix3x3 out;
        const Matrix3x3 gyro = createRollMatrix(start);
        ASSERT_TRUE(a.fusion.fuseN(c.dt, gyro, {Matrix3x3()}, c.base, &kSourceA, kReliable, out));
        // Near attitudes blend linearly (slerp's threshold), a little off the exact arc.
        EXPECT_NEAR(angle(out, Matrix3x3()), start * c.remaining, 5e-4) << c.base << " " << c.dt;
        Matrix3x3 single;
        EXPECT_NEAR(a.fusion.singleFuse(single, gyro, Matrix3x3(), c.base, c.dt), start, 1e-9);
        EXPECT_NEAR(angle(single, out), 0.0, 1e-6);
    }
}

TEST(GyroFusion, TiltWeightsAndBlending) {
    const struct {
        double angle, weight;
    } weights[] = {{0.0, 1.0}, {0.0673, 0.5}, {0.5, std::pow(1.0 - 0.5 / M_PI, 32)}, {M_PI / 2, 1e-7}, {M_PI, 1e-7}};
    for (const auto& w : weights) EXPECT_NEAR(GyroFusion::angle2weight(w.angle), w.weight, 2e-3 * w.weight) << w.angle;

    // A reference that agrees in tilt dominates one tilted 30 degrees; heading does not count.
    FusionAt a;
    Matrix3x3 out;
    const Matrix3x3 agrees = createYawMatrix(0.3), tilted = createPitchMatrix(30.0 / 57.3);
    ASSERT_TRUE(a.fusion.fuseN(1.0, Matrix3x3(), {agrees, tilted}, 0.0, &kSourceA, kReliable, out));
    EXPECT_LT(angle(out, agrees), 0.003);
    // Every weight at the floor: the first reference's candidate alone.
    FusionAt b;
    const Matrix3x3 gyro = createRollMatrix(M_PI - 1e-3);
    ASSERT_TRUE(b.fusion.fuseN(1.0, gyro, {createYawMatrix(0.5), Matrix3x3()}, 0.0, &kSourceA, kReliable, out));
    EXPECT_LT(angle(out, createYawMatrix(0.5)), 1e-6);
    // slerpN: empty gives the identity and weight 0; slerp2 below the weight floor keeps the first.
    Quaternion q(1, 0, 0, 0);
    EXPECT_EQ(GyroFusion::slerpN(q, {}), 0.0);
    EXPECT_EQ(q.w, 1.0);
    const Quaternion first, second{createYawMatrix(1.0)};
    EXPECT_EQ(GyroFusion::slerp2(q, 1e-7, first, 1e-7, second), 1e-7);
    EXPECT_EQ(q.w, first.w);
    EXPECT_EQ(GyroFusion::slerp2(q, 1.0, first, 1.0, second), 2.0);
    EXPECT_NEAR(q.angleWith(first), 0.5, 1e-9);
}

TEST(GyroFusion, DriftIsCollectedOnlyAfterThirtySecondsAndAReferenceSwitchClearsIt) {
    FusionAt a;
    GyroFusion& f = a.fusion;
    const double rate = 0.01;
    driftingSteps(f, 0.05, 30.0, rate, &kSourceA);
    EXPECT_EQ(f.getDriftRate().Y, 99999.0) << "within 30 s of the first reference";
    EXPECT_NEAR(f.getAutoCalibStart(), 30.0, 1e-6);
    driftingSteps(f, 30.05, 60.0, rate, &kSourceA);
    // The correction turns back against the drift of the gyro attitude.
    EXPECT_NEAR(f.getDriftRate().Y, -rate * (1.0 - std::pow(0.7, 0.05)) / 1.0, 0.6 * rate);
    EXPECT_LT(f.getDriftRate().Y, 0.0);
    EXPECT_NEAR(f.getDriftRate().X, 0.0, 1e-9);
    // A new source clears the estimate even when its step is skipped.
    Matrix3x3 out;
    EXPECT_FALSE(f.fuseN(60.01, Matrix3x3(), {Matrix3x3()}, 0.7, &kSourceB, kReliable, out));
    EXPECT_EQ(f.getDriftRate().Y, 99999.0);
    EXPECT_EQ(f.getDriftSum(), Vec(0, 0, 0));
    EXPECT_EQ(f.getAxisReliability(), kReliable);
    driftingSteps(f, 60.05, 89.0, rate, &kSourceB);
    EXPECT_EQ(f.getDriftRate().Y, 99999.0) << "the 30 s gate starts again";
}

TEST(GyroFusion, AReferenceEqualToTheGyroAttitudeAddsNothing) {
    FusionAt a;
    Matrix3x3 out;
    const Matrix3x3 gyro = createYawMatrix(1.0) * createPitchMatrix(0.2);
    for (double t = 0.05; t < 40.0; t += 0.05) a.fusion.fuseN(t, gyro, {gyro}, 0.7, &kSourceA, kReliable, out);
    EXPECT_TRUE(same(out, gyro));
    EXPECT_LT(a.fusion.getDriftSum().getLength(), 1e-9);
}

TEST(GyroFusion, FuseAndFuse2Tables) {
    // The gyro attitude is level, the two references tilt alike: equal tilt weights.
    const Matrix3x3 gyro, first = createRollMatrix(0.1), second = createPitchMatrix(0.1);
    enum Out { GYRO, FIRST, SECOND, BOTH };
    const struct {
        bool useFirst, useSecond;
        double dt;
        bool result;
        Out out;
        bool driftReset;
    } cases[] = {
        {true, true, 0.5, true, BOTH, false},    {true, true, 0.01, false, GYRO, false},
        {true, false, 0.5, true, FIRST, false},  {true, false, 0.01, false, GYRO, false},
        {false, true, 0.5, true, SECOND, false}, {false, true, 0.01, false, GYRO, true},
        {false, false, 0.5, false, GYRO, true},  {false, false, 0.01, false, GYRO, true},
    };
    for (const auto& c : cases) {
        FusionAt a;
        GyroFusion& f = a.fusion;
        // An estimate to see whether it is reset: 31 s of a drifting gyro.
        driftingSteps(f, 0.05, 31.0, 0.01, &kSourceA);
        ASSERT_NE(f.getDriftRate().Y, 99999.0);
        FusionClock::setStepped(31.0);
        const double t = 31.0 + c.dt;
        Matrix3x3 out;
        EXPECT_EQ(f.fuse2(c.useFirst, c.useSecond, t, gyro, first, second, 0.0, 0.0, &kSourceA, kReliable, out),
                  c.result);
        const Matrix3x3 expected = c.out == GYRO ? gyro : c.out == FIRST ? first : c.out == SECOND ? second : first;
        if (c.out == BOTH) {
            // Both converge fully (base 0): halfway between the two, equally weighted by tilt.
            EXPECT_NEAR(angle(out, first), angle(out, second), 1e-6);
        } else {
            EXPECT_LT(angle(out, expected), 1e-9) << c.useFirst << c.useSecond << " " << c.dt;
        }
        EXPECT_EQ(f.getDriftRate().Y == 99999.0, c.driftReset) << c.useFirst << c.useSecond << " " << c.dt;
    }
    // fuse with a false flag resets the drift and hands out the gyro attitude.
    FusionAt a;
    driftingSteps(a.fusion, 0.05, 31.0, 0.01, &kSourceA);
    Matrix3x3 out;
    EXPECT_FALSE(a.fusion.fuse(false, 32.0, gyro, first, 0.0, &kSourceA, kReliable, out));
    EXPECT_TRUE(same(out, gyro));
    EXPECT_EQ(a.fusion.getDriftRate().Y, 99999.0);
    EXPECT_EQ(a.fusion.getAxisReliability(), Vec(0, 0, 0));
    EXPECT_TRUE(a.fusion.fuse(true, 32.5, gyro, first, 0.0, &kSourceA, kReliable, out));
    EXPECT_LT(angle(out, first), 1e-9);
}
