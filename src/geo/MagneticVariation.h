// The magnetic field of the World Magnetic Model as a transform of the local
// frame (x east, y up, z north): column 0 is magnetic east (horizontal),
// column 2 the unit field direction, column 1 completes the frame. With no
// declination and no inclination it is the identity.
#pragma once

#include "util/ChartPosition.h"
#include "util/matrix.h"

// At the position and height (metres above the WGS84 ellipsoid) for today's date.
Matrix3x3 createMagTransform(const ChartPosition& position, double height);
// The same for a date given as a decimal year (2026.5 is the middle of 2026).
Matrix3x3 createMagTransform(const ChartPosition& position, double height, double decimalYear);

// Declination in radians, east positive.
double calcMagneticVariation(const Matrix3x3& transform);
