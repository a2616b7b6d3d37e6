#include "util/UnitConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <vector>

#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/units.h"

using units::UnitConverter;

namespace {

enum Length { M, FT, KM, NM, SM };
enum Speed { MPS, FPM, KTS, KMH, MPH };

double length(double v, int from, int to) { return v * UnitConverter::lengthFactors[to * 5 + from]; }
double speed(double v, int from, int to) { return v * UnitConverter::speedFactors[to * 5 + from]; }
double pressure(double v, int from, int to) { return v * UnitConverter::pressureFactors[to * 2 + from]; }
double temperature(double v, int from, int to) {
    return v * UnitConverter::temperatureFactors[to * 2 + from] + UnitConverter::temperatureOffsets[to * 2 + from];
}

// Every pair of units converts there and back to nearly the start value; a
// mistyped digit in a table would break this.
void expectReciprocal(const double* table, int n, double tolerance) {
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(table[i * n + i], 1.0);
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(table[i * n + j] * table[j * n + i], 1.0, tolerance) << i << "," << j;
    }
}

std::vector<std::wstring> labels(const UnitConverter& uc) {
    std::vector<std::wstring> out;
    for (int q = units::DISTANCE; q <= units::TEMPERATURE; ++q)
        out.push_back(uc.getDefaultUnitLabel(static_cast<units::Quantity>(q)));
    return out;
}

} // namespace

TEST(UnitConverterTables, KnownConversions) {
    EXPECT_DOUBLE_EQ(length(1, NM, FT), 6076.0416); // 3.2808 ft per metre, not 6076.12
    EXPECT_DOUBLE_EQ(length(1000, FT, M), 304.8);
    EXPECT_DOUBLE_EQ(length(1, SM, M), 1609.344);
    EXPECT_DOUBLE_EQ(length(10, KM, NM), 5.399568034557235);
    EXPECT_NE(length(length(100, M, FT), FT, M), 100.0); // the rounded foot row is kept
    EXPECT_DOUBLE_EQ(speed(100, KTS, KMH), 185.2);
    EXPECT_DOUBLE_EQ(speed(1000, FPM, MPS), 5.08);
    EXPECT_DOUBLE_EQ(speed(60, MPH, FPM), 5280.0);
    EXPECT_DOUBLE_EQ(speed(1, MPS, KTS), 1.9438444924406046);
    EXPECT_NEAR(temperature(0, 0, 1), 32.0, 1e-12);
    EXPECT_NEAR(temperature(212, 1, 0), 100.0, 1e-9);
    EXPECT_NEAR(temperature(-40, 1, 0), -40.0, 1e-9);
    EXPECT_EQ(roundToString<char>(pressure(29.92, 0, 1), 2), "1013.21");
    EXPECT_EQ(roundToString<char>(pressure(1013.25, 1, 0), 4), "29.9213");
}

TEST(UnitConverterTables, RoundTripsAreConsistent) {
    expectReciprocal(UnitConverter::lengthFactors, 5, 2e-5);
    expectReciprocal(UnitConverter::speedFactors, 5, 2e-5);
    expectReciprocal(UnitConverter::pressureFactors, 2, 1e-5);
    for (double c : {-60.0, 0.0, 15.0, 45.5})
        EXPECT_NEAR(temperature(temperature(c, 0, 1), 1, 0), c, 1e-9);
}

TEST(UnitConverter, BuiltInSets) {
    const UnitConverter aviation(true);
    EXPECT_EQ(std::vector<uint32_t>(aviation.defaultUnits, aviation.defaultUnits + 6),
              (std::vector<uint32_t>{3, 1, 2, 1, 0, 1}));
    EXPECT_EQ(labels(aviation), (std::vector<std::wstring>{L"NM", L"ft", L"kts", L"ft/min", L"Hg", L"\u00B0F"}));

    const UnitConverter metric(false);
    EXPECT_EQ(std::vector<uint32_t>(metric.defaultUnits, metric.defaultUnits + 6),
              (std::vector<uint32_t>{2, 0, 3, 0, 1, 0}));
    EXPECT_EQ(labels(metric), (std::vector<std::wstring>{L"km", L"m", L"km/h", L"m/s", L"mbar", L"\u00B0C"}));

    EXPECT_EQ(aviation.getDefaultUnitLabel(static_cast<units::Quantity>(6)), L"");
}

