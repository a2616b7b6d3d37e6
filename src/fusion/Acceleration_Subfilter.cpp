#include "fusion/Acceleration_Subfilter.h"

#include <cmath>

namespace {
constexpr double kG = 9.81;

irr::core::vector3d<double> directionWithGravity(const irr::core::vector3d<double>& a) {
    irr::core::vector3d<double> v(a.X, a.Y - kG, a.Z);
    const double length = v.getLength();
    return length != 0.0 ? v / length : v;
}
} // namespace

Acceleration_Subfilter::Acceleration_Subfilter(double maxAcceleration, double maxVerticalAcceleration)
    : maxAcceleration(maxAcceleration), maxVerticalAcceleration(maxVerticalAcceleration) {}

bool Acceleration_Subfilter::accept(double t, GPS_Data* fix) {
    if (fixes.full()) {
        const AcceptedFixes::Spans spans = fixes.spansAt(t);
        if (spans.degenerate()) {
            rating = GPS_Filter::BAD;
            return false;
        }
        const irr::core::vector3d<double> a = fixes.accelerationOf(spans, *fix);
        const bool ok = a.getLength() <= maxAcceleration && std::fabs(a.Y) < maxVerticalAcceleration;
        if (hasLastAcceleration && directionWithGravity(a).dotProduct(directionWithGravity(lastAcceleration)) <= -0.5) {
            rating = GPS_Filter::BAD;
            return false;
        }
        lastAcceleration = a;
        hasLastAcceleration = true;
        if (!ok) {
            rating = GPS_Filter::BAD;
            return false;
        }
    }
    fixes.shift(*fix, t);
    return true;
}
