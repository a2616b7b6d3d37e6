#include "map2d/Map2D.h"
#include "map2d/Map2DOptionsForm.h"

#include "core/Context.h"
#include "gui/forms/IniEditor.h"
#include "panels/instruments/PanelSettingsDialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace {
using Member = std::variant<bool Map2D::Options::*, int Map2D::Options::*, double Map2D::Options::*,
                            std::string Map2D::Options::*>;
struct OptionKey {
    const char* key;
    const char* label;
    Member member;
};

using O = Map2D::Options;
// Every key the map reads, in the order the form shows them.
const OptionKey kKeys[] = {
    {"chartElements", "Chart Elements", &O::chartElements},
    {"descriptions", "Descriptions", &O::descriptions},
    {"privateAirports", "Private Airports", &O::privateAirports},
    {"heliports", "Heliports", &O::heliports},
    {"glider", "Render UL/Gliderports", &O::glider},
    {"closed", "Render closed airports", &O::closed},
    {"airspaces", "Airspaces", &O::airspaces},
    {"airspacesBelow", "Render only airspaces below [ft]: ", &O::airspacesBelow},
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
    {"textSize", "Text Size", &O::textSize},
    {"drawNose", "Nose", &O::drawNose},
    {"noseLength", "Nose Length [min]", &O::noseLength},
    {"mapElementSize", "Element Size", &O::mapElementSize},
    {"maxElementDrawArea", "Element Limit", &O::maxElementDrawArea},
    {"planeSize", "Plane Size", &O::planeSize},
    {"useRTT", "Render Textures", &O::useRTT},
    {"succeedingProcedures", "Succeeding Procedures", &O::succeedingProcedures},
    {"trafficFilterAlt", "Traffic Filter [ft]", &O::trafficFilterAlt},
    {"SensorCount", "", &O::sensorCount},
    {"Sensor0", "", &O::sensor0},
    {"Sensor1", "", &O::sensor1},
};

bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string formatNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}
} // namespace

void Map2D::Options::read(const IniFile::Section& section) {
    for (const OptionKey& k : kKeys) {
        auto found = section.find(k.key);
        if (found == section.end()) continue;
        const std::string& text = found->second;
        double number = 0;
        if (auto b = std::get_if<bool O::*>(&k.member)) {
            if (text == "1" || text == "0") this->*(*b) = text == "1";
        } else if (auto i = std::get_if<int O::*>(&k.member)) {
            if (parseNumber(text, number) && std::fabs(number) < 1e9) this->*(*i) = int(number);
        } else if (auto d = std::get_if<double O::*>(&k.member)) {
            if (parseNumber(text, number)) this->*(*d) = number;
        } else {
            this->*std::get<std::string O::*>(k.member) = text;
        }
    }
}

std::vector<std::pair<std::string, std::string>> Map2D::Options::toKeys() const {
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

void openMap2DOptionsForm(Map2D* map) {
    Context* context = map->context;
    std::vector<std::string> keys, labels, defaults;
    std::vector<CommonIniEditor::ValueType> types;
    IniFile form;
    const std::string section = "Map2D";
    for (const auto& entry : map->getOptions().toKeys()) {
        const OptionKey* k = nullptr;
        for (const OptionKey& candidate : kKeys)
            if (entry.first == candidate.key) k = &candidate;
        if (!k || !*k->label) continue; // the sensor keys are not the pilot's to edit here
        keys.push_back(k->key);
        labels.push_back(k->label);
        defaults.push_back(entry.second);
        types.push_back(std::holds_alternative<bool O::*>(k->member)     ? CommonIniEditor::BOOLEAN
                        : std::holds_alternative<int O::*>(k->member)    ? CommonIniEditor::INT
                        : std::holds_alternative<double O::*>(k->member) ? CommonIniEditor::DOUBLE
                                                                         : CommonIniEditor::STRING);
        form.set(section, k->key, entry.second);
    }
    IniEditor editor(context, section, int(keys.size()), keys.data(), labels.data(), defaults.data(), types.data(),
                     "Map2DOptions.hti");
    PanelSettingsDialog dialog;
    if (!dialog.run(context, &editor, &form)) return;
    Map2D::Options changed = map->getOptions();
    changed.read(form.getSection(section));
    map->setOptions(changed);
}

void openMap2DHelp(Context* context, const char* page) { thisCustomization.init(context)->OnHelpButtonPressed(page); }

void setProfilePreference(Context* context, IPanel::OptimizedSettings profile) {
    const std::string path = context->getPath("data/preferences.ini");
    IniFile preferences(path);
    preferences.set("", "settings", std::to_string(int(profile)));
    preferences.save(path);
}
