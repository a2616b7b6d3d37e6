// A pilot's own mark: a named position with free remarks. A point kind: one
// area-defining point, no search names, no frequencies.
//
// Record after the type number (4): f64 latitude, f64 longitude, name,
// remarks (a default mark is 35 bytes with the type number).
// INI form: "Long", "Lat", "Rem", "Name", and "Type" = "MARK" (not read).
// Static data: the type byte only.
#pragma once

#include "chart/elements/APointElement.h"

class MarkElement : public APointElement {
public:
    MarkElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing "Name" gives an empty name.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    std::string getRemarks() const override { return remarks; }
    Type getType() const override { return MARK; }
    std::string createDescriptionString() const override { return iniText(); }
    // Short: the name; long: the name and " - Mark".
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return name; }
    // The remarks, or a plain "No detailed description available." without them.
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override { writeTypeStaticData(bytes); }

    std::string name;
    // Entries may be separated by ";" and ten blanks (shown as line breaks).
    std::string remarks;
};
