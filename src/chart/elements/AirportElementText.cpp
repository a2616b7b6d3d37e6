// The airport's labels, search names, information text, frequency maps,
// comparison and merging.
#include <algorithm>

#include "chart/elements/AirportElement.h"
#include "chart/elements/ChartElementText.h"
#include "chart/elements/RemarksExtension.h"
#include "chart/elements/RunwayThresholds.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {

// The word separators of search names, as a table: names are split for
// every airport of a package when the name index is built.
struct SeparatorTable {
    bool is[256] = {};
    SeparatorTable() {
        for (const char* c = "\t #&'()*+,-./:;<=>[\\]_{|}~"; *c != '\0'; ++c) is[static_cast<unsigned char>(*c)] = true;
    }
};

bool isSeparator(char c) {
    static const SeparatorTable table;
    return table.is[static_cast<unsigned char>(c)];
}

// The words of a text with at least one separator: words that end at a
// separator when they have two characters or more, the last one when it has any.
void addWords(const std::string& text, std::vector<std::string>& names) {
    if (std::none_of(text.begin(), text.end(), isSeparator)) return;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isSeparator(text[i])) continue;
        if (i - start >= 2) names.emplace_back(text, start, i - start);
        start = i + 1;
    }
    if (start < text.size()) names.emplace_back(text, start, text.size() - start);
}

std::string withSingleQuotes(std::string text) {
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

const char* surfaceText(int32_t surface) {
    switch (surface) {
    case Runway::SOLID: return "solid";
    case Runway::CRACKED: return "cracked";
    case Runway::GRASS: return "grass";
    case Runway::UNKNOWN: return "unknown surface";
    default: return "water";
    }
}

const char* patternWord(int32_t pattern) {
    return pattern == Runway::RIGHT ? "right" : pattern == Runway::LEFT ? "left" : "unknown";
}

std::string accuracyWarning(int32_t accuracy) {
    const char* word = accuracy == 1 ? "Low" : accuracy == 0 ? "Unknown" : "Medium";
    return std::string("Warning: ") + word + " accuracy.";
}

std::string runwayText(const AirportElement& airport, const Runway& runway, const units::UnitConverter& converter) {
    const uint32_t distanceUnit = converter.defaultUnits[units::DISTANCE];
    const bool metres = distanceUnit == units::METRE || distanceUnit == units::KILOMETRE;
    const auto size = [metres](int32_t feet) {
        return feet < 1 ? std::string("unknown") : std::to_string(std::llround(metres ? feet * kMetresPerFoot : feet));
    };
    const std::string d0 = withSingleQuotes(runwayDesignator(runway, true));
    const std::string d1 = withSingleQuotes(runwayDesignator(runway, false));

    std::string text = hti::kSeparator + hti::headingElement("RWY: " + d0 + "-" + d1);
    text += hti::kSeparator;
    text += hti::textElement(size(runway.length) + " x " + size(runway.width) + (metres ? " m" : " ft") + " (" +
                             surfaceText(runway.surface) + ")" +
                             (runway.lights ? "\nLights available" : "\nNo known lights available"));
    const bool patterns = runway.trafficPattern0 < 2 || runway.trafficPattern1 < 2;
    if (airport.trafficPatternAltitude >= 0 || patterns) {
        std::string line = "Traffic pattern: ";
        if (airport.trafficPatternAltitude >= 0) line += std::to_string(airport.trafficPatternAltitude) + " feet; ";
        if (patterns)
            line += "RWY " + d0 + ": " + patternWord(runway.trafficPattern0) + ", RWY " + d1 + ": " +
                    patternWord(runway.trafficPattern1);
        text += hti::kSeparator;
        text += hti::textElement(line);
    }
    return text;
}

}  // namespace

std::string AirportElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    const std::string shortLabel = ident.empty() ? name : ident;
    if (!full) return shortLabel;
    const std::string label = ident.empty() ? name : ident + " - " + name;
    return label + (heliport ? " - Heliport" : " - Airport");
}

void AirportElement::recalculateInsertionNames() const {
    std::vector<std::string> names;
    names.reserve(8);
    if (!ident.empty()) names.push_back(ident);
    if (!name.empty()) names.push_back(name);
    addWords(ident, names);
    addWords(name, names);
    RemarksExtensionMap extension;
    if (remarks.find('\x02') != std::string::npos) parseRemarksExtension(remarks, nullptr, &extension);
    for (const char* key : {"i", "g"}) {
        const auto found = extension.find(key);
        if (found != extension.end()) names.push_back(found->second);
    }
    searchNames.swap(names);
    namesDirty = false;
}

int AirportElement::getTrieInsertionNameCount() const {
    if (namesDirty) recalculateInsertionNames();
    return static_cast<int>(searchNames.size());
}

