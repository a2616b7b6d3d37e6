// The unit factors of the flight plan: its course lists and targets are in
// metres, what it shows and sends in feet, nautical miles and knots.
#pragma once

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerNM = 1852.0;
// Metres per second of one knot, as the turn arcs of the steer search take it.
constexpr double kMetresPerSecondPerKnot = 0.514444444;
