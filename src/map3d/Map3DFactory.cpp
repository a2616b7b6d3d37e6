#include "map3d/Map3DFactory.h"

#include "core/Logger.h"
#include "gui/draw/Drawer2D.h"
#include "map3d/Map3D.h"
#include "map3d/Map3DHost.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/PanelSettingsDialog.h"
#include "panels/menu/IniEditor.h"
#include "util/IniFile.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace irr;

const video::SColor Map3DFactory::kPfdColor(0xff808080);

const Map3DFactory::Row Map3DFactory::kRows[22] = {
    {"useSkyBox", L"Skybox", "1", L"BOOLEAN"},
    {"renderSpeedBar", L"Render SpeedBar", "1", L"BOOLEAN"},
    {"renderAltBar", L"Render AltitudeBar", "1", L"BOOLEAN"},
    {"renderVSpeedBar", L"Render VerticalSpeedBar", "1", L"BOOLEAN"},
    {"renderTrackBar", L"Render Track/BearingBar", "1", L"BOOLEAN"},
    {"pfdVertRatio", L"Aspect Ratio of vertical PFD bars: ", "0.3", L"DOUBLE"},
    {"speedRange", L"Speedrange of the SpeedBar [Knots]:", "40", L"INT"},
    {"altRange", L"Altituderange of the AltitudeBar [feet]:", "400", L"INT"},
    {"vSpeedRange", L"Verical Speedrange of the Vertical SpeedBar [feet/min]: ", "400", L"INT"},
    {"trackRange", L"Range in degrees of the Track/BearingBar: ", "40", L"INT"},
    {"terrain", L"Terrain & Obstacles", "1", L"BOOLEAN"},
    {"lowObstacles", L"Low Obstacles", "0", L"BOOLEAN"},
    {"privateAirports", L"Private Airports", "0", L"BOOLEAN"},
    {"heliports", L"Heliports", "0", L"BOOLEAN"},
    {"lowIFR", L"Low IFR Fixes", "1", L"BOOLEAN"},
    {"highIFR", L"High IFR Fixes", "0", L"BOOLEAN"},
    {"standAlone", L"standalone Fixes", "0", L"BOOLEAN"},
    {"glider", L"Render UL/Gliderports", "0", L"BOOLEAN"},
    {"closed", L"Render Closed Airports", "0", L"BOOLEAN"},
    {"renderBank", L"Render bank angle / lateral acceleration", "1", L"BOOLEAN"},
    {"renderTrueMagHeading", L"Render True/Mag. Heading", "0", L"BOOLEAN"},
    {"renderTrueAirspeed", L"Render True Airspeed (if available)", "1", L"BOOLEAN"},
};

namespace {

// The model width and visibility range of every 3D view, and the tape width as a share of the panel.
constexpr double kViewRange = 25000.0;
constexpr float kModelSize = 20.0f;
constexpr double kPfdHorizRatio = 1.0 / 7.0;

// The keys of one layout section as the settings page would show them: a
// missing key is the page's default; a present one is read by strtol/strtod.
class SectionReader {
public:
    SectionReader(IniFile& config, const std::string& section) : config(config), section(section) {}

    std::string text(const char* key) const {
        if (config.isAvailable(section, key)) return config.get(section, key);
        for (const Map3DFactory::Row& row : Map3DFactory::kRows)
            if (std::string(row.key) == key) return row.defaultText;
        return std::string();
    }
    bool flag(const char* key) const { return std::strtol(text(key).c_str(), nullptr, 10) != 0; }
    // A range of a tape: what the tape can show, at least 1.
    int range(const char* key, long most) const {
        const long v = std::strtol(text(key).c_str(), nullptr, 10);
        const long used = std::min(std::max(v, 1L), most);
        if (used != v) refuse(key, std::to_string(used));
        return int(used);
    }
    // The width / height of a vertical tape: a small positive value at least.
    double ratio(const char* key, double fallback) const {
        const double v = std::strtod(text(key).c_str(), nullptr);
        const double used = std::isfinite(v) ? std::min(std::max(v, 0.01), 10.0) : fallback;
        if (used != v) {
            std::ostringstream out;
            out << used;
            refuse(key, out.str());
        }
        return used;
    }

private:
    void refuse(const char* key, const std::string& used) const {
        writeLog("3D view: \"" + std::string(key) + "\" = \"" + config.get(section, key) + "\" in section " + section +
                     " cannot be shown; " + used + " is used\n",
                 Logger::kToBoth, 0);
    }

