#include "fusion/AttitudeHelpers.h"

#include <cmath>

#include "util/angles.h"
#include "util/mathUtils.h"

using Vec = irr::core::vector3d<double>;

Matrix3x3 Acceleration2RotationMatrix(const Vec& a) {
    if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(a.Z) || a.getLengthSQ() == 0.0) return Matrix3x3();
    const Vec up = -a;
    Vec forward;
    if (std::fabs(a.Y) >= 1e-8) {
        forward = Vec(0.0, -a.Z / a.Y, 1.0).normalize();
    } else {
        forward = Vec(0.0, 0.0, 1.0) - a * a.Z;
        // Along the z axis there is no forward in the y-z plane with positive z:
        // the limit of the usual case (a.y below 0) points along the y axis.
        if (forward.getLengthSQ() < 1e-18) {
            const Vec y(0.0, a.Z >= 0.0 ? 1.0 : -1.0, 0.0);
            forward = y - a * (a.dotProduct(y) / a.getLengthSQ());
        }
        if (forward.getLengthSQ() != 0.0) forward.normalize();
    }
    return Matrix3x3(up, forward).getTranspose();
}

double RotationAndMag2Heading(const Matrix3x3& r, const Vec& m) {
    const Vec w = r * m;
    return Angle0to360(180.0 - kDegreesPerRadian * std::atan2(w.X, w.Z));
}

Matrix3x3 installationMatrix(const irr::core::vector3d<double>& pitchYawRoll) {
    return createYawMatrix(pitchYawRoll.Y / kDegreesPerRadian) * createPitchMatrix(pitchYawRoll.X / kDegreesPerRadian) *
           createRollMatrix(pitchYawRoll.Z / kDegreesPerRadian);
}
