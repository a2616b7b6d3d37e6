#include "util/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double PI = 3.14159265358979323846;

void expectQuatNear(const Quaternion& expected, const Quaternion& actual, double tol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
    EXPECT_NEAR(expected.w, actual.w, tol);
}

// q and -q are the same rotation.
void expectSameRotation(const Quaternion& expected, const Quaternion& actual, double tol) {
    EXPECT_NEAR(1.0, std::fabs(expected.dotProduct(actual)), tol);
}

double maxDifference(const Matrix3x3& a, const Matrix3x3& b) {
    double d = 0;
    for (int i = 0; i < 9; ++i) {
        d = std::fmax(d, std::fabs(a.m[i] - b.m[i]));
    }
    return d;
}

Quaternion axisAngle(double ax, double ay, double az, double angle) {
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    Quaternion q;
    q.fromAngleAxis(ax / n, ay / n, az / n, angle);
    return q;
}

Quaternion yaw(double a) {
    return axisAngle(0, 1, 0, a);
}

// Attitude used to tilt rotation axes off the coordinate axes.
Matrix3x3 tilt() {
    return createYawMatrix(0.2) * createPitchMatrix(0.9) * createRollMatrix(-0.35);
}

} // namespace

TEST(QuaternionTest, Basics) {
    const Quaternion id;
    expectQuatNear(Quaternion(0, 0, 0, 1), id, 0);
    const Quaternion q(1, 2, 3, 4);
    EXPECT_EQ(1, q.x);
    EXPECT_EQ(2, q.y);
    EXPECT_EQ(3, q.z);
    EXPECT_EQ(4, q.w);
    expectQuatNear(Quaternion(2, 2, 4, 3), q + Quaternion(1, 0, 1, -1), 0);
    expectQuatNear(Quaternion(-0.5, -1, -1.5, -2), q * -0.5, 0);
    EXPECT_EQ(30, q.dotProduct(q));
    expectQuatNear(Quaternion(-1, -2, -3, 4), q.getInverse(), 0);
    // Not normalised.
    expectQuatNear(Quaternion(0.25, 0.5, 2.25, 3.25),
                   Quaternion::lerp(Quaternion(0, 0, 3, 3), Quaternion(1, 2, 0, 4), 0.25), 1e-15);
}

TEST(QuaternionTest, Normalize) {
    Quaternion q(0, 3, 0, 4);
    Quaternion& ref = q.normalize();
    EXPECT_EQ(&q, &ref);
    expectQuatNear(Quaternion(0, 0.6, 0, 0.8), q, 1e-15);
    // Squared norm exactly 1: left alone bit for bit.
    Quaternion unit(0.6, 0, 0, 0.8);
    const double sq = unit.dotProduct(unit);
    unit.normalize();
    if (sq == 1) {
        EXPECT_EQ(0.6, unit.x);
        EXPECT_EQ(0.8, unit.w);
    }
    // The zero quaternion has no direction.
    Quaternion zero(0, 0, 0, 0);
    zero.normalize();
    EXPECT_TRUE(std::isnan(zero.w));
}

TEST(QuaternionTest, AngleAxis) {
    double x, y, z, angle;
    Quaternion().toAngleAxis(x, y, z, angle);
    EXPECT_EQ(0, x);
    EXPECT_EQ(1, y);
    EXPECT_EQ(0, z);
    EXPECT_EQ(0, angle);

    const Quaternion q = axisAngle(1, -2, 2, 1.2);
    q.toAngleAxis(x, y, z, angle);
    EXPECT_NEAR(1.2, angle, 1e-15);
    EXPECT_NEAR(1.0 / 3, x, 1e-15);
    EXPECT_NEAR(-2.0 / 3, y, 1e-15);
    EXPECT_NEAR(2.0 / 3, z, 1e-15);

    // fromAngleAxis does not normalise the axis.
    Quaternion raw;
    raw.fromAngleAxis(0, 2, 0, PI);
    expectQuatNear(Quaternion(0, 2, 0, std::cos(PI / 2)), raw, 1e-15);

    // A scalar part outside [-1, 1] or a vanishing vector part gives no rotation.
    for (const Quaternion& bad : {Quaternion(0.1, 0, 0, 2), Quaternion(0.1, 0, 0, -1.5),
                                  Quaternion(1e-10, 0, 0, 0.3)}) {
        bad.toAngleAxis(x, y, z, angle);
        EXPECT_EQ(0, x);
        EXPECT_EQ(1, y);
        EXPECT_EQ(0, z);
        EXPECT_EQ(0, angle);
    }
}

