// An obstacle: a mast, tower, building or a group of them, with its elevation
// above mean sea level and its height above ground (whole feet), lighting and
// survey accuracy. A point kind without search names or frequencies.
//
// Record after the type number (2): f64 latitude, f64 longitude, flag group,
// i32 agl, i32 msl, flag knownLighting, flag accuratePosition, remarks
// (a default obstruction is 35 bytes with the type number).
// INI form: "Long", "Lat", "Group", "AGL", "MSL", "knownLighting",
// "accuratePosition", "Rem", and "Type" = "OBSTRUCTION" (not read).
// Static data: bytes 1 and 2 hold the 16-bit altitude code of msl (byte 1
// low), so the map can leave out obstacles far below the aircraft unloaded.
#pragma once

#include <cstdint>

#include "chart/elements/APointElement.h"

// Altitude in metres -> 16-bit code in steps of 9500/65535 m (about 0.145 m):
// 0 below -500 m (and for NaN), 65535 above 9000 m, otherwise
// (metres + 500) / 9500 * 65535 rounded half away from zero.
uint16_t encode16BitObstacleAltitude(double metres);
// Code -> metres: code / 65535 * 9500 - 500; inverts the encoding within one step.
double decode16BitAltitude(uint16_t code);

class ObstructionElement : public APointElement {
public:
    ObstructionElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first. Flags are set by any integer whose
    // low 32 bits are not 0; heights keep the low 32 bits of the integer.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    std::string getRemarks() const override { return remarks; }
    Type getType() const override { return OBSTRUCTION; }
    std::string createDescriptionString() const override { return iniText(); }
    // Short: "Obstruction"; long: msl in the converter's altitude unit and
    // " MSL - Obstruction" (no unit word).
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return std::string(); }
    // Lighting and accuracy, both heights with the unit, then the remarks if
    // any. Also written to standard output (the details page's diagnostics).
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override;

    bool group = false;
    int32_t agl = 0;
    int32_t msl = 0;
    bool knownLighting = false;
    bool accuratePosition = false;
    std::string remarks;
};
