#include "sensors/manager/TrafficWarning.h"

#include <cmath>
#include <cstdlib>

#include "sensors/Traffic_Data.h"
#include "util/airData.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/units.h"
#include "util/utf8.h"

namespace {

constexpr int kNoClass = -1;
const wchar_t* const kClassLabels[3] = {L"<2.0NM", L"<1.0NM", L"<0.5NM"};

struct Tally {
    bool allHavePosition = true;
    bool allHaveAltitude = true;
    int count = 0;
    double smallestAltitudeDifference = 999999.0;
};

// Class 2 closest; kNoClass from 2 NM on.
int classOfDistance(double metres) {
    const double nm = metres / kMetresPerNM;
    if (nm < 0.5) return 2;
    if (nm < 1.0) return 1;
    if (nm < 2.0) return 0;
    return kNoClass;
}

// A target without position reports only how close it is: its range class
// stands for a class of the warning and an assumed distance.
struct CapabilityRange {
    int capabilityIndex;
    int cls;
    double distance;
};
constexpr CapabilityRange kCapabilityRanges[] = {{10, 2, 463.0}, {9, 1, 926.0}, {8, 0, 2778.0}};
constexpr CapabilityRange kNoCapabilityRange = {0, kNoClass, 999999.9999999999};

const CapabilityRange& capabilityRange(int capabilityIndex) {
    for (const CapabilityRange& r : kCapabilityRanges)
        if (r.capabilityIndex == capabilityIndex) return r;
    return kNoCapabilityRange;
}

bool isOwnAircraft(const TrafficWarning::Input& in, const TrafficElement& target, const std::string& ownCallsign) {
    if (!in.ownAircraftKnown) return false;
    if (in.ownIcaoAddress > 0 && target.icaoAddress == static_cast<uint32_t>(in.ownIcaoAddress)) return true;
    return !ownCallsign.empty() && convertStringToUpper(stripSpaces(target.name)) == ownCallsign;
}

// Halves away from zero.
long roundHalfAway(double v) { return std::lround(v); }

} // namespace

double TrafficWarning::rangeOf(const TrafficElement& target, const ChartPosition& ownPosition) {
    if (!target.hasPosition()) return capabilityRange(target.capabilityIndex).distance;
    return calcDistance2(ownPosition, ChartPosition{target.longitude, target.latitude});
}

bool TrafficWarning::evaluate(const Input& in, std::wstring& text, int& colourClass) {
    if (!in.traffic) return false;
    const std::string ownCallsign = convertStringToUpper(stripSpaces(in.ownCallsign));
    // A hair wider, so that a target right at the edge counts despite rounding in the conversion.
    const double band = std::fabs(in.warningAltitudeFeet * kMetresPerFoot) + 1e-6;

    Tally tallies[3];
    double nearestDistance = 1000000.0;
    const TrafficElement* nearest = nullptr;
    bool found = false;

    for (const auto& entry : in.traffic->traffic) {
        const TrafficElement* target = entry.second.get();
        if (!target || isOwnAircraft(in, *target, ownCallsign)) continue;

        const bool hasPosition = target->hasPosition();
        const double distance = rangeOf(*target, in.ownPosition);
        const int cls = hasPosition ? classOfDistance(distance) : capabilityRange(target->capabilityIndex).cls;

        // A difference needs both altitudes: the own one unknown, a target is
        // counted like one that reports none.
        const bool hasAltitude = target->altitude != TrafficElement::invalidInt && in.ownAltitude;
        double difference = 0.0;
        if (hasAltitude) {
            const double altitude =
                convertPressureAltitude2MSL(target->altitude * kMetresPerFoot, in.seaLevelPressure);
            difference = altitude - *in.ownAltitude;
            if (std::fabs(difference) > band) continue;
        }

        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = target;
        }
        if (cls == kNoClass) continue;
        Tally& t = tallies[cls];
        if (hasAltitude && std::fabs(t.smallestAltitudeDifference) > std::fabs(difference))
            t.smallestAltitudeDifference = difference;
        t.allHavePosition = t.allHavePosition && hasPosition;
        t.allHaveAltitude = t.allHaveAltitude && hasAltitude;
        ++t.count;
        found = true;
    }
    if (!found) return false;

    text = L"TRAFFIC WARNING:\n";
    for (int cls = 2; cls >= 0; --cls) {
        const Tally& t = tallies[cls];
        if (t.count <= 0) continue;
        text += kClassLabels[cls];
        if (t.allHaveAltitude) {
            const long shown = roundHalfAway(t.smallestAltitudeDifference * in.altitudeUnitFactor / 10.0) * 10;
            text += shown < 0 ? L" " : L" +";
            text += std::to_wstring(shown) + in.altitudeUnitLabel + L" ";
        }
        text += t.allHavePosition ? L" ADS-B " : L" Mode-S/C ";
        text += std::to_wstring(t.count) + L"x\n";
    }
    if (nearest) {
        text += L"Closest:";
        const std::string name = stripSpaces(nearest->name);
        if (!name.empty()) text += L" Callsign: " + convertUtf8ToWString(name);
        if (in.headingKnown && nearest->hasPosition()) {
            const double bearing =
                calcBearing2(in.ownPosition, ChartPosition{nearest->longitude, nearest->latitude});
            long clock = roundHalfAway(Angle0to360(bearing - in.heading) / 30.0);
            if (clock == 0) clock = 12;
            text += L" (" + std::to_wstring(clock) + L" o'clock)";
        }
    }
    colourClass = tallies[2].count > 0 ? 3 : tallies[1].count > 0 ? 2 : 1;
    return true;
}
