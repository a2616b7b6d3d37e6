// A named point without a radio facility: an enroute waypoint, a reporting
// point or an unpublished point. Only published waypoints have a search name.
//
// Record after the type number (3): f64 latitude, f64 longitude, ident,
// remarks, then five flags: the three usage flags, pub, rp (a default
// waypoint is 37 bytes with the type).
// INI form: "Long", "Lat", "Rem", "Ident", "Type" = "WAYPOINT" (not read),
// the usage keys, "pub", "rp". Static data: byte 1 holds the usage bits,
// pub in bit 3 and rp in bit 4.
#pragma once

#include <string>

#include "chart/elements/NavaidElement.h"

class WaypointElement : public NavaidElement {
public:
    WaypointElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing "pub" gives an
    // unpublished waypoint.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    Type getType() const override { return WAYPOINT; }
    // Short: the ident; long: ident + " - Waypoint", or "Waypoint (non public)".
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return pub ? 1 : 0; }
    std::string getTrieInsertionName(int) const override { return ident; }
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override;
    // New remarks are added on a line of their own; the flags are combined.
    void merge(IChartElement* other) override;

    bool pub = true;
    bool rp = false;
};
