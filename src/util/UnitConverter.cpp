#include "util/UnitConverter.h"

#include <map>
#include <vector>

#include "util/IniFile.h"

namespace units {

const double UnitConverter::lengthFactors[25] = {
    1.0, 0.3048, 1000.0, 1852.0, 1609.344,
    3.2808, 1.0, 3280.8, 6076.0416, 5279.9357952,
    0.001, 0.0003048, 1.0, 1.852, 1.609344,
    0.0005399568034557236, 0.0001645808349962581, 0.5399568034557235, 1.0, 0.8689762419006479,
    0.0006213711922373339, 0.0001893962424522476, 0.621371192237334, 1.1507794480235425, 1.0,
};

const double UnitConverter::speedFactors[25] = {
    1.0, 0.00508, 0.5144444444444445, 0.2777777777777778, 0.44704,
    196.85039370078738, 1.0, 101.268591426, 54.6806649169, 88.0,
    1.9438444924406046, 0.00987473, 1.0, 0.5399568034557235, 0.8689762419006479,
    3.6, 0.018288, 1.852, 1.0, 1.609344,
    2.2369362920544025, 0.011363636363636364, 1.1507794480235425, 0.621371192237334, 1.0,
};

const double UnitConverter::pressureFactors[4] = {
    1.0, 0.02953,
    33.863867253640365, 1.0,
};

const double UnitConverter::temperatureFactors[4] = {
    1.0, 0.5555555555555556,
    1.8, 1.0,
};

const double UnitConverter::temperatureOffsets[4] = {
    0.0, -17.77777777777778,
    32.0, 0.0,
};

namespace {

std::map<std::string, uint32_t> reverseMapping(const std::vector<std::string>& names) {
    std::map<std::string, uint32_t> index;
    for (size_t i = 0; i < names.size(); ++i) index[names[i]] = static_cast<uint32_t>(i);
    return index;
}

const std::vector<std::string> lengthNames = {"m", "ft", "km", "NM", "SM"};
const std::vector<std::string> speedNames = {"m/s", "ft/min", "knots", "km/h", "mph"};
const std::vector<std::string> pressureNames = {"Hg", "mbar"};
const std::vector<std::string> tempNames = {"Celcius", "Fahrenheit"};

const std::map<std::string, uint32_t> name2Length = reverseMapping(lengthNames);
const std::map<std::string, uint32_t> name2Speed = reverseMapping(speedNames);
const std::map<std::string, uint32_t> name2Pressure = reverseMapping(pressureNames);
const std::map<std::string, uint32_t> name2Temp = reverseMapping(tempNames);

const std::wstring lengthLabels[5] = {L"m", L"ft", L"km", L"NM", L"SM"};
const std::wstring speedLabels[5] = {L"m/s", L"ft/min", L"kts", L"km/h", L"mph"};
const std::wstring pressureLabels[2] = {L"Hg", L"mbar"};
const std::wstring tempLabels[2] = {L"\u00B0C", L"\u00B0F"};

const std::wstring cfg =
    L"DISTANCE,Distance Unit:,NM\\;m\\;ft\\;km\\;SM,ONE_OF;"
    L"ALTITUDE,Altitude Unit:,ft\\;m\\;km\\;NM\\;SM,ONE_OF;"
    L"SPEED,Speed Unit:,knots\\;m/s\\;ft/min\\;km/h\\;mph,ONE_OF;"
    L"VERTICAL_SPEED,Vertical Speed Unit:,ft/min\\;m/s\\;knots\\;km/h\\;mph,ONE_OF;"
    L"PRESSURE,Pressure Unit:,Hg\\;mbar,ONE_OF;"
    L"TEMPERATURE,Temperature Unit:,Celcius\\;Fahrenheit,ONE_OF;";

// Per quantity: INI key, name map and labels of its unit kind.
struct QuantityInfo {
    const char* key;
    const std::map<std::string, uint32_t>* names;
    const std::wstring* labels;
    uint32_t labelCount;
};

const QuantityInfo quantities[6] = {
    {"DISTANCE", &name2Length, lengthLabels, 5},
    {"ALTITUDE", &name2Length, lengthLabels, 5},
    {"SPEED", &name2Speed, speedLabels, 5},
    {"VERTICAL_SPEED", &name2Speed, speedLabels, 5},
    {"PRESSURE", &name2Pressure, pressureLabels, 2},
    {"TEMPERATURE", &name2Temp, tempLabels, 2},
};

// The value in unit `to` of a table of `count` units; unconverted for a unit outside the table.
double converted(const double* factors, uint32_t count, uint32_t to, uint32_t from, double value) {
    return to < count ? value * factors[to * count + from] : value;
}

} // namespace

UnitConverter::UnitConverter(bool aviationUnits) {
    static const uint32_t aviation[6] = {3, 1, 2, 1, 0, 1};
    static const uint32_t metric[6] = {2, 0, 3, 0, 1, 0};
    const uint32_t* set = aviationUnits ? aviation : metric;
    for (int q = 0; q < 6; ++q) defaultUnits[q] = set[q];
}

const std::wstring& UnitConverter::getDefaultUnitLabel(Quantity q) const {
    static const std::wstring none;
    if (q < DISTANCE || q > TEMPERATURE) return none;
    const QuantityInfo& info = quantities[q];
    const uint32_t unit = defaultUnits[q];
    return unit < info.labelCount ? info.labels[unit] : none;
}

const std::wstring& UnitConverter::getIniEditorCfg() { return cfg; }

void UnitConverter::readDefaultUnitsFromIni(IniFile* ini, const std::string& section) {
    if (!ini) return;
    for (int q = 0; q < 6; ++q) {
        const auto found = quantities[q].names->find(ini->get(section, quantities[q].key));
        if (found != quantities[q].names->end()) defaultUnits[q] = found->second;
    }
}

double UnitConverter::length(Quantity q, LengthUnit from, double value) const {
    return converted(lengthFactors, 5, defaultUnits[q], from, value);
}

double UnitConverter::speedFromKnots(double knots) const {
    return converted(speedFactors, 5, defaultUnits[SPEED], KNOTS, knots);
}

double UnitConverter::verticalSpeedFromFeetPerMinute(double feetPerMinute) const {
    return converted(speedFactors, 5, defaultUnits[VERTICAL_SPEED], FEET_PER_MINUTE, feetPerMinute);
}

double UnitConverter::pressureFromHectopascals(double hPa) const {
    return converted(pressureFactors, 2, defaultUnits[PRESSURE], MILLIBAR, hPa);
}

double UnitConverter::temperatureFromCelsius(double celsius) const {
    const uint32_t to = defaultUnits[TEMPERATURE];
    if (to >= 2) return celsius;
    return converted(temperatureFactors, 2, to, CELSIUS, celsius) + temperatureOffsets[to * 2 + CELSIUS];
}

} // namespace units