TEST(QuaternionTest, ToMatrixMatchesElementaryRotations) {
    const double a = 0.8;
    EXPECT_LT(maxDifference(createYawMatrix(a), axisAngle(0, 1, 0, a).toMatrix()), 1e-15);
    EXPECT_LT(maxDifference(createPitchMatrix(a), axisAngle(1, 0, 0, a).toMatrix()), 1e-15);
    EXPECT_LT(maxDifference(createRollMatrix(a), axisAngle(0, 0, 1, a).toMatrix()), 1e-15);
    // The unit-quaternion form agrees with the homogeneous constructor.
    const Quaternion q = axisAngle(0.3, -1, 0.5, 2.2);
    EXPECT_LT(maxDifference(Matrix3x3(q.x, q.y, q.z, q.w), q.toMatrix()), 1e-15);
    // The inverse is the transposed rotation.
    EXPECT_LT(maxDifference(q.toMatrix().getTranspose(), q.getInverse().toMatrix()), 1e-15);
}

TEST(QuaternionTest, FromMatrixBranches) {
    const double h = std::sqrt(0.5);
    struct Case {
        const char* name;
        Matrix3x3 m;
        Quaternion expected;
    } cases[] = {
        {"identity", Matrix3x3(), Quaternion(0, 0, 0, 1)},
        {"quarter yaw", createYawMatrix(PI / 2), Quaternion(0, h, 0, h)},
        {"half pitch (m00 dominant)", createPitchMatrix(PI), Quaternion(1, 0, 0, 0)},
        {"half yaw (m11 dominant)", createYawMatrix(PI), Quaternion(0, 1, 0, 0)},
        {"half roll (m22 dominant)", createRollMatrix(PI), Quaternion(0, 0, 1, 0)},
        // A half turn about a diagonal axis whose trace carries rounding noise.
        {"half turn, noisy trace", createYawMatrix(PI / 2) * createRollMatrix(PI), Quaternion(h, 0, h, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectQuatNear(c.expected, Quaternion(c.m), 1e-15);
    }
    // The yaw half turn lands exactly on the pivot branch: w is only rounding noise.
    const Quaternion q(createYawMatrix(PI));
    EXPECT_EQ(0.0, createYawMatrix(PI).m[0] + createYawMatrix(PI).m[4] + createYawMatrix(PI).m[8] + 1);
    EXPECT_EQ(1.0, q.y);
    EXPECT_LT(std::fabs(q.w), 1e-16);
}

TEST(QuaternionTest, MatrixRoundTrips) {
    // Every rotation angle from small to a half turn, about tilted axes, including the
    // last hundred-millionth of a radian before the half turn.
    const Matrix3x3 t = tilt();
    for (double angle : {0.0, 1e-9, 0.3, 1.5, 2.0, 2.9, PI - 1e-3, PI - 1e-4, PI - 1e-6, PI - 1e-8,
                         PI - 1e-12, PI, -2.5}) {
        for (const Matrix3x3& axisFrame : {Matrix3x3(), t, createRollMatrix(1.0) * createPitchMatrix(-2.0)}) {
            SCOPED_TRACE(angle);
            const Matrix3x3 m = axisFrame * createYawMatrix(angle) * axisFrame.getTranspose();
            const Quaternion q(m);
            EXPECT_NEAR(1.0, q.dotProduct(q), 1e-15);
            EXPECT_LT(maxDifference(m, q.toMatrix()), 1e-12);
        }
    }
    // Quaternion -> matrix -> quaternion gives the same rotation.
    for (const Quaternion& q : {axisAngle(1, 2, 3, 0.7), axisAngle(-1, 0.5, 0, 3.0), axisAngle(0, 0, 1, -1.0),
                                axisAngle(2, -1, 1, PI)}) {
        expectSameRotation(q, Quaternion(q.toMatrix()), 1e-14);
    }
    // Below a half turn the scalar part comes out non-negative, so toAngleAxis gives the
    // angle in [0, pi].
    double x, y, z, angle;
    Quaternion(axisAngle(1, 1, 0, -2.0).toMatrix()).toAngleAxis(x, y, z, angle);
    EXPECT_NEAR(2.0, angle, 1e-14);
    EXPECT_NEAR(-std::sqrt(0.5), x, 1e-14);
}

TEST(QuaternionTest, AngleWith) {
    const Quaternion q = axisAngle(1, 2, -1, 1.3);
    EXPECT_NEAR(0.0, q.angleWith(q * -1.0), 1e-7);
    EXPECT_NEAR(1.3, Quaternion().angleWith(q), 1e-14);
    EXPECT_NEAR(3.0, yaw(1.0).angleWith(yaw(-2.0)), 1e-14);
    // The short way round.
    EXPECT_NEAR(2 * PI - 6.0, yaw(3.0).angleWith(yaw(-3.0)), 1e-14);
    // A dot slightly above 1 from rounding is clamped instead of giving a non-number.
    const Quaternion big(0, 0, 0, 1.0000001);
    EXPECT_EQ(0.0, big.angleWith(Quaternion()));
}

TEST(QuaternionTest, SlerpEndPointsAndMidpoints) {
    const Quaternion a = axisAngle(1, 0.5, 0, 0.4);
    const Quaternion b = axisAngle(-0.2, 1, 0.3, 2.1);
    ASSERT_GT(a.dotProduct(b), 0);
    expectQuatNear(a, Quaternion::slerp(a, b, 0, 0.05), 1e-15);
    expectQuatNear(b, Quaternion::slerp(a, b, 1, 0.05), 1e-15);

    // Midpoint of a turn about one axis is the half turn.
    expectQuatNear(yaw(0.5), Quaternion::slerp(Quaternion(), yaw(1.0), 0.5, 0.05), 1e-15);
    expectQuatNear(yaw(-0.75), Quaternion::slerp(yaw(-1.0), yaw(0.0), 0.25, 0.05), 1e-15);
    // Constant angular speed between general rotations.
    const double full = a.angleWith(b);
    for (double t : {0.1, 0.5, 0.8}) {
        const Quaternion s = Quaternion::slerp(a, b, t, 0.05);
        EXPECT_NEAR(1.0, s.dotProduct(s), 1e-15);
        EXPECT_NEAR(t * full, a.angleWith(s), 1e-12);
        EXPECT_NEAR((1 - t) * full, s.angleWith(b), 1e-12);
    }

    // Opposite hemispheres: the shorter arc, starting from -a.
    const Quaternion negB = b * -1.0;
    expectQuatNear(a * -1.0, Quaternion::slerp(a, negB, 0, 0.05), 1e-15);
    expectQuatNear(negB, Quaternion::slerp(a, negB, 1, 0.05), 1e-15);
    expectSameRotation(Quaternion::slerp(a, b, 0.5, 0.05), Quaternion::slerp(a, negB, 0.5, 0.05), 1e-14);
    // yaw 3.0 to yaw -3.0 passes through the half turn, not through zero.
    expectSameRotation(yaw(PI), Quaternion::slerp(yaw(3.0), yaw(-3.0), 0.5, 0.05), 1e-14);
}

TEST(QuaternionTest, SlerpNearlyParallelUsesLinearBlend) {
    // Equal inputs take the linear branch and come back unchanged.
    const Quaternion q = axisAngle(0.3, 1, -0.2, 0.9);
    expectQuatNear(q, Quaternion::slerp(q, q, 0.37, 0.05), 1e-15);
    // cos(0.02 / 2) > 0.95: linear blend, normalised, still very close to the arc.
    const Quaternion s = Quaternion::slerp(yaw(0.0), yaw(0.02), 0.5, 0.05);
    EXPECT_NEAR(1.0, s.dotProduct(s), 1e-15);
    expectQuatNear(yaw(0.01), s, 1e-9);
    // Without a threshold equal inputs must not divide by sin 0.
    const Quaternion z = Quaternion::slerp(q, q, 0.5, 0.0);
    expectQuatNear(q, z, 1e-15);
}

TEST(QuaternionTest, SlerpByAngle) {
    const Quaternion a = yaw(0.2);
    const Quaternion b = yaw(1.2);
    expectQuatNear(a, Quaternion::slerpByAngle(a, b, 0.0, 0.05), 0);
    expectQuatNear(a, Quaternion::slerpByAngle(a, b, -1.0, 0.05), 0);
    expectQuatNear(b, Quaternion::slerpByAngle(a, b, 1.5, 0.05), 0);
    expectQuatNear(b, Quaternion::slerpByAngle(a, b, 1.0, 0.05), 1e-15);
    // Bounded turn: exactly the maximum angle toward the target.
    expectQuatNear(yaw(0.5), Quaternion::slerpByAngle(a, b, 0.3, 0.05), 1e-14);
    // Toward the negated target the turn is the same.
    expectSameRotation(yaw(0.5), Quaternion::slerpByAngle(a, b * -1.0, 0.3, 0.05), 1e-14);
    // Identical inputs: nothing to turn, the target comes back.
    expectQuatNear(b, Quaternion::slerpByAngle(b, b, 0.1, 0.05), 0);
    // A dot above 1 (not quite unit inputs) gives the target.
    const Quaternion big(0, 0, 0, 1.0000001);
    expectQuatNear(big, Quaternion::slerpByAngle(Quaternion(), big, 0.1, 0.05), 0);
}

TEST(QuaternionTest, SubtractRotationAround) {
    // A pure turn about the axis leaves nothing.
    Quaternion y1 = yaw(0.7);
    expectQuatNear(Quaternion(), y1.subtractRotationAround(0, 1, 0), 1e-15);
    // A turn about a perpendicular axis is kept.
    Quaternion p = axisAngle(1, 0, 0, 0.4);
    expectQuatNear(axisAngle(1, 0, 0, 0.4), p.subtractRotationAround(0, 1, 0), 1e-15);
    // Rotation vector 0.5 * (0.6, 0.8, 0) loses its y part: 0.3 about x remains.
    Quaternion mixed = axisAngle(0.6, 0.8, 0, 0.5);
    expectQuatNear(axisAngle(1, 0, 0, 0.3), mixed.subtractRotationAround(0, 1, 0), 1e-15);
    // The quaternion itself is normalised in place first.
    Quaternion scaled = axisAngle(0, 0, 1, 0.6) * 2.0;
    const Quaternion r = scaled.subtractRotationAround(1, 0, 0);
    expectQuatNear(axisAngle(0, 0, 1, 0.6), scaled, 1e-15);
    expectQuatNear(axisAngle(0, 0, 1, 0.6), r, 1e-15);
    Quaternion twice(0, 0, 0, 2);
    expectQuatNear(Quaternion(), twice.subtractRotationAround(0, 0, 1), 0);
    expectQuatNear(Quaternion(), twice, 0);
}
