#pragma once

#include "util/matrix.h"

// Rotation quaternion (x, y, z, w), w the scalar part. A rotation by angle a about the
// unit axis n is (n * sin(a/2), cos(a/2)). Angles in radians.
class Quaternion {
public:
    double x, y, z, w;

    // Identity (0, 0, 0, 1).
    Quaternion();
    Quaternion(double x, double y, double z, double w);
    // From a rotation matrix; the result is normalised.
    Quaternion(const Matrix3x3& M);

    // The axis is not normalised here; callers pass a unit axis.
    void fromAngleAxis(double ax, double ay, double az, double angle);
    // Unit axis and angle 2*acos(w); axis (0, 1, 0) and angle 0 for a (near) identity
    // or a non-unit w.
    void toAngleAxis(double& ax, double& ay, double& az, double& angle) const;

    // Divides by the norm unless the squared norm is exactly 1. The zero quaternion
    // gives non-numbers.
    Quaternion& normalize();

    // Component-wise blend, not normalised.
    static Quaternion lerp(const Quaternion& q1, const Quaternion& q2, double t);
    // Rotation matrix of a unit quaternion.
    Matrix3x3 toMatrix() const;
    double dotProduct(const Quaternion& other) const;

    // Spherical interpolation along the shorter arc, t = 0 gives q1, t = 1 gives q2.
    // Above the cosine 1 - threshold it blends linearly; threshold must be > 0 (use 0.05).
    static Quaternion slerp(Quaternion q1, const Quaternion& q2, double t, double threshold);
    // Turns q1 toward q2 by at most maxAngle radians.
    static Quaternion slerpByAngle(const Quaternion& q1, const Quaternion& q2, double maxAngle,
                                   double threshold);

    // Inverse of a unit quaternion.
    Quaternion getInverse() const;
    // Rotation angle between the two, in [0, pi].
    double angleWith(const Quaternion& other) const;
    // This rotation without its component about the unit axis (ax, ay, az). Normalises
    // this quaternion in place first.
    Quaternion subtractRotationAround(double ax, double ay, double az);

    Quaternion operator+(const Quaternion& other) const;
    Quaternion operator*(double s) const;
};
