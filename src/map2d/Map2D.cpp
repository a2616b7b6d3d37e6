#include "map2d/Map2D.h"

const std::vector<std::pair<const char*, const char*>>& Map2D::defaultSettings() {
    static const std::vector<std::pair<const char*, const char*>> keys = {
        {"SensorCount", "2"},        {"Sensor0", "-1"},
        {"Sensor1", "-1"},           {"airspaces", "1"},
        {"airspacesBelow", "17000"}, {"airways", "0"},
        {"bgType", "auto"},          {"bgtype", "auto"},
        {"chartElements", "1"},      {"cities", "1"},
        {"closed", "0"},             {"coastlines", "0"},
        {"countryborders", "1"},     {"descriptions", "1"},
        {"drawNose", "1"},           {"glider", "0"},
        {"heliports", "0"},          {"highIFR", "0"},
        {"highways", "1"},           {"irrelevant", "0"},
        {"lowIFR", "1"},             {"lowObstacles", "0"},
        {"mapElementSize", "0.05"},  {"marks", "0"},
        {"maxElementDrawArea", "10000"}, {"noseLength", "10"},
        {"peaks", "1"},              {"planeSize", "0.1"},
        {"pois", "1"},               {"privateAirports", "0"},
        {"privateHeliports", "0"},   {"railways", "1"},
        {"renderTrueAirspeed", "0"}, {"renderTrueMagHeading", "0"},
        {"standAlone", "0"},         {"succeedingProcedures", "1"},
        {"taxiways", "1"},           {"terrain", "1"},
        {"terrainEnable", "1"},      {"textSize", "1"},
        {"trafficFilterAlt", "0"},   {"transparency", "0"},
        {"transpval", "128"},        {"useRTT", "1"},
        {"water", "1"},
    };
    return keys;
}

Map2D::Map2D(Context* context, const IniFile::Section& settings)
    : PlaceholderPanel(context, "2D-Map"), settings(settings) {}

void Map2D::applyCurrentConfiguration(IniFile* config, std::string& section) {
    for (const auto& entry : settings) config->set(section, entry.first, entry.second);
}
