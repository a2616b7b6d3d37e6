#include "fusion/estimators/DeltaRotationWindow.h"

#include <cmath>

#include "fusion/AttitudeHelpers.h"
#include "util/angles.h"
#include "util/mathUtils.h"

using Vec = irr::core::vector3d<double>;

DeltaRotationWindow DeltaRotationWindow::endingAt(double end, DeltaRotationList& rotations) {
    return spanning(end - kLength, end, rotations);
}

DeltaRotationWindow DeltaRotationWindow::spanning(double start, double end, DeltaRotationList& rotations) {
    DeltaRotationWindow w;
    w.t1 = end;
    w.t0 = start;
    w.rotation = rotations.integrate(w.t0, w.t1, w.t0);
    w.turn = Quaternion(w.rotation);
    const Quaternion half = Quaternion::slerp(Quaternion(), w.turn, 0.5, 0.05);
    const Matrix3x3 h = half.toMatrix();
    const Vec forward(0.0, 0.0, 1.0);
    w.forwardAtStart = h.getTranspose() * forward;
    w.forwardAtEnd = h * forward;
    return w;
}

void DeltaRotationWindow::takeMeanAcceleration(AccelerationHistory& history, Vec& mean) const {
    if (!(t0 + 1e-8 < t1)) return;
    Vec m;
    if (history.meanOver(t0, t1, m)) mean = m;
}

Vec DeltaRotationWindow::flightPathAcceleration(double v0, double v1) const {
    const double span = t1 - t0;
    if (span == 0.0) return Vec(0.0, 0.0, 0.0);
    return (forwardAtEnd * v1 - forwardAtStart * v0) * (1.0 / span);
}

double DeltaRotationWindow::yawRate() const {
    const Vec f = rotation.getForwardVector();
    return 0.5 * std::atan2(f.X, f.Z) * kDegreesPerRadian;
}

double DeltaRotationWindow::turnAngle() const {
    double x, y, z, angle;
    turn.toAngleAxis(x, y, z, angle);
    return angle * kDegreesPerRadian;
}

Matrix3x3 attitudeOfGravity(const Vec& meanAcc, const Vec& pathAcc) {
    Vec g = meanAcc + pathAcc;
    const double length = g.getLength();
    if (length != 0.0) g *= 1.0 / length;
    return Acceleration2RotationMatrix(g);
}

// For a unit vector (sin track, 0, cos track) this is the matrix whose
// columns are up x w, up and w; atan2 needs no unit length and is defined
// for the zero vector, which the columns are not.
Matrix3x3 yawOfTrackVector(const Vec& w) { return createYawMatrix(std::atan2(w.X, w.Z)); }

double trackRateBetween(double fromTrack, double fromTime, double toTrack, double toTime, double previousRate) {
    const double span = toTime - fromTime;
    if (span == 0.0) return previousRate;
    return Angle180(toTrack - fromTrack) / span;
}

void writeDeltaRotationLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel, bool accReceived,
                              bool deltaReceived) {
    if (!levels) return;
    levels[ISensorData::HEADING] = gpsLevel;
    if (!accReceived) {
        levels[ISensorData::ACCELERATION] = ISensor::WRONG;
        levels[ISensorData::ATTITUDE] = ISensor::MAYBE_WRONG;
        return;
    }
    levels[ISensorData::ACCELERATION] = ISensor::GOOD;
    levels[ISensorData::ATTITUDE] = gpsLevel == ISensor::GOOD && deltaReceived ? ISensor::GOOD : ISensor::MAYBE_WRONG;
}
