// Placing chart elements around the own ship of a 3D view test.
#pragma once

#include "util/ChartPosition.h"
#include "util/mathUtils.h"

namespace rendertest {

// The nearest position due north of `from` whose calcDistance2 is at least
// `metres` (by well below a millimetre), so tests can stand on either side of
// a distance limit.
inline ChartPosition northAt(const ChartPosition& from, double metres) {
    double low = 0.0, high = 2.0 * metres / (60.0 * 1852.0) + 1e-6;
    for (int i = 0; i < 80; ++i) {
        const double mid = (low + high) / 2;
        (calcDistance2(from, {from.longitude, from.latitude + mid}) < metres ? low : high) = mid;
    }
    return {from.longitude, from.latitude + high};
}

} // namespace rendertest
