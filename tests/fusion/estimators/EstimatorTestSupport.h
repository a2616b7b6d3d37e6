// Small helpers of the estimator tests: attitudes as roll, pitch and heading,
// and a fresh array of warning levels.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "fusion/estimators/IRotationEstimation.h"
#include "util/Quaternion.h"
#include "util/angles.h"
#include "util/mathUtils.h"

namespace estimator_test {
using Vec = irr::core::vector3d<double>;

struct Euler {
    double roll, pitch, heading; // degrees: right wing down, nose up, clockwise from north
};
inline Euler eulerOf(const Matrix3x3& a) {
    const Vec forward = a.getForwardVector(), up = a.getUpVector(), right = a.getColumn(0);
    return {std::atan2(-right.Y, up.Y) * kDegreesPerRadian, std::asin(std::clamp(forward.Y, -1.0, 1.0)) * kDegreesPerRadian,
            Angle0to360(std::atan2(forward.X, forward.Z) * kDegreesPerRadian)};
}
inline double degreesBetween(const Matrix3x3& a, const Matrix3x3& b) {
    return Quaternion(a).angleWith(Quaternion(b)) * kDegreesPerRadian;
}
inline bool finite(const Matrix3x3& m) {
    return std::all_of(m.m, m.m + 9, [](double v) { return std::isfinite(v); });
}

using Levels = std::array<ISensor::WarningLevel, ISensorData::TYPE_COUNT>;
inline Levels levelsOf(ISensor::WarningLevel level) {
    Levels l;
    l.fill(level);
    return l;
}
// Attitude, heading and acceleration entries after setWarningLevels on a
// GOOD-filled array (the other entries must stay GOOD).
struct ThreeLevels {
    ISensor::WarningLevel attitude, heading, acceleration;
    bool othersUntouched;
};
inline ThreeLevels levelsAfter(IRotationEstimation& e, ISensor::WarningLevel gpsLevel,
                               ISensor::WarningLevel fill = ISensor::GOOD) {
    Levels l = levelsOf(fill);
    e.setWarningLevels(l.data(), gpsLevel);
    bool others = true;
    for (int i = 0; i < ISensorData::TYPE_COUNT; ++i)
        if (i != ISensorData::ATTITUDE && i != ISensorData::HEADING && i != ISensorData::ACCELERATION)
            others = others && l[static_cast<size_t>(i)] == fill;
    return {l[ISensorData::ATTITUDE], l[ISensorData::HEADING], l[ISensorData::ACCELERATION], others};
}
} // namespace estimator_test
