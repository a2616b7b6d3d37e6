#include "panels/menu/FlightPlanEstimates.h"

#include "util/StringHelpers.h"

#include <cmath>
#include <cstdio>

std::wstring flightPlanTimeOf(double hours) {
    const double rounded = std::round(hours * 3600.0);
    // Negative, not a number, or a week and more: no time a pilot can use.
    if (!(rounded >= 0.0 && rounded <= 604799.0)) return L"";
    const long seconds = static_cast<long>(rounded);
    const long minutes = seconds / 60 + (seconds % 60 > 30 ? 1 : 0);
    wchar_t text[32];
    std::swprintf(text, 32, L" %02ld:%02ldh", minutes / 60, minutes % 60);
    return text;
}

FlightPlanTexts flightPlanTexts(double distance, const std::wstring& distanceLabel, double speed,
                                const std::wstring& speedLabel, double fuelFlow) {
    FlightPlanTexts texts;
    texts.distance = L"Total distance [" + distanceLabel + L"]: " + roundToString<wchar_t>(distance, 1);
    if (speed > 1.0) {
        const double hours = distance / speed;
        texts.time = speedLabel + L": " + flightPlanTimeOf(hours);
        texts.fuel = L"/h: " + roundToString<wchar_t>(hours * fuelFlow, 1);
    } else {
        texts.time = speedLabel + L": n/A";
        texts.fuel = L"/h: n/A";
    }
    return texts;
}
