#include "chart/elements/AirportDistance.h"

#include <algorithm>
#include <cmath>

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "util/mathUtils.h"

namespace {

// Metres from the local origin to the segment a-b (x east, z north).
double distanceToSegment(const irr::core::vector3d<double>& a, const irr::core::vector3d<double>& b) {
    const double dx = b.X - a.X, dz = b.Z - a.Z;
    const double lengthSquared = dx * dx + dz * dz;
    double t = 0;
    // A runway whose thresholds coincide is a point.
    if (lengthSquared > 0) t = std::clamp(-(a.X * dx + a.Z * dz) / lengthSquared, 0.0, 1.0);
    return std::hypot(a.X + t * dx, a.Z + t * dz);
}

}  // namespace

double distanceToAirport(const AirportElement& airport, const ChartPosition& place) {
    double best = calcDistance2(place, airport.position);
    // The runways lie within a few kilometres of the reference point: a local
    // frame around the place measures them well enough.
    constexpr double kFrameHalfSize = 20000.0;
    for (const Runway& runway : airport.runways) {
        ChartPosition end0, end1;
        selectAndCorrectThresholdPositions(&airport, &runway, end0, end1);
        const auto a = ChartPosition2Vector3df64(place, end0, 0.0, kFrameHalfSize);
        const auto b = ChartPosition2Vector3df64(place, end1, 0.0, kFrameHalfSize);
        const double d = distanceToSegment(a, b);
        if (std::isfinite(d)) best = std::min(best, d);
    }
    return best;
}
