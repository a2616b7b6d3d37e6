// The factory of the 3D view panel, "3D-Map" (registry position 3). It keeps
// one set of options, which loadSetupFromIni overwrites from a layout section
// before each Create; its settings page edits the section's 22 keys.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/view/Map3DView.h"
#include "panels/IPanelFactory.h"

#include <SColor.h>

#include <memory>
#include <string>

class IniEditor;
class Map3DHost;
namespace irr {
namespace video {
class ITexture;
}
} // namespace irr

class Map3DFactory : public IPanelFactory {
public:
    // One row of the settings page: key, label, default text and type word.
    struct Row {
        const char* key;
        const wchar_t* label;
        const char* defaultText;
        const wchar_t* type;
    };
    static const Row kRows[22];
    // The settings page's descriptor: the rows as "key,label,default,TYPE;" records.
    static std::wstring descriptor();
    // The tape colour of every 3D view; no key changes it.
    static const irr::video::SColor kPfdColor;

    // The new panels take their shader materials and chart store through the host (may be null).
    Map3DFactory(PanelEnvironment& environment, std::unique_ptr<Map3DHost> host);
    ~Map3DFactory() override;

    // A missing key takes the settings page's default; a value that is no
    // number reads as 0; a range outside what a tape can show is brought
    // into it and named in the log.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The settings page on the section, run until the pilot closes it; on
    // confirming, the edited keys are in the section and "SensorCount" is "0".
    // A screen change closes it unconfirmed.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    std::string getName() override;
    void renderPreview(irr::core::rect<irr::s32> target) override;
    // The settings page on the section (a test replaces it); the caller owns it.
    virtual IniEditor* newEditor(const std::string& section);

    // The options, as the next Create uses them.
    irr::video::SColor backgroundColor{0xff000000};
    irr::video::SColor labelColor{0xffffffff};
    bool useSkyBox = false;
    TextureOnDemand previewTexture;
    bool renderSpeedBar = true, renderAltBar = true, renderVSpeedBar = true, renderTrackBar = true, renderBank = true;
    bool renderTrueMagHeading = false;
    bool renderTrueAirspeed = true;
    double pfdVertRatio = 0.3;
    int speedRange = 40, altRange = 400, vSpeedRange = 400, trackRange = 40;
    Map3DCategories categories = withLowIFR();

private:
    static Map3DCategories withLowIFR() {
        Map3DCategories c;
        c.lowIFR = true;
        return c;
    }

    std::unique_ptr<Map3DHost> host;
};