std::string AirportElement::getTrieInsertionName(int index) const {
    if (namesDirty) recalculateInsertionNames();
    // Callers keep the index below the count; anything else gets no name.
    return index >= 0 && static_cast<size_t>(index) < searchNames.size() ? searchNames[static_cast<size_t>(index)]
                                                                         : std::string();
}

FrequencyMap AirportElement::getNavFrequencies() const {
    FrequencyMap result;
    for (const Runway& runway : runways) {
        for (int end = 0; end < 2; ++end) {
            const std::string prefix = "RWY " + runwayDesignator(runway, end == 0) + " ";
            for (const Approach& approach : end == 0 ? runway.approaches0 : runway.approaches1)
                result[prefix + approach.name].push_back(Frequency{approach.mhz, approach.khz});
        }
    }
    return result;
}

std::string AirportElement::createHTI(const units::UnitConverter* converter) const {
    std::string kind = isPrivate ? "private " : "";
    kind += towered ? "towered " : "uncontrolled (or no known tower) ";
    if (military) kind += "military ";
    if (closed) kind += "closed ";
    kind += heliport ? "heliport" : "airport";
    if (glider) kind += " (special e.g. glider/ultralight activities)";

    std::string text = hti::kDivisionStart + hti::textElement(kind);
    if (accuracy <= 2) text += hti::kSeparator + hti::headingElement(accuracyWarning(accuracy));
    const std::string shownElevation =
        elevation == kUnknownElevation
            ? "-"
            : std::to_string(shownAltitude(elevation, *converter)) + " " + altitudeUnitLabel(*converter);
    text += hti::kSeparator + hti::headingElement("Elevation: " + shownElevation + " ");
    for (const Runway& runway : runways) text += runwayText(*this, runway, *converter);
    if (!fuel.empty()) text += hti::kSeparator + hti::headingElement("Fuel: " + fuel);
    if (!remarks.empty()) {
        std::string plain;
        RemarksExtensionMap extension;
        parseRemarksExtension(remarks, &plain, &extension);
        const auto iata = extension.find("i");
        if (iata != extension.end()) plain += "\nIATA Code: " + iata->second;
        text += hti::kSeparator + hti::remarksBlock(plain);
    }
    text += hti::kEnd;
    return text;
}

bool AirportElement::equals(IChartElement* other) const {
    if (other == nullptr || other->getType() != AIRPORT) return false;
    const auto& airport = *static_cast<const AirportElement*>(other);
    const double distance = calcDistance2(position, airport.position);
    if (heliport && airport.heliport) {
        if (distance < 5.0) return true;
        if (distance >= 100.0) return false;
        return ident == airport.ident;
    }
    if (closed != airport.closed || heliport != airport.heliport) return false;
    if (ident == airport.ident) return distance < (ident.empty() ? 1500.0 : 9000.0);
    if (distance >= 1500.0) return false;
    if (ident.empty() && !name.empty()) return name == airport.name;
    return distance < 100.0;
}

void AirportElement::merge(IChartElement* other) {
    if (other == nullptr || other->getType() != AIRPORT || other == this) return;
    const auto& airport = *static_cast<const AirportElement*>(other);
    if (elevation == kUnknownElevation && airport.elevation != kUnknownElevation) {
        elevation = airport.elevation;
        accuracy = airport.accuracy;
    }
    remarks = mergeRemarksWithExtensions(remarks, " ", airport.remarks);
    if (name.empty()) name = airport.name;
    if (fuel.empty()) fuel = airport.fuel;

    if (frequencies.empty()) {
        frequencies = airport.frequencies;
    } else {
        const auto listed = [this](const Frequency& f) {
            for (const auto& entry : frequencies)
                if (std::find(entry.second.begin(), entry.second.end(), f) != entry.second.end()) return true;
            return false;
        };
        for (const auto& entry : airport.frequencies)
            for (const Frequency& f : entry.second)
                if (!listed(f)) frequencies[entry.first].push_back(f);
    }

    if (runways.empty()) {
        runways = airport.runways;
    } else if (!airport.runways.empty()) {
        int lowestOther = 3;
        for (const Runway& r : airport.runways) lowestOther = std::min(lowestOther, r.getAccuracy());
        int highestMine = 0;
        for (const Runway& r : runways) highestMine = std::max(highestMine, r.getAccuracy());
        if (lowestOther > highestMine) runways = airport.runways;
    }

    heliport = heliport || airport.heliport;
    isPrivate = isPrivate || airport.isPrivate;
    glider = glider || airport.glider;
    towered = towered || airport.towered;
    military = military || airport.military;
    // The runways may be new and the name and extension entries changed.
    dataChanged();
}
