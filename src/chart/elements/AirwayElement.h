// One straight segment of a published airway between two ends, with the
// airway's designator, its minimum en-route, minimum obstruction clearance and
// maximum authorized altitudes (whole feet, each with a known-flag), a one-way
// flag and whether the airway serves low- or high-altitude routes.
//
// Record after the type number (4): start and end (f64 longitude, f64
// latitude each), singleDirection, name, remarks, mea, meaAvail, moca,
// mocaAvail, maa, maaAvail, highAltUsage, lowAltUsage (62 bytes plus the texts).
// INI form: "startLong", "startLat", "endLong", "endLat", "Name", "Rem", "SD",
// "mea", "meaAvail", "moca", "mocaAvail", "maa", "maaAvail", "highAltUsage",
// "lowAltUsage", "Type" = "AIRWAY_SEGMENT" (not read).
// Static data: byte 1 bit 0 highAltUsage, bit 1 lowAltUsage.
#pragma once

#include <cstdint>
#include <string>

#include "chart/elements/IChartElement.h"

class AirwayElement : public IChartElement {
public:
    AirwayElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing "Name" gives an empty name.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    // The midpoint of the ends; across the date line when the ends lie on
    // both sides of it, so that the segment is found where it is.
    ChartPosition getPosition() const override;
    std::string getRemarks() const override { return remarks; }
    Type getType() const override { return AIRWAY_SEGMENT; }
    std::string createDescriptionString() const override { return iniText(); }
    // Short: the name; long: the name and " - Airway".
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return std::string(); }
    int getAreaDefiningPointCount() const override { return 2; }
    // `start` for 0, `end` for any other index.
    ChartPosition getAreaDefiningPoint(int index) const override { return index == 0 ? start : end; }
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override;

    bool singleDirection = false;
    std::string name;
    std::string remarks;
    int32_t mea = 0;
    bool meaAvail = false;
    int32_t moca = 0;
    bool mocaAvail = false;
    int32_t maa = 0;
    bool maaAvail = false;
    bool highAltUsage = false;
    bool lowAltUsage = false;
    ChartPosition start;
    ChartPosition end;
};
