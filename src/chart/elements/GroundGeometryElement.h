// A drawn ground feature: a surface or outline of an aerodrome (taxiway,
// apron, terminal, helipad, hangar, runway) or a line or area of the land
// around it (highway, railway, river, coastline, lake, border), with an
// elevation, a size value, optional weight limits, a name and a description.
//
// The size value is the low 16 bits of additionalData, in units of
// kSizeUnit square metres (the area of a surface; a line's width for the
// editor and the renderer). The upper 48 bits travel along uninterpreted.
//
// Record after the type number (4): featureType and geotype (low 8 bits each,
// read back zero-extended), altitude (i16), additionalData (u64), maxWeight,
// maxWeightPerTire (u16), an unsigned vertex count n, n times f64 longitude
// and f64 latitude, name, description (32 + 16 n bytes plus the texts).
// INI form: "type", "geotype", "altitude", "additionalData", "maxWeight",
// "maxWeightPerTire", "posCount", vertex i in section "p" + i with "Long" and
// "Lat", "name", "description"; no "Type" key (the chart store adds it).
// Static data: byte 1 the area byte of a surface, byte 2 bits 0 to 4 the
// feature type, bit 5 no size value, bit 6 a line, bit 7 a box below
// kSmallBoxArea.
#pragma once

#include <cstdint>
#include <string>

#include "chart/elements/APolygonElement.h"

class GroundGeometryElement : public APolygonElement {
public:
    static constexpr int32_t kNoFeatureType = 20;
    static constexpr int16_t kUnknownAltitude = 32767;
    static constexpr double kSizeUnit = 15258.0;      // square metres
    static constexpr double kSmallBoxArea = 200000.0; // square metres
    // Words of the feature types 0 to 20 (20: none, the empty word).
    static const char* const defaultLabel[kNoFeatureType + 1];
    enum GeoType : int32_t { LINE = 0, SURFACE = 1 };

    GroundGeometryElement();

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing "altitude" gives 0 ft;
    // the 16-bit fields take the nearer limit, weights read as signed.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    // Empties the vertices; the box keeps its values.
    void setDefaults() override;

    std::string getRemarks() const override { return description; }
    Type getType() const override { return GROUNDGEOMETRY; }
    std::string createDescriptionString() const override;
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return name; }
    bool isLowAltitudeRelevant() const override { return false; }
    bool isHighAltitudeRelevant() const override { return false; }
    // One text element: the long label, then the description, elevation and weights.
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override;

    uint16_t sizeValue() const { return static_cast<uint16_t>(additionalData & 0xFFFF); }
    // The word of the feature type; empty outside 0 to 20.
    std::string featureWord() const;

    int32_t featureType = kNoFeatureType;
    int32_t geotype = LINE;
    int16_t altitude = kUnknownAltitude; // feet MSL
    uint64_t additionalData = 0;
    uint16_t maxWeight = 0;        // units of 100 kg, 0: not given
    uint16_t maxWeightPerTire = 0; // units of 100 kg, 0: not given
    std::string name;
    std::string description;
};

// The area byte of an area in square metres: 0 below one size unit (and
// NaN), else round(ln(area / kSizeUnit) / k) up to 255, k = ln(65536) / 255.
uint8_t ggeAreaToByte(double area);
// Square metres of an area byte: byte 0 is one size unit, 255 is 65536 units.
double ggeByteToArea(unsigned char byte);
