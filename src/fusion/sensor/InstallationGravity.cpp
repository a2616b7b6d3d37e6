#include "fusion/sensor/InstallationGravity.h"

#include <cmath>
#include <sstream>

#include "util/angles.h"
#include "util/mathUtils.h"

InstallationGravity InstallationGravity::of(const irr::core::vector3d<double>& smoothed) {
    InstallationGravity g;
    g.strength = smoothed.getLength();
    g.direction = g.strength > 0.0 ? smoothed / g.strength : smoothed;
    g.roll = Angle180(std::atan2(g.direction.X, g.direction.Y) * kDegreesPerRadian + 180.0);
    // Rounding can put a unit vector's component a hair beyond 1.
    const double forward = g.direction.Z > 1.0 ? 1.0 : (g.direction.Z < -1.0 ? -1.0 : g.direction.Z);
    g.pitch = Angle180(std::asin(forward) * kDegreesPerRadian);
    return g;
}

bool InstallationGravity::usable() const {
    return std::fabs(direction.Y) >= kMinUpComponent && strength >= kMinStrength && strength <= kMaxStrength;
}

std::wstring InstallationGravity::text() const {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(1);
    // No "-0.0" for a value that rounds to zero.
    auto shown = [](double v) { return std::fabs(v) < 0.05 ? 0.0 : v; };
    out << L"Acc.: Pitch:" << shown(pitch) << L"\u00b0 Roll:" << shown(roll) << L"\u00b0";
    return out.str();
}

std::string InstallationGravity::refusalLogLine() const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "ERROR: Automatic Roll/Pitch Offsets: gStrength: " << strength << " g: " << direction.X << ", "
        << direction.Y << ", " << direction.Z;
    return out.str();
}