    IniFile& config;
    const std::string& section;
};

} // namespace

std::wstring Map3DFactory::descriptor() {
    std::wstring text;
    for (const Row& row : kRows) {
        const std::string key = row.key, defaultText = row.defaultText;
        text += std::wstring(key.begin(), key.end()) + L"," + row.label + L"," +
                std::wstring(defaultText.begin(), defaultText.end()) + L"," + row.type + L";";
    }
    return text;
}

Map3DFactory::Map3DFactory(PanelEnvironment& environment, std::unique_ptr<Map3DHost> host)
    : IPanelFactory(environment),
      host(std::move(host)) {
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    // Read when first drawn: only the menu's page previews and the setup window show it.
    previewTexture = TextureOnDemand(driver, environment.getPath("media/map3d_preview.png"));
}

Map3DFactory::~Map3DFactory() = default;

std::string Map3DFactory::getName() { return Map3D::kName; }

void Map3DFactory::loadSetupFromIni(IniFile* config, std::string section) {
    const SectionReader read(*config, section);
    useSkyBox = read.flag("useSkyBox");
    renderSpeedBar = read.flag("renderSpeedBar");
    renderAltBar = read.flag("renderAltBar");
    renderVSpeedBar = read.flag("renderVSpeedBar");
    renderTrackBar = read.flag("renderTrackBar");
    renderBank = read.flag("renderBank");
    renderTrueMagHeading = read.flag("renderTrueMagHeading");
    renderTrueAirspeed = read.flag("renderTrueAirspeed");
    pfdVertRatio = read.ratio("pfdVertRatio", 0.3);
    // Knots, feet, feet per minute and degrees over a tape's length.
    speedRange = read.range("speedRange", 1000);
    altRange = read.range("altRange", 100000);
    vSpeedRange = read.range("vSpeedRange", 100000);
    trackRange = read.range("trackRange", 360);
    for (const char* key : Map3DView::optionKeys) *categoryFlag(categories, key) = read.flag(key);
}

IniEditor* Map3DFactory::newEditor(const std::string& section) {
    return new IniEditor(panelEnvironment(), section, descriptor(), nullptr);
}

bool Map3DFactory::setup(IniFile* config, std::string section) {
    std::unique_ptr<IniEditor> editor(newEditor(section));
    PanelSettingsDialog dialog;
    const bool confirmed = dialog.run(panelEnvironment(), editor.get(), config);
    if (confirmed) config->set(section, "SensorCount", "0");
    return confirmed;
}

IPanel* Map3DFactory::Create() {
    const Map3DCategories& c = categories;
    IPanel* panel = new Map3D(panelEnvironment(), host.get(), kViewRange, kModelSize, backgroundColor, labelColor,
                              useSkyBox, renderSpeedBar, renderAltBar, renderVSpeedBar, renderTrackBar, renderBank,
                              pfdVertRatio, kPfdColor, speedRange, altRange, vSpeedRange, trackRange, kPfdHorizRatio,
                              c.terrain, c.lowObstacles, c.privateAirports, c.heliports, c.glider, c.closed, c.lowIFR,
                              c.highIFR, c.standAlone, renderTrueMagHeading, renderTrueAirspeed);
    panel->factory = this;
    return panel;
}

void Map3DFactory::renderPreview(core::rect<s32> target) {
    if (!previewTexture) return;
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->draw(previewTexture, target.UpperLeftCorner, core::dimension2d<s32>(target.getWidth(), target.getHeight()),
                 0.0f, core::vector2d<f32>(0, 0));
}
