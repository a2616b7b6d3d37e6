// What the radio aids (VOR, NDB) and waypoints share: an identifier, remarks,
// and three usage flags that the map filters by before loading an element.
// The flags lie in the records after the kind's texts (high, low, airways, one
// byte each), in the INI form under "highAltUsage", "lowAltUsage" and
// "usedByAirways", and in bits 0, 1 and 2 of static byte 1.
//
// Two descriptions are of one station (equals) when they are of the same
// kind, less than 3000 m apart and have byte-identical identifiers.
#pragma once

#include <cstdint>
#include <string>

#include "chart/elements/APointElement.h"

class IniFile;
class PackedReader;
class PackedWriter;

class NavaidElement : public APointElement {
public:
    std::string getRemarks() const override { return remarks; }
    std::string createDescriptionString() const override { return iniText(); }
    bool equals(IChartElement* other) const override;

    std::string ident;
    std::string remarks;
    bool highAltUsage = false;
    bool lowAltUsage = false;
    bool usedByAirways = false;

protected:
    void writeUsage(PackedWriter& out) const;
    void readUsage(PackedReader& in);
    void writeUsageToIni(IniFile* ini) const;
    void readUsageFromIni(const IniFile* ini);
    // Static data with the usage bits in byte 1.
    void writeUsageStaticData(char* bytes) const;
    // Each flag becomes set when the other has it.
    void mergeUsage(const NavaidElement& other);
    void setUsageDefaults();
};

// A VOR or NDB: a named radio station with the magnetic variation at its site.
// Search names: the ident, then the name.
class RadioNavaidElement : public NavaidElement {
public:
    static constexpr float kUnknownVariation = -2000.0f;

    int getTrieInsertionNameCount() const override { return 2; }
    std::string getTrieInsertionName(int index) const override { return index == 0 ? ident : name; }

    std::string name;
    // Degrees, sign as in the chart data; -2000 (anything below -1000) is unknown.
    float magneticVariation = kUnknownVariation;

protected:
    // The merge rules both radio kinds share: differing remarks are joined
    // (this, a blank, the other; also when one is empty), the usage flags
    // combined and an unknown variation replaced by the other's.
    void mergeRadioCommon(const RadioNavaidElement& other);
    void readVariationFromIni(const IniFile* ini);
    void writeVariationToIni(IniFile* ini) const;
};

// This text, a blank and the other when they differ; this text otherwise.
std::string joinDifferingTexts(const std::string& mine, const std::string& other);
