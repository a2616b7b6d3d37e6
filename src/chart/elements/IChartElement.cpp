#include "chart/elements/IChartElement.h"

#include "chart/elements/ChartElementText.h"
#include "util/IniFile.h"

#include <cstdio>

std::string frequencyText(const Frequency& frequency) {
    if (frequency.mhz <= 0 || frequency.khz < 0 || frequency.khz > 999) return kUnknownFrequencyText;
    char text[24];
    std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(frequency.mhz), static_cast<int>(frequency.khz));
    return text;
}

IChartElement::~IChartElement() = default;

int IChartElement::getAccuracy() const { return 0; }

void IChartElement::merge(IChartElement*) {}

bool IChartElement::equals(IChartElement*) const { return false; }

void IChartElement::print() const {
    IniFile ini;
    writeToIni(&ini);
    ini.print();
}

bool IChartElement::isLowAltitudeRelevant() const { return true; }

bool IChartElement::isHighAltitudeRelevant() const { return true; }

FrequencyMap IChartElement::getComFrequencies() const { return {}; }

FrequencyMap IChartElement::getNavFrequencies() const { return {}; }

std::string IChartElement::createHTI(const units::UnitConverter*) const { return hti::kNotAvailable; }

std::string IChartElement::iniFormFault(const IniFile*) const { return std::string(); }

void IChartElement::writeTypeStaticData(char* bytes) const {
    bytes[0] = static_cast<char>(static_cast<uint32_t>(getType()) & 0x3Fu);
    bytes[1] = 0;
    bytes[2] = 0;
}

std::string IChartElement::iniText() const {
    IniFile ini;
    writeToIni(&ini);
    return ini.toString();
}

const char* elementTypeName(int type) {
    static const char* const kWords[] = {"AIRSPACE", "AIRWAY_SEGMENT", "OBSTRUCTION", "WAYPOINT",       "MARK", "NDB",
                                         "VOR",      "AIRPORT",        "GROUNDGEOMETRY", "POI", "INVALID"};
    return type >= 0 && type <= IChartElement::INVALID ? kWords[type] : kWords[IChartElement::INVALID];
}
