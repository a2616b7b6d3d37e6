// What the installation calibration screen reads from gravity: the length of
// the smoothed acceleration in the device's own axes, its direction, and the
// pitch and roll of the device that this direction implies (degrees; a device
// lying with its y axis up gives 0 and 0). Pitch and roll are taken from it
// only when the device plainly rests: the length near one g, and the device
// not lying on its back, where roll has no meaning.
#pragma once

#include <string>

#include <vector3d.h>

struct InstallationGravity {
    // m/s²: below or above this the device is being moved, or the
    // acceleration record is missing or stale.
    static constexpr double kMinStrength = 8.0;
    static constexpr double kMaxStrength = 11.0;
    // Below this |direction.y| the device lies on its back or edge: no roll.
    static constexpr double kMinUpComponent = 1e-8;

    double strength = 0.0;
    irr::core::vector3d<double> direction;
    double pitch = 0.0;
    double roll = 0.0;

    // From the smoothed acceleration (device axes, m/s²).
    static InstallationGravity of(const irr::core::vector3d<double>& smoothed);

    // Whether pitch and roll may be taken from it.
    bool usable() const;
    // "Acc.: Pitch:<pitch>° Roll:<roll>°", one decimal each.
    std::wstring text() const;
    // The log line of a refused take (without its line end).
    std::string refusalLogLine() const;
};
