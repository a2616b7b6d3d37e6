#include "chart/view/MapOptions.h"

#include <cstdio>
#include <variant>

namespace {
using O = MapOptions;
using Member = std::variant<bool O::*, int O::*, double O::*, std::string O::*>;
struct OptionKey {
    const char* key;
    const char* label;
    Member member;
    // What a number can mean; values outside are refused (flags are 0 or 1).
    double min = 0.0, max = 1.0;
};

// Feet: above any airspace and any traffic that matters to the map.
constexpr double kMaxFeet = 100000.0;
// The most sensors a set-up runs; -1 is the default source.
constexpr double kMaxSensorNumber = 32.0;
// Every key the map reads, in the order the form shows them.
const OptionKey kKeys[] = {
    {"chartElements", "Chart Elements", &O::chartElements},
    {"descriptions", "Descriptions", &O::descriptions},
    {"privateAirports", "Private Airports", &O::privateAirports},
    {"heliports", "Heliports", &O::heliports},
    {"glider", "Render UL/Gliderports", &O::glider},
    {"closed", "Render closed airports", &O::closed},
    {"airspaces", "Airspaces", &O::airspaces},
    {"airspacesBelow", "Render only airspaces below [ft]: ", &O::airspacesBelow, 0.0, kMaxFeet},
    {"irrelevant", "Render irrelevant (blacklisted) airspaces", &O::irrelevant},
    {"airways", "Render Airways", &O::airways},
    {"lowIFR", "Low IFR", &O::lowIFR},
    {"highIFR", "High IFR", &O::highIFR},
    {"marks", "Marks (Flags)", &O::marks},
    {"terrainEnable", "Terrain & Obstacles", &O::terrainEnable},
    {"lowObstacles", "Low Obstacles", &O::lowObstacles},
    {"taxiways", "Render Taxiways etc", &O::taxiways},
    {"highways", "Render Highways", &O::highways},
    {"railways", "Render Railways", &O::railways},
    {"water", "Render Water", &O::water},
    {"coastlines", "Render Coastlines", &O::coastlines},
    {"countryborders", "Render Country Borders", &O::countryborders},
    {"pois", "Points of Interest", &O::pois},
    {"cities", "Cities", &O::cities},
    {"peaks", "Peaks", &O::peaks},
    {"bgType", "Background", &O::bgType},
    // A label scale: a tenth to ten times the standard size.
    {"textSize", "Text Size", &O::textSize, 0.1, 10.0},
    {"drawNose", "Nose", &O::drawNose},
    {"noseLength", "Nose Length [min]", &O::noseLength, 0.0, 60.0},
    // Symbols as a share of the screen's mean side: from a few pixels to half the screen.
    {"mapElementSize", "Element Size", &O::mapElementSize, 0.001, 0.5},
    // The zoom (square degrees a screen shows) up to which chart elements are drawn.
    {"maxElementDrawArea", "Element Limit", &O::maxElementDrawArea, 0.0, 1e6},
    // The own ship as a share of the panel's shorter side.
    {"planeSize", "Plane Size", &O::planeSize, 0.01, 1.0},
    {"useRTT", "Render Textures", &O::useRTT},
    {"succeedingProcedures", "Succeeding Procedures", &O::succeedingProcedures},
    {"trafficFilterAlt", "Traffic Filter [ft]", &O::trafficFilterAlt, 0.0, kMaxFeet},
    {"SensorCount", "", &O::sensorCount, 0.0, 2.0},
    {"Sensor0", "", &O::sensor0, -1.0, kMaxSensorNumber},
    {"Sensor1", "", &O::sensor1, -1.0, kMaxSensorNumber},
};

// Each key through the checked readers: a value that is no number of the
// key's kind or outside what it can mean keeps the option as it was.
void readOptions(O& options, const CheckedIniReader& reader, const std::string& section) {
    for (const OptionKey& k : kKeys) {
        if (auto b = std::get_if<bool O::*>(&k.member)) {
            options.*(*b) = reader.readInt(section, k.key, 0, 1, options.*(*b) ? 1 : 0) != 0;
        } else if (auto i = std::get_if<int O::*>(&k.member)) {
            options.*(*i) = reader.readInt(section, k.key, int(k.min), int(k.max), options.*(*i));
        } else if (auto d = std::get_if<double O::*>(&k.member)) {
            options.*(*d) = reader.readDouble(section, k.key, k.min, k.max, options.*(*d));
        } else if (reader.getFile().isAvailable(section, k.key)) {
            options.*std::get<std::string O::*>(k.member) = reader.getFile().get(section, k.key);
        }
    }
}

std::string formatNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}
} // namespace

void MapOptions::read(const IniFile::Section& section) {
    IniFile values;
    values.setSection("Map2D", section);
    readOptions(*this, CheckedIniReader(values, "", nullptr), "Map2D");
}

void MapOptions::read(const CheckedIniReader& reader, const std::string& section) {
    readOptions(*this, reader, section);
}

std::vector<std::pair<std::string, std::string>> MapOptions::toKeys() const {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const OptionKey& k : kKeys) {
        std::string text;
        if (auto b = std::get_if<bool O::*>(&k.member))
            text = this->*(*b) ? "1" : "0";
        else if (auto i = std::get_if<int O::*>(&k.member))
            text = std::to_string(this->*(*i));
        else if (auto d = std::get_if<double O::*>(&k.member))
            text = formatNumber(this->*(*d));
        else
            text = this->*std::get<std::string O::*>(k.member);
        keys.emplace_back(k.key, text);
    }
    return keys;
}

const std::vector<MapOptionField>& mapOptionFields() {
    static const std::vector<MapOptionField> fields = [] {
        std::vector<MapOptionField> all;
        for (const OptionKey& k : kKeys) {
            const MapOptionField::Kind kind = std::holds_alternative<bool O::*>(k.member)     ? MapOptionField::FLAG
                                              : std::holds_alternative<int O::*>(k.member)    ? MapOptionField::WHOLE_NUMBER
                                              : std::holds_alternative<double O::*>(k.member) ? MapOptionField::NUMBER
                                                                                              : MapOptionField::TEXT;
            all.push_back({k.key, k.label, kind});
        }
        return all;
    }();
    return fields;
}
