#include "fusion/estimators/GpsAccAlignment.h"

#include <cmath>

#include "util/angles.h"
#include "util/mathUtils.h"

using Vec = irr::core::vector3d<double>;

namespace {
// Below this vertical part (of the unit reading, or of the level-frame
// vector in m/s²) the vectors are taken as lying flat.
constexpr double kFlat = 0.02;
} // namespace

bool alignAccelerations(const Vec& a, const Vec& b, double trackDeg, Matrix3x3& out) {
    const Vec v = Vec(-b).normalize();
    if (std::fabs(v.Y) < kFlat || std::fabs(a.Y) < kFlat) return false;
    const Matrix3x3 device(v, Vec(0.0, -v.Z / v.Y, 1.0).normalize());
    const double psi = trackDeg / kDegreesPerRadian;
    const double s = std::sin(psi), c = std::cos(psi);
    const Matrix3x3 level(Vec(a).normalize(), Vec(s, (-s * a.X - c * a.Z) / a.Y, c).normalize());
    out = level * device.getTranspose();
    return true;
}

double middleTrack(double newerDeg, double olderDeg) { return olderDeg + 0.5 * AngleDiff(newerDeg, olderDeg); }

Vec gpsAxisReliability(GPS_Filter::FilterResult result) {
    return gpsResultUsable(result) ? Vec(1.0, 1.0, 1.0) : Vec(0.1, 0.0, 0.0);
}

void setGpsAccWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel, bool accReceived) {
    if (!levels) return;
    levels[ISensorData::HEADING] = gpsLevel;
    levels[ISensorData::ACCELERATION] = accReceived ? ISensor::GOOD : ISensor::WRONG;
    levels[ISensorData::ATTITUDE] = accReceived && gpsLevel == ISensor::GOOD ? ISensor::GOOD : ISensor::MAYBE_WRONG;
}
