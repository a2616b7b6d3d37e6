// The texts of an airspace: the long-tap title, the selection list label and
// its detail rows (vertical limits, then the extras of the current row).
#include "chart/render/AirspaceRenderer.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/RemarksExtension.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

#include <cmath>

namespace {

constexpr uint32_t kFeet = 1;

uint32_t altitudeUnit(const units::UnitConverter* converter) {
    return converter ? converter->defaultUnits[units::ALTITUDE] : kFeet;
}

// Feet in the altitude unit, rounded half away from zero.
long long inUnit(int feet, uint32_t unit) {
    return std::llround(feet * units::UnitConverter::lengthFactors[unit * 5 + kFeet]);
}

// One limit: a flight level in feet as "FL95"; else the value, `separator`
// and the reference word.
std::string limitText(int feet, int reference, uint32_t unit, const char* separator) {
    if (unit == kFeet && reference == AirspaceElement::FL) return "FL" + std::to_string(feet / 100);
    return std::to_string(inUnit(feet, unit)) + separator + AirspaceElement::getLabelForAltitudeReference(reference);
}

} // namespace

void AirspaceRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                                 units::UnitConverter* converter) {
    auto* airspace = static_cast<AirspaceElement*>(element);
    title = convertUtf8ToWString("Airspace " + airspace->airspaceClass + " " + airspace->createAltitudeLabel(converter));
    subtitle = convertUtf8ToWString(airspace->name);
}

std::string AirspaceRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter*) {
    auto* airspace = static_cast<AirspaceElement*>(element);
    if (airspace->airspaceClass == "RAS") return extractRASLocalType(airspace->name);
    if (airspace->airspaceClass == "TP") return "Traffic Pattern";
    return "Class " + airspace->airspaceClass;
}

std::string AirspaceRenderer::limitsText(const AirspaceElement& airspace, const units::UnitConverter* converter) {
    const uint32_t unit = altitudeUnit(converter);
    // A traffic pattern is its altitude.
    if (airspace.airspaceClass == "TP") {
        return std::to_string(inUnit(airspace.top, unit)) + " " +
               AirspaceElement::getLabelForAltitudeReference(airspace.topReference);
    }
    std::string lower = airspace.bottom == 0 || airspace.bottom == AirspaceElement::kUnlimited
                            ? "SFC"
                            : limitText(airspace.bottom, airspace.bottomReference, unit, "");
    std::string upper = airspace.top == AirspaceElement::kUnlimited
                            ? "UNL"
                            : limitText(airspace.top, airspace.topReference, unit, " ");
    return lower + " - " + upper;
}

std::vector<std::string> AirspaceRenderer::getSelectionListDetails(IChartElement* element,
                                                                   units::UnitConverter* converter, bool isCurrent) {
    auto* airspace = static_cast<AirspaceElement*>(element);
    std::vector<std::string> rows;
    if (isCurrent && !airspace->name.empty()) rows.push_back(airspace->name);
    rows.push_back(limitsText(*airspace, converter));
    if (!isCurrent) return rows;

    RemarksExtensionMap extension;
    parseRemarksExtension(airspace->remarks, nullptr, &extension);
    auto value = [&](const char* key) { return extensionValue(extension, key); };
    if (!value("t").empty()) rows.push_back("Code: " + value("t"));
    if (!value("m").empty()) rows.push_back("Monitor: " + value("m"));
    if (!value("fr").empty()) {
        if (!value("fn").empty()) rows.push_back(value("fn") + ": ");
        rows.push_back(value("fr"));
    }
    return rows;
}
