// A VHF radio station: VOR, VOR-DME, VORTAC or TACAN, with its frequency, the
// text of its flight service station, a TACAN channel and the usage flags.
//
// Record after the type number (6): f64 latitude, f64 longitude, i32 mhz,
// i32 khz, ident, name, fss, remarks, i32 vorType, tacan, the three usage
// flags, f32 magneticVariation (a default VOR is 70 bytes with the type).
// INI form: "Long", "Lat", "MHZ", "KHZ", "Ident", "Name", "FSS", "Rem",
// "Tacan", "VORType" (kind word), "Type" = "VOR" (not read), the usage keys,
// "magneticVariation". Static data: the usage bits.
#pragma once

#include <cstdint>
#include <string>

#include "chart/elements/NavaidElement.h"

class VORElement : public RadioNavaidElement {
public:
    enum Kind : int32_t { KIND_VOR = 0, KIND_VORTAC = 1, KIND_VORDME = 2, KIND_TACAN = 3 };

    // The kind word for titles: "VOR", "VORTAC", "VORDME", "TACAN"; "VOR" for
    // a kind outside 0 to 3 (records may carry any number).
    static const wchar_t* vorTypeName(int32_t kind);
    // The same word as UTF-8, as labels and the INI form use it.
    static const char* vorTypeWord(int32_t kind);

    VORElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing "Name" gives an empty
    // name, a missing "magneticVariation" 0 degrees.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    Type getType() const override { return VOR; }
    // Short: the ident; long: ident, name and kind word joined by " - ".
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    // "VOR" with the frequency for the VOR kinds, "TACAN: " + channel with a
    // zero frequency (shown as a name alone) for VORTAC and TACAN.
    FrequencyMap getNavFrequencies() const override;
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override { writeUsageStaticData(bytes); }
    // Fills what this description lacks from another of the same station;
    // two sources that saw a VOR and a TACAN make it a VORTAC.
    void merge(IChartElement* other) override;

    bool hasKnownFrequency() const { return mhz != 0 && khz != -1; }

    int32_t mhz = 0;
    int32_t khz = 0;  // -1: unknown
    std::string fss;
    int32_t vorType = KIND_VOR;
    std::string tacan;
};
