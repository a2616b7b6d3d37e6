#include "chart/store/IArea.h"

#include <cmath>

bool IArea::isInside(const ChartPosition& position) const {
    constexpr double kTolerance = 1e-4;
    const double lat = position.latitude;
    if (!(lat >= south - kTolerance && lat <= north + kTolerance)) return false;
    const double lon = std::fmod(position.longitude, 360.0);
    for (double shift : {-360.0, 0.0, 360.0}) {
        const double l = lon + shift;
        if (l >= west - kTolerance && l <= east + kTolerance) return true;
    }
    return false;
}
