#include "chart/elements/RunwayThresholds.h"

#include <cmath>

#include "chart/elements/AirportElement.h"
#include "chart/elements/Runway.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {

constexpr double kLocalHalfSize = 10000.0;

// The position moved `distance` metres along `bearing` (degrees) in its own local frame.
ChartPosition moveAlong(const ChartPosition& from, double distance, double bearing) {
    // pi / 180 to double precision, as the thresholds have always been placed.
    const double b = bearing * kExactRadiansPerDegree;
    return Vector3df642ChartPosition(from, {distance * std::sin(b), 0.0, distance * std::cos(b)});
}

bool hasStoredEnd(const Runway* runway) { return runway->hasThreshold0 || runway->hasThreshold1; }

}  // namespace

bool selectRunwayDirection(const Runway* runway, bool end0, double& direction) {
    if (runway->hasThreshold0 && runway->hasThreshold1) {
        direction = end0 ? calcBearing2(runway->threshold0, runway->threshold1)
                         : calcBearing2(runway->threshold1, runway->threshold0);
        return true;
    }
    direction = end0 ? runway->direction : Angle0to360(runway->direction + 180.0);
    return false;
}

bool selectThreshholdElevation(const AirportElement* airport, const Runway* runway, bool end0, int& elevation) {
    const bool known = end0 ? runway->hasElevation0 : runway->hasElevation1;
    elevation = known ? (end0 ? runway->elevation0 : runway->elevation1) : airport->elevation;
    return known;
}

bool selectThreshholdPosition(const AirportElement* airport, const Runway* runway, bool end0,
                              ChartPosition& position) {
    const double length =
        runway->length <= 0 ? 600.0 : std::max(10.0, runway->length * kMetresPerFoot);
    const double back = Angle0to360(runway->direction + 180.0);
    if (end0) {
        if (runway->hasThreshold0) {
            position = runway->threshold0;
            return true;
        }
        position = runway->hasThreshold1 ? moveAlong(runway->threshold1, length, back)
                                         : moveAlong(airport->position, length / 2, back);
        return false;
    }
    if (runway->hasThreshold1) {
        position = runway->threshold1;
        return true;
    }
    position = runway->hasThreshold0 ? moveAlong(runway->threshold0, -length, back)
                                     : moveAlong(airport->position, -length / 2, back);
    return false;
}

void correctThreshholdPosition(const Runway* runway, irr::core::vector3d<double>& threshold0,
                               irr::core::vector3d<double>& threshold1) {
    if (hasStoredEnd(runway) || runway->name0.empty()) return;
    const char side = runway->name0.back();
    if (side != 'L' && side != 'R') return;

    const double dx = threshold1.X - threshold0.X;
    const double dz = threshold1.Z - threshold0.Z;
    const double horizontal = std::sqrt(dx * dx + dz * dz);
    if (horizontal == 0.0) return;  // no direction, no side
    double offset = 36.576;         // 120 ft for a width below 0
    if (runway->width >= 0) offset = std::min(4.0 * runway->width * kMetresPerFoot, 91.44);
    const double sign = side == 'R' ? 1.0 : -1.0;
    const double shiftX = sign * offset * dz / horizontal;
    const double shiftZ = sign * offset * -dx / horizontal;
    threshold0.X += shiftX;
    threshold0.Z += shiftZ;
    threshold1.X += shiftX;
    threshold1.Z += shiftZ;
}

void selectAndCorrectThresholdPositions(const AirportElement* airport, const Runway* runway,
                                        ChartPosition& position0, ChartPosition& position1) {
    selectThreshholdPosition(airport, runway, true, position0);
    selectThreshholdPosition(airport, runway, false, position1);
    if (hasStoredEnd(runway) || runway->name0.empty()) return;
    irr::core::vector3d<double> local0 = ChartPosition2Vector3df64(airport->position, position0, 0.0, kLocalHalfSize);
    irr::core::vector3d<double> local1 = ChartPosition2Vector3df64(airport->position, position1, 0.0, kLocalHalfSize);
    correctThreshholdPosition(runway, local0, local1);
    position0 = Vector3df642ChartPosition(airport->position, local0);
    position1 = Vector3df642ChartPosition(airport->position, local1);
}

std::string dir2Label(float direction) {
    // NaN and infinities have no designator; they read as north.
    double d = std::isfinite(direction) ? Angle0to360(direction) : 0.0;
    const int n = static_cast<int>(std::floor(d / 10.0 + 0.5));
    if (n == 0) return "36";
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

std::string RunwayDir(int direction) {
    const std::string text = std::to_string(static_cast<int>(direction / 10.0f + 0.5f));
    return text.size() == 1 ? "0" + text : text;
}

std::string runwayDesignator(const Runway& runway, bool end0) {
    const std::string& stored = end0 ? runway.name0 : runway.name1;
    if (!stored.empty()) return stored;
    return dir2Label(static_cast<float>(end0 ? runway.direction : Angle0to360(runway.direction + 180.0)));
}

void checkPosLengthAccuracy(Runway& runway) {
    if (!runway.hasThreshold0 || !runway.hasThreshold1 || runway.length <= 0) return;
    const double lengthMetres = runway.length * kMetresPerFoot;
    const double difference = std::fabs(calcDistance2(runway.threshold0, runway.threshold1) - lengthMetres);
    if (difference >= lengthMetres / 2 || difference >= 1000.0) runway.accuracy = 1;
}