TEST(UnitConverter, ShowsValueWithChosenUnit) {
    UnitConverter uc(true);
    uc.defaultUnits[units::ALTITUDE] = M;
    const double feet = 1000;
    EXPECT_DOUBLE_EQ(feet * UnitConverter::lengthFactors[uc.defaultUnits[units::ALTITUDE] * 5 + FT], 304.8);
    EXPECT_EQ(uc.getDefaultUnitLabel(units::ALTITUDE), L"m");
}

// The exact entries of the tables are the program's unit factors; the rounded
// ones (3.2808 feet per metre and what follows from it) are the tables' own.
TEST(UnitConverterTables, ExactEntriesAreTheUnitFactors) {
    EXPECT_EQ(UnitConverter::lengthFactors[M * 5 + FT], kMetresPerFoot);
    EXPECT_EQ(UnitConverter::lengthFactors[M * 5 + NM], kMetresPerNM);
    EXPECT_EQ(UnitConverter::speedFactors[MPS * 5 + KTS], kMetresPerSecondPerKnot);
    EXPECT_EQ(UnitConverter::speedFactors[MPS * 5 + FPM], kMetresPerSecondPerFootPerMinute);
    EXPECT_NE(UnitConverter::lengthFactors[FT * 5 + M], kFeetPerMetre);
}

// Each named conversion goes from its unit into the one chosen for its
// quantity; a chosen unit outside the kind's list converts nothing.
TEST(UnitConverter, NamedConversionsGoIntoTheChosenUnit) {
    using Convert = double (UnitConverter::*)(double) const;
    struct Case {
        const char* name;
        Convert convert;
        units::Quantity quantity;
        uint32_t unit;
        double in, out;
    };
    const Case cases[] = {
        {"altitude from metres", &UnitConverter::altitudeFromMetres, units::ALTITUDE, FT, 1000.0, 3280.8},
        {"altitude from metres", &UnitConverter::altitudeFromMetres, units::ALTITUDE, M, 1000.0, 1000.0},
        {"altitude from metres", &UnitConverter::altitudeFromMetres, units::ALTITUDE, SM, 1609.344, 1.0},
        {"altitude from feet", &UnitConverter::altitudeFromFeet, units::ALTITUDE, M, 1000.0, 304.8},
        {"altitude from feet", &UnitConverter::altitudeFromFeet, units::ALTITUDE, FT, 1000.0, 1000.0},
        {"distance from metres", &UnitConverter::distanceFromMetres, units::DISTANCE, NM, 3704.0, 2.0},
        {"distance from metres", &UnitConverter::distanceFromMetres, units::DISTANCE, KM, 3704.0, 3.704},
        {"distance from NM", &UnitConverter::distanceFromNauticalMiles, units::DISTANCE, FT, 1.0, 6076.0416},
        {"distance from NM", &UnitConverter::distanceFromNauticalMiles, units::DISTANCE, M, 2.5, 4630.0},
        {"speed from knots", &UnitConverter::speedFromKnots, units::SPEED, KMH, 100.0, 185.2},
        {"speed from knots", &UnitConverter::speedFromKnots, units::SPEED, MPS, 100.0, 51.44444444444445},
        {"speed from knots", &UnitConverter::speedFromKnots, units::SPEED, FPM, 1.0, 101.268591426},
        {"pressure from hPa", &UnitConverter::pressureFromHectopascals, units::PRESSURE, 0, 1000.0, 29.53},
        {"pressure from hPa", &UnitConverter::pressureFromHectopascals, units::PRESSURE, 1, 1013.25, 1013.25},
        {"temperature from Celsius", &UnitConverter::temperatureFromCelsius, units::TEMPERATURE, 1, 100.0, 212.0},
        {"temperature from Celsius", &UnitConverter::temperatureFromCelsius, units::TEMPERATURE, 1, -40.0, -40.0},
        {"temperature from Celsius", &UnitConverter::temperatureFromCelsius, units::TEMPERATURE, 0, 21.5, 21.5},
    };
    for (const Case& c : cases) {
        UnitConverter uc(true);
        uc.defaultUnits[c.quantity] = c.unit;
        EXPECT_NEAR((uc.*c.convert)(c.in), c.out, 1e-9 * std::max(1.0, std::fabs(c.out))) << c.name << " " << c.unit;
        uc.defaultUnits[c.quantity] = 99;
        EXPECT_EQ((uc.*c.convert)(c.in), c.in) << c.name;
    }
}

