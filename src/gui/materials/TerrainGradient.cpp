#include "gui/materials/TerrainGradient.h"

#include <cmath>

namespace {

constexpr float kMinBand = 1000.0f;

// A value to stand in for one that is not a finite number: the first finite
// of the others, else sea level.
float finiteOr(float v, float a, float b) {
    if (std::isfinite(v)) return v;
    if (std::isfinite(a)) return a;
    if (std::isfinite(b)) return b;
    return 0.0f;
}

}  // namespace

void correctHeightLimitsForTerrainGradient(float& minH, float& avgH, float& maxH) {
    const float mn = finiteOr(minH, avgH, maxH);
    const float avg = finiteOr(avgH, mn, maxH);
    const float mx = finiteOr(maxH, avg, mn);
    minH = mn;
    avgH = avg;
    maxH = mx;
    if (std::fabs(minH - avgH) < 0.1f && std::fabs(maxH - avgH) < 0.1f) {
        maxH = minH + kMinBand;
        avgH = minH + 1.0f;
        return;
    }
    const float width = maxH - minH;
    if (width >= kMinBand) return;
    const float pivot = (minH + avgH) / 2.0f;
    if (std::fabs(width) < 0.001f) {
        // No width to stretch (the average lies apart from both ends): centre the band.
        minH = pivot - kMinBand / 2.0f;
        maxH = pivot + kMinBand / 2.0f;
        return;
    }
    const float factor = kMinBand / width;
    minH = pivot - (pivot - minH) * factor;
    maxH = pivot + (maxH - pivot) * factor;
}
