// One runway of an airport with both of its ends; the direction points from
// end 0 towards end 1. Thresholds, their elevations and glide slopes are each
// known or not (the has* flags); where a threshold is not known its position
// is estimated from the direction and length (RunwayThresholds.h).
//
// Sub-record (inside the airport record), note that length and width come
// before the direction and every end value precedes its "known" byte:
// i32 surface, i32 length, i32 width, i32 direction, i32 trafficPattern0,
// i32 trafficPattern1, flag lights, f64 longitude and f64 latitude of
// threshold0, flag hasThreshold0, the same for threshold1, i32 elevation0,
// flag, i32 elevation1, flag, f32 slope0, flag, f32 slope1, flag, name0,
// name1, approaches0, approaches1, u8 accuracy.
// INI form: one section "Run<i>" with "Type" (surface word), "Len", "Width",
// "Dir", "TP0", "TP1", "Light", "Long0", "Lat0", "Long1", "Lat1", "Ele0",
// "Ele1", "Slope0", "Slope1" (empty when not known), "Name0", "Name1",
// "App0Cnt", "App1Cnt" with keys "App0[<i>].Name" ..., "Accuracy".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/elements/Approach.h"
#include "util/ChartPosition.h"

class IniFile;
class PackedWriter;

class Runway {
public:
    enum Surface : int32_t { SOLID = 0, CRACKED = 1, GRASS = 2, WATER = 3, UNKNOWN = 4 };
    enum TrafficPattern : int32_t { RIGHT = 0, LEFT = 1, PATTERN_UNKNOWN = 2 };
    // Fewest bytes of a runway record: the fixed fields, two empty names,
    // two empty approach lists and the accuracy byte.
    static constexpr unsigned kMinPackedSize = 79 + 4 + 4 + 4 + 4 + 1;

    // "SOLID", "CRACKED", "GRASS", "WATER", or "UNKNOWN" for any other value.
    static const char* surfaceWord(int32_t surface);

    void write(PackedWriter& out) const;
    bool read(const char* buffer, unsigned& offset, unsigned length);
    void writeToIni(const std::string& section, IniFile* ini) const;
    // Overwrites every field from the section; surface words are compared
    // exactly (other letter cases read as UNKNOWN).
    void setFromIni(const std::string& section, const IniFile* ini);
    // The approaches the section's two counts ask for, as setFromIni reads them.
    static int32_t iniApproachCount(const std::string& section, const IniFile* ini);

    int getAccuracy() const { return accuracy; }

    int32_t surface = UNKNOWN;
    int32_t direction = 0;  // whole degrees, true, from end 0 to end 1
    int32_t length = 0;     // feet; below 1 unknown
    int32_t width = 0;      // feet; below 1 unknown
    int32_t trafficPattern0 = PATTERN_UNKNOWN;
    int32_t trafficPattern1 = PATTERN_UNKNOWN;
    bool lights = false;
    ChartPosition threshold0;
    bool hasThreshold0 = false;
    ChartPosition threshold1;
    bool hasThreshold1 = false;
    int32_t elevation0 = 0;  // feet
    bool hasElevation0 = false;
    int32_t elevation1 = 0;
    bool hasElevation1 = false;
    float slope0 = 0;  // degrees
    bool hasSlope0 = false;
    float slope1 = 0;
    bool hasSlope1 = false;
    std::string name0;  // designators; empty: derived from the direction
    std::string name1;
    std::vector<Approach> approaches0;
    std::vector<Approach> approaches1;
    int32_t accuracy = 0;  // as the airport's grade
};
