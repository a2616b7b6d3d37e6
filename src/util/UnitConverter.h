// Display units chosen by the pilot for six quantities, with the conversion
// tables between the units of each kind, their names in INI files and their labels.
#pragma once

#include <cstdint>
#include <string>

class IniFile;

namespace units {

// Index into UnitConverter::defaultUnits; the names double as INI keys.
enum Quantity {
    DISTANCE = 0,
    ALTITUDE = 1,
    SPEED = 2,
    VERTICAL_SPEED = 3,
    PRESSURE = 4,
    TEMPERATURE = 5,
};

// The units of each kind, as indexes into its tables and its list of names.
enum LengthUnit { METRE = 0, FOOT = 1, KILOMETRE = 2, NAUTICAL_MILE = 3, STATUTE_MILE = 4 };
enum SpeedUnit { METRES_PER_SECOND = 0, FEET_PER_MINUTE = 1, KNOTS = 2, KILOMETRES_PER_HOUR = 3, MILES_PER_HOUR = 4 };
enum PressureUnit { INCHES_OF_MERCURY = 0, MILLIBAR = 1 };
enum TemperatureUnit { CELSIUS = 0, FAHRENHEIT = 1 };

class UnitConverter {
public:
    // true: NM, ft, knots, ft/min, inHg, Fahrenheit; false: km, m, km/h, m/s, mbar, Celsius.
    explicit UnitConverter(bool aviationUnits);

    // Label of the unit currently chosen for the quantity (empty for an invalid quantity).
    const std::wstring& getDefaultUnitLabel(Quantity q) const;

    // Descriptor of the settings page that edits the six choices.
    static const std::wstring& getIniEditorCfg();

    // Takes each quantity's unit from the section (keys "DISTANCE" ... "TEMPERATURE");
    // a missing or unknown name leaves that quantity's unit unchanged.
    void readDefaultUnitsFromIni(IniFile* ini, const std::string& section);

    // A value converted into the unit chosen for the quantity. A chosen unit
    // outside its kind's list leaves the value as it is.
    double altitudeFromMetres(double metres) const { return length(ALTITUDE, METRE, metres); }
    double altitudeFromFeet(double feet) const { return length(ALTITUDE, FOOT, feet); }
    double distanceFromMetres(double metres) const { return length(DISTANCE, METRE, metres); }
    double distanceFromNauticalMiles(double nm) const { return length(DISTANCE, NAUTICAL_MILE, nm); }
    double speedFromKnots(double knots) const;
    double verticalSpeedFromFeetPerMinute(double feetPerMinute) const;
    double pressureFromHectopascals(double hPa) const;
    double temperatureFromCelsius(double celsius) const;

    // Unit index per quantity, into the unit list of the quantity's kind.
    uint32_t defaultUnits[6];

    // Square tables stored row by row: [to * n + from]. A value in unit `from`
    // times the factor is the value in unit `to` (temperature: plus the offset).
    // length: m, ft, km, NM, SM; speed: m/s, ft/min, knots, km/h, mph;
    // pressure: inHg, mbar; temperature: Celsius, Fahrenheit.
    static const double lengthFactors[25];
    static const double speedFactors[25];
    static const double pressureFactors[4];
    static const double temperatureFactors[4];
    static const double temperatureOffsets[4];

private:
    double length(Quantity q, LengthUnit from, double value) const;
};

} // namespace units