TEST(UnitConverter, ReadsNamesFromIni) {
    IniFile ini;
    ini.setFromString("DISTANCE = km\nSPEED = kts\nTEMPERATURE = Celcius\nPRESSURE = mbar\n"
                      "VERTICAL_SPEED = M/S\n[Other]\nALTITUDE = m\n");
    UnitConverter uc(true);
    uc.readDefaultUnitsFromIni(&ini, "");
    EXPECT_EQ(uc.defaultUnits[units::DISTANCE], 2u);
    EXPECT_EQ(uc.defaultUnits[units::ALTITUDE], 1u);       // missing key: unchanged
    EXPECT_EQ(uc.defaultUnits[units::SPEED], 2u);          // "kts" is a label, not a name
    EXPECT_EQ(uc.defaultUnits[units::VERTICAL_SPEED], 1u); // names are case-sensitive
    EXPECT_EQ(uc.defaultUnits[units::PRESSURE], 1u);
    EXPECT_EQ(uc.getDefaultUnitLabel(units::TEMPERATURE), L"\u00B0C");

    uc.readDefaultUnitsFromIni(&ini, "Other");
    EXPECT_EQ(uc.defaultUnits[units::ALTITUDE], 0u);
    uc.readDefaultUnitsFromIni(&ini, "Missing");
    uc.readDefaultUnitsFromIni(nullptr, "");
    EXPECT_EQ(uc.defaultUnits[units::ALTITUDE], 0u);
}

TEST(UnitConverter, OnlyTheStoredCelsiusSpellingSelectsCelsius) {
    for (const char* name : {"Celsius", "celcius", "C", "\xC2\xB0" "C", " Celcius"}) {
        IniFile ini;
        ini.set("", "TEMPERATURE", name);
        UnitConverter uc(true);
        uc.readDefaultUnitsFromIni(&ini, "");
        EXPECT_EQ(uc.defaultUnits[units::TEMPERATURE], 1u) << name;
    }
}

TEST(UnitConverter, SettingsDescriptor) {
    EXPECT_EQ(UnitConverter::getIniEditorCfg(),
              L"DISTANCE,Distance Unit:,NM\\;m\\;ft\\;km\\;SM,ONE_OF;"
              L"ALTITUDE,Altitude Unit:,ft\\;m\\;km\\;NM\\;SM,ONE_OF;"
              L"SPEED,Speed Unit:,knots\\;m/s\\;ft/min\\;km/h\\;mph,ONE_OF;"
              L"VERTICAL_SPEED,Vertical Speed Unit:,ft/min\\;m/s\\;knots\\;km/h\\;mph,ONE_OF;"
              L"PRESSURE,Pressure Unit:,Hg\\;mbar,ONE_OF;"
              L"TEMPERATURE,Temperature Unit:,Celcius\\;Fahrenheit,ONE_OF;");
}

// Every choice the settings page offers, stored under its key, selects a
// distinct unit, and together the choices reach every unit of the kind.
TEST(UnitConverter, DescriptorChoicesMatchStoredNames) {
    const std::string cfg = convertWStringToUtf8String(UnitConverter::getIniEditorCfg());
    const char* keys[] = {"DISTANCE", "ALTITUDE", "SPEED", "VERTICAL_SPEED", "PRESSURE", "TEMPERATURE"};
    const size_t unitCounts[] = {5, 5, 5, 5, 2, 2};
    size_t start = 0;
    for (int q = 0; q < 6; ++q) {
        // A record ends at the first ';' that is not escaped.
        size_t end = start;
        while (cfg[end] != ';' || cfg[end - 1] == '\\') ++end;
        const std::list<std::string> fields = parseSeparatedString(cfg.substr(start, end - start), ',');
        ASSERT_EQ(fields.size(), 4u);
        ASSERT_EQ(fields.front(), keys[q]);
        ASSERT_EQ(fields.back(), "ONE_OF");
        std::string choices = *std::next(fields.begin(), 2);
        for (size_t p; (p = choices.find("\\;")) != std::string::npos;) choices.replace(p, 2, ";");

        std::vector<bool> reached(unitCounts[q], false);
        for (const std::string& choice : parseSeparatedString(choices, ';')) {
            IniFile ini;
            ini.set("", keys[q], choice);
            UnitConverter uc(q % 2 == 0); // start from a set where the choice may differ
            uc.defaultUnits[q] = 99;
            uc.readDefaultUnitsFromIni(&ini, "");
            ASSERT_LT(uc.defaultUnits[q], unitCounts[q]) << choice;
            reached[uc.defaultUnits[q]] = true;
        }
        EXPECT_EQ(std::count(reached.begin(), reached.end(), true), static_cast<long>(unitCounts[q])) << keys[q];
        start = end + 1;
    }
    EXPECT_EQ(start, cfg.size());
}
