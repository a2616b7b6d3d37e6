#include "util/Quaternion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Angles at or below this count as no turn at all.
const double TINY_ANGLE = 2 * DBL_MIN;

// Below this 1 + trace (within about 0.01 degrees of a half turn) the trace form of the
// matrix-to-quaternion conversion is dominated by rounding noise.
const double TRACE_PIVOT_MIN = 1e-8;

} // namespace

Quaternion::Quaternion() : x(0), y(0), z(0), w(1) {}

Quaternion::Quaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

Quaternion::Quaternion(const Matrix3x3& M) {
    const double* m = M.m;
    const double t = m[0] + m[4] + m[8] + 1; // 4 w^2
    // The trace form divides by 4w: near a half turn w is lost in rounding noise and the
    // result would be garbage, so pivot on the largest diagonal element there instead.
    if (t > TRACE_PIVOT_MIN) {
        const double s = 2 * std::sqrt(t);
        w = s / 4;
        x = (m[7] - m[5]) / s;
        y = (m[2] - m[6]) / s;
        z = (m[3] - m[1]) / s;
    } else if (m[0] > m[4] && m[0] > m[8]) {
        const double s = 2 * std::sqrt(1 + m[0] - m[4] - m[8]);
        x = s / 4;
        y = (m[1] + m[3]) / s;
        z = (m[2] + m[6]) / s;
        w = (m[7] - m[5]) / s;
    } else if (m[4] > m[8]) {
        const double s = 2 * std::sqrt(1 + m[4] - m[0] - m[8]);
        y = s / 4;
        x = (m[1] + m[3]) / s;
        z = (m[5] + m[7]) / s;
        w = (m[2] - m[6]) / s;
    } else {
        const double s = 2 * std::sqrt(1 + m[8] - m[0] - m[4]);
        z = s / 4;
        x = (m[2] + m[6]) / s;
        y = (m[5] + m[7]) / s;
        w = (m[3] - m[1]) / s;
    }
    normalize();
}

void Quaternion::fromAngleAxis(double ax, double ay, double az, double angle) {
    const double s = std::sin(angle / 2);
    x = ax * s;
    y = ay * s;
    z = az * s;
    w = std::cos(angle / 2);
}

void Quaternion::toAngleAxis(double& ax, double& ay, double& az, double& angle) const {
    const double n = std::sqrt(x * x + y * y + z * z);
    if (n < 1e-9 || w > 1 || w < -1) {
        ax = 0;
        ay = 1;
        az = 0;
        angle = 0;
        return;
    }
    angle = 2 * std::acos(w);
    ax = x / n;
    ay = y / n;
    az = z / n;
}

Quaternion& Quaternion::normalize() {
    const double n2 = x * x + y * y + z * z + w * w;
    if (n2 == 1) {
        return *this;
    }
    const double n = std::sqrt(n2);
    x /= n;
    y /= n;
    z /= n;
    w /= n;
    return *this;
}

Quaternion Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, double t) {
    return q1 * (1 - t) + q2 * t;
}

Matrix3x3 Quaternion::toMatrix() const {
    return Matrix3x3(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w,
                     2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w,
                     2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y);
}

double Quaternion::dotProduct(const Quaternion& o) const {
    return x * o.x + y * o.y + z * o.z + w * o.w;
}

Quaternion Quaternion::slerp(Quaternion q1, const Quaternion& q2, double t, double threshold) {
    double k = q1.dotProduct(q2);
    if (k < 0) {
        // q and -q are the same rotation: take the shorter arc.
        q1 = q1 * -1.0;
        k = -k;
    }
    Quaternion result;
    // k < 1 keeps sin(theta) away from 0 even for a threshold of 0.
    if (k <= 1 - threshold && k < 1) {
        const double theta = std::acos(std::max(-1.0, std::min(1.0, k)));
        const double sinTheta = std::sin(theta);
        result = q1 * (std::sin((1 - t) * theta) / sinTheta) + q2 * (std::sin(t * theta) / sinTheta);
    } else {
        result = lerp(q1, q2, t);
    }
    return result.normalize();
}

Quaternion Quaternion::slerpByAngle(const Quaternion& q1, const Quaternion& q2, double maxAngle,
                                    double threshold) {
    if (maxAngle <= TINY_ANGLE) {
        return q1;
    }
    const double d = std::fabs(q1.dotProduct(q2));
    if (d > 1) {
        return q2;
    }
    const double fullAngle = 2 * std::acos(d);
    if (maxAngle >= fullAngle || fullAngle <= TINY_ANGLE) {
        return q2;
    }
    return slerp(q1, q2, maxAngle / fullAngle, threshold);
}

Quaternion Quaternion::getInverse() const {
    return Quaternion(-x, -y, -z, w);
}

double Quaternion::angleWith(const Quaternion& other) const {
    return 2 * std::acos(std::min(std::fabs(dotProduct(other)), 1.0));
}

Quaternion Quaternion::subtractRotationAround(double ax, double ay, double az) {
    normalize();
    // Rotation vector: axis times angle.
    double rx, ry, rz, angle;
    toAngleAxis(rx, ry, rz, angle);
    rx *= angle;
    ry *= angle;
    rz *= angle;
    const double along = rx * ax + ry * ay + rz * az;
    rx -= ax * along;
    ry -= ay * along;
    rz -= az * along;
    const double v = std::sqrt(rx * rx + ry * ry + rz * rz);
    if (v < 1e-9) {
        return Quaternion();
    }
    const double s = std::sin(v / 2) / v;
    return Quaternion(rx * s, ry * s, rz * s, std::cos(v / 2));
}

Quaternion Quaternion::operator+(const Quaternion& o) const {
    return Quaternion(x + o.x, y + o.y, z + o.z, w + o.w);
}

Quaternion Quaternion::operator*(double s) const {
    return Quaternion(x * s, y * s, z * s, w * s);
}
