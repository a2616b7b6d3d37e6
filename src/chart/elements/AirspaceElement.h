// A named airspace polygon with its class word, lower and upper limit (each
// with its altitude reference) and remarks, whose extension may carry a
// transponder code, a monitor and a radio frequency.
//
// Limits are whole feet whatever their reference: flight level 95 is 9500 with
// reference FL. A top of kUnlimited means unlimited; a bottom of 0 or
// kUnlimited means the surface. A reference outside AGL..FL is kept as read
// and shown as "?".
//
// Record after the type number (4): excludes, topReference, bottomReference
// (one byte each), top, bottom (i32), class word, name, remarks, a signed
// 32-bit vertex count N, N times f64 longitude and f64 latitude.
// INI form: "excludes", "mslReferenceTop", "mslReferenceBottom", "Top", "Bot",
// "Class", "name", "Rem", "VCount", "Type" = "AIRSPACE" (not read), and vertex
// i in the section named i with "Lat" and "Long".
// Static data: bytes 1 and 2 are one little-endian word, bits 0 to 11 the
// 12-bit code of the bottom in metres, bits 12 to 15 the class index
// (staticAirspaceClassNames, 0 for every other word).
#pragma once

#include <cstdint>
#include <string>

#include "chart/elements/APolygonElement.h"

class AirspaceElement : public APolygonElement {
public:
    enum AltitudeReference : uint8_t { AGL = 0, MSL = 1, FL = 2 };
    static constexpr int32_t kUnlimited = -999999;

    // Words of the references, indexed by them.
    static const char* const refLabels[3];
    // Class words the static data can carry, by index; index 0 is the empty
    // word and stands for every word not in the table.
    static constexpr int kStaticClassCount = 15;
    static const char* const staticAirspaceClassNames[kStaticClassCount];

    AirspaceElement();

    void write(std::ostream& out) const override;
    // A negative vertex count or one the bytes left cannot hold refuses the record.
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Prints the INI form without its vertex sections, then bbAvail and bbArea.
    void print() const override;
    // Does not restore the defaults first; a negative or absurd "VCount" gives no vertices.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    // Leaves the vertices and the box corners alone.
    void setDefaults() override;

    std::string getRemarks() const override { return remarks; }
    Type getType() const override { return AIRSPACE; }
    std::string createDescriptionString() const override;
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return std::string(); }
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override;

    // "[bottom - top]" in the converter's altitude unit, e.g. [1500MSL - 9500 FL] or [SFC - UNL].
    std::string createAltitudeLabel(const units::UnitConverter* converter) const;
    // The word of a reference; "?" outside AGL..FL.
    static const char* getLabelForAltitudeReference(int reference);
    // The class index the static data carries (exact match, else 0).
    static int staticClassIndex(const std::string& airspaceClass);
    // The class description of the information text (the fallback for an unknown word).
    static std::string classDescription(const std::string& airspaceClass);

    bool excludes = false;
    AltitudeReference topReference = MSL;
    AltitudeReference bottomReference = MSL;
    int32_t top = 0;
    int32_t bottom = 0;
    std::string airspaceClass;
    std::string name;
    // Plain remarks, optionally followed by a 0x02 and the extension entries.
    std::string remarks;

private:
    bool isTrafficPattern() const { return airspaceClass == "TP"; }
    // The top and its reference word, joined by one blank.
    std::string topWithReference(const units::UnitConverter& converter) const;
};

// The lower limit code of the static data: metres -500 to 9000 in 4095 steps;
// below the range (and NaN) 0, above it 4095.
uint16_t encode12BitAltitude(double metres);
// Metres of the low 12 bits of a code.
double decode12BitAltitude(uint16_t code);
// The class index of an airspace's static data; the all-ones index 15 reads as 0.
int readStaticAirspaceClass(const char* staticData);
// The local type word at the end of a regulated airspace's name: the text
// after the last blank among the characters from the second-to-last back to
// the twentieth-to-last (the last character is never examined); empty without one.
std::string extractRASLocalType(const std::string& text);
