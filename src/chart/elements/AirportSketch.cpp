#include "chart/elements/AirportSketch.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstdint>

#include "chart/elements/AirportElement.h"
#include "chart/elements/Runway.h"
#include "chart/elements/RunwayThresholds.h"
#include "util/mathUtils.h"

namespace {

// Lengths compare as unsigned: no length (0) is short, a negative one is long.
bool isLong(const Runway& runway) { return static_cast<uint32_t>(runway.length) > 150u; }

bool hasStoredEnd(const Runway& runway) { return runway.hasThreshold0 || runway.hasThreshold1; }

// Thresholds come from untrusted records: clamp before narrowing (a double
// beyond the float range has no defined float value); NaN passes as NaN.
float toFloat(double v) { return std::isnan(v) ? static_cast<float>(v) : static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX)); }

double horizontal(const irr::core::vector3d<double>& v) { return std::sqrt(v.X * v.X + v.Z * v.Z); }

}  // namespace

RunwaySketch::RunwaySketch(const AirportElement* airport, const Runway* runway) : runway(runway) {
    int elevation0 = 0, elevation1 = 0;
    selectThreshholdElevation(airport, runway, true, elevation0);
    selectThreshholdElevation(airport, runway, false, elevation1);
    ChartPosition position0, position1;
    selectThreshholdPosition(airport, runway, true, position0);
    selectThreshholdPosition(airport, runway, false, position1);
    localThreshold0 = ChartPosition2Vector3df64(airport->position, position0, elevation0, 10000.0);
    localThreshold1 = ChartPosition2Vector3df64(airport->position, position1, elevation1, 10000.0);
    correctThreshholdPosition(runway, localThreshold0, localThreshold1);
}

AirportSketch::AirportSketch(const AirportElement* airport) : eastPoint(airport->position), airport(airport) {
    const std::vector<Runway>& runways = airport->runways;
    if (runways.empty()) return;
    const bool allWater =
        std::all_of(runways.begin(), runways.end(), [](const Runway& r) { return r.surface == Runway::WATER; });
    const bool waterAllowed = allWater || runways.size() <= 2;
    for (const Runway& runway : runways) {
        const bool drawn = runway.surface != Runway::WATER ? isLong(runway) || hasStoredEnd(runway)
                                                            : hasStoredEnd(runway) || (waterAllowed && isLong(runway));
        if (drawn) addRunwaySketch(RunwaySketch(airport, &runway));
    }
}

void AirportSketch::addRunwaySketch(const RunwaySketch& sketch) {
    runwaySketches.push_back(sketch);
    const auto& a = sketch.localThreshold0;
    const auto& b = sketch.localThreshold1;
    bbMinX = std::min({bbMinX, toFloat(a.X), toFloat(b.X)});
    bbMaxX = std::max({bbMaxX, toFloat(a.X), toFloat(b.X)});
    bbMinZ = std::min({bbMinZ, toFloat(a.Z), toFloat(b.Z)});
    bbMaxZ = std::max({bbMaxZ, toFloat(a.Z), toFloat(b.Z)});
    const double radius = std::max(horizontal(a), horizontal(b));
    if (radius > bcRadius) {
        bcRadius = toFloat(radius);
        eastPoint = Vector3df642ChartPosition(airport->position, {static_cast<double>(bcRadius), 0.0, 0.0});
    }
}

float AirportSketch::calculatePositionFactor(const irr::core::rect<int>& rectangle) const {
    if (runwaySketches.empty()) return 1.0f;
    const int w = static_cast<int>(0.7 * rectangle.getWidth());
    const int h = static_cast<int>(0.7 * rectangle.getHeight());
    const float halfW = static_cast<float>(w / 2);
    const float halfH = static_cast<float>(h / 2);
    float factor = 1.0f;
    if (bbMinX < -1) factor = std::min(factor, -halfW / bbMinX);
    if (bbMaxX > 1) factor = std::min(factor, halfW / bbMaxX);
    if (bbMinZ < -1) factor = std::min(factor, -halfH / bbMinZ);
    if (bbMaxZ > 1) factor = std::min(factor, halfH / bbMaxZ);
    return factor;
}

ChartPosition AirportSketch::getOrigin() const { return airport->position; }
