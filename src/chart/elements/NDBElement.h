// A non-directional radio beacon with its frequency in whole kilohertz.
//
// Record after the type number (5): f64 latitude, f64 longitude, i32 freq,
// ident, name, remarks, the three usage flags, f32 magneticVariation (a
// default NDB is 54 bytes with the type).
// INI form: "Long", "Lat", "Rem", "Name", "Ident", "Freq", "Type" = "NDB"
// (not read), the usage keys, "magneticVariation". Static data: the usage bits.
#pragma once

#include <cstdint>
#include <string>

#include "chart/elements/NavaidElement.h"

class NDBElement : public RadioNavaidElement {
public:
    NDBElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing "Freq" gives 0 (unknown).
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    Type getType() const override { return NDB; }
    // Short: the ident; long: ident, " - ", name, " - NDB".
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    // One name "NDB: <freq> khz" with a zero frequency: the name is what is shown.
    FrequencyMap getNavFrequencies() const override;
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override { writeUsageStaticData(bytes); }
    // Unlike the VOR, only an empty name is replaced ("unnamed" stays).
    void merge(IChartElement* other) override;

    // At least three digits, zero-padded ("075").
    std::string getFormattedFrequency() const;
    bool hasKnownFrequency() const { return freq != 0 && freq != -1; }

    int32_t freq = 0;  // kHz; 0 or -1: unknown
};
