// tan(theta / 2) from cos(theta) without trigonometry, for the polygon
// thinning that asks it for every vertex of every outline each frame.
#pragma once

#include <algorithm>
#include <cmath>

// For theta in [0, pi]: tan(theta / 2) = sqrt((1 - cos) / (1 + cos)). At a
// straight turn (cos = -1) the value is what the double tangent of pi / 2
// gives, so that a zero area times it still reads as removable (no NaN).
inline double halfAngleTangent(double cosTheta) {
    constexpr double kTangentOfHalfPi = 1.633123935319537e16; // std::tan(M_PI / 2)
    const double c = std::clamp(cosTheta, -1.0, 1.0);
    if (c <= -1.0) return kTangentOfHalfPi;
    return std::sqrt((1.0 - c) / (1.0 + c));
}
