// Small helpers shared by the implementation files of the math module; not
// part of its interface.
#pragma once

#include <irrlicht/vector3d.h>

#include <algorithm>

namespace mathdetail {

inline double clampUnit(double v) { return std::min(1.0, std::max(-1.0, v)); }

// Unchanged when the length is exactly 0.
inline irr::core::vector3d<double> normalised(irr::core::vector3d<double> v) {
    const double len = v.getLength();
    if (len != 0.0) v /= len;
    return v;
}

inline irr::core::vector3d<double> toDouble(const irr::core::vector3d<float>& v) {
    return irr::core::vector3d<double>(v.X, v.Y, v.Z);
}

inline irr::core::vector3d<float> toFloat(const irr::core::vector3d<double>& v) {
    return irr::core::vector3d<float>(static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z));
}

} // namespace mathdetail
