#include "fusion/SphereModel.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "fusion/FusionClock.h"

namespace {
using Vec = SphereModel::Vec;

constexpr double kSmallest = 1e-6; // squared length of a usable cross product or direction
// Directions closer than this (sine squared of their angle) count as parallel:
// their lines meet nowhere, or everywhere.
constexpr double kParallel = 1e-12;

// The point of the line (a, u) that is closest to the line (b, v); false for parallel lines.
bool closestPoint(const Vec& a, const Vec& u, const Vec& b, const Vec& v, Vec& point) {
    const double uu = u.dotProduct(u), vv = v.dotProduct(v), uv = u.dotProduct(v);
    const double denominator = uu * vv - uv * uv;
    if (!(denominator > kParallel * uu * vv)) return false;
    const Vec w = b - a;
    const double s = (w.dotProduct(u) * vv - w.dotProduct(v) * uv) / denominator;
    point = a + u * s;
    return std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
}

bool tiny(const Vec& v) { return !(v.getLengthSQ() >= kSmallest); }
} // namespace

bool SphereModel::fail(const char* line) {
    if (diagnostics.admit(std::cout, FusionClock::getMilliSecs())) std::cout << line << std::flush;
    return false;
}

bool SphereModel::calculateParameters(std::vector<Vec>* samples) {
    if (!samples || samples->size() < 4) return false;
    const Vec &p0 = (*samples)[0], &p1 = (*samples)[1], &p2 = (*samples)[2], &p3 = (*samples)[3];
    // The centre of the circle through three points: where the two lines in
    // their plane, perpendicular to two chords through their middles, meet.
    const Vec n0 = (p1 - p0).crossProduct(p2 - p0);
    const Vec d00 = (p2 - p1).crossProduct(n0), d01 = (p1 - p0).crossProduct(n0);
    const Vec n1 = (p2 - p1).crossProduct(p3 - p1);
    const Vec d10 = (p3 - p2).crossProduct(n1), d11 = (p2 - p1).crossProduct(n1);
    Vec m0, m1, centre;
    const bool circles = !tiny(n0) && !tiny(n1) && !tiny(d00) && !tiny(d01) && !tiny(d10) && !tiny(d11) &&
                         closestPoint((p1 + p2) / 2.0, d00, (p0 + p1) / 2.0, d01, m0) &&
                         closestPoint((p2 + p3) / 2.0, d10, (p1 + p2) / 2.0, d11, m1);
    char line[320];
    if (!circles) {
        std::snprintf(line, sizeof line,
                      "Too small values: m0: %f %f %f, m1: %f %f %f, n0: %f %f %f, n1: %f %f %f\n", m0.X, m0.Y,
                      m0.Z, m1.X, m1.Y, m1.Z, n0.X, n0.Y, n0.Z, n1.X, n1.Y, n1.Z);
        return fail(line);
    }
    // The centre lies on both circles' axes; on one plane the axes are parallel.
    if (!closestPoint(m1, n1, m0, n0, centre)) {
        std::snprintf(line, sizeof line, "No sphere through points on one plane: n0: %f %f %f, n1: %f %f %f\n",
                      n0.X, n0.Y, n0.Z, n1.X, n1.Y, n1.Z);
        return fail(line);
    }
    mCentre = centre;
    mRadius = (centre - p0).getLength();
    return true;
}

bool SphereModel::isInsideConsensusSet(const Vec& sample, const double& threshold) {
    return std::fabs((sample - mCentre).getLength() - mRadius) < threshold;
}
