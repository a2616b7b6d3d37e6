#include "geo/Geoid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The grid bytes, built from data/egm96-15min.bin: 721 rows from 90N to 90S,
// 1440 columns from 0E eastwards, little-endian int16 centimetres.
extern const unsigned char egm96Grid[];
extern const std::size_t egm96GridSize;

namespace {

constexpr int kRows = 721;
constexpr int kColumns = 1440;
constexpr double kStep = 0.25;

double node(int row, int column) {
    if (egm96GridSize < std::size_t(kRows) * kColumns * 2) return 0.0;
    const std::size_t i = (std::size_t(row) * kColumns + std::size_t(column)) * 2;
    const int16_t cm = static_cast<int16_t>(egm96Grid[i] | (egm96Grid[i + 1] << 8));
    return cm / 100.0;
}

} // namespace

double getInterpolatedUndulation(double longitude, double latitude) {
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return 0.0;
    latitude = std::clamp(latitude, -90.0, 90.0);
    longitude = std::fmod(longitude, 360.0);
    if (longitude < 0.0) longitude += 360.0;

    const double y = (90.0 - latitude) / kStep;
    const double x = longitude / kStep;
    const int row = std::min(static_cast<int>(y), kRows - 2);
    const int column = std::min(static_cast<int>(x), kColumns - 1);
    const double fy = y - row;
    const double fx = x - column;
    const int nextColumn = (column + 1) % kColumns;
    const double top = node(row, column) * (1.0 - fx) + node(row, nextColumn) * fx;
    const double bottom = node(row + 1, column) * (1.0 - fx) + node(row + 1, nextColumn) * fx;
    return top * (1.0 - fy) + bottom * fy;
}

double calcWGS84EllipsoidFromMSL(double h, double longitude, double latitude) {
    return h + getInterpolatedUndulation(longitude, latitude);
}

double calcMSLFromWGS84Ellipsoid(double h, double longitude, double latitude) {
    return h - getInterpolatedUndulation(longitude, latitude);
}
