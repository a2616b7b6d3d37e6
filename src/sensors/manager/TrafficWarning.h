// The traffic warning of one pass: nearby targets sorted into three distance
// classes, each with its count, the smallest altitude difference and whether
// they report positions, and the closest target with its call sign and clock
// position. A pure function of its inputs.
#pragma once

#include <optional>
#include <string>

#include "util/ChartPosition.h"
#include "util/airData.h"

class Traffic_Data;
class TrafficElement;

class TrafficWarning {
public:
    struct Input {
        const Traffic_Data* traffic = nullptr;
        ChartPosition ownPosition;
        bool headingKnown = false;
        double heading = 0.0;  // degrees true
        // The current aircraft profile, when one is chosen: its ICAO address
        // (not set when 0 or less) and call sign (not set when blank).
        bool ownAircraftKnown = false;
        int ownIcaoAddress = 0;
        std::string ownCallsign;
        // Metres above mean sea level; without it no target is left out for
        // its altitude and no altitude difference is shown.
        std::optional<double> ownAltitude = 0.0;
        double seaLevelPressure = kStandardPressure;  // hPa, for the targets' pressure altitudes
        int warningAltitudeFeet = 10000;    // vertical band; the sign is ignored
        double altitudeUnitFactor = 1.0;    // metres to the pilot's altitude unit
        std::wstring altitudeUnitLabel = L"m";
    };

    // True when a target qualifies; then text and colour (1 grey, 2 yellow, 3 red) are set.
    static bool evaluate(const Input& input, std::wstring& text, int& colourClass);

    // Metres from the own position to the target as the warning takes it: the
    // great-circle distance, or for a target without position the distance
    // its range class stands for (very far when it has none).
    static double rangeOf(const TrafficElement& target, const ChartPosition& ownPosition);
};
