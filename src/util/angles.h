// Degrees and radians: the program's one definition of the conversion factors.
#pragma once

// Degrees per radian as the program converts: 180/pi rounded low by about
// 1.3e-10 of itself. The sensor records, the drawing code, the geodesy and
// their tests are defined with this value, so it stays as it is.
constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr double kRadiansPerDegree = 1.0 / kDegreesPerRadian; // 0.017453292522222223

// The exact conversion (pi to double precision), for the few results defined
// with it: the world magnetic model, whose published test values assume it,
// and the airspeed dial.
constexpr double kExactRadiansPerDegree = 3.14159265358979323846 / 180.0; // 0.017453292519943295
constexpr double kExactDegreesPerRadian = 180.0 / 3.14159265358979323846; // 57.29577951308232
