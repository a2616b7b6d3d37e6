// The device's own battery: a symbol whose bar fills from the left and runs
// from red through yellow to green, with a plug while charging and a question
// mark while no power-supply status is known. A press opens a box with the
// fill, the charging state, the measured rate and the time until full or empty.
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <SColor.h>

#include <string>

class Drawer2D;
class SensorManager;
namespace irr { class IrrlichtDevice; namespace video { class ITexture; class IVideoDriver; } }

class BatteryPanel : public IPanel {
public:
    // Width over height of every battery picture (256 : 119).
    static constexpr float kAspect = 2.1512606f;

    explicit BatteryPanel(PanelEnvironment& environment);

    void OnPageChange() override {}
    void render(irr::core::rect<irr::s32> target) override;
    // A left press inside the drawn battery opens the box (false: used).
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "BatteryPanel"; }

    // The bar's tint for a fill of 0..1.
    static irr::video::SColor barColor(double fill);
    // Widths of the filled and the empty part of the bar.
    static irr::s32 filledWidth(irr::s32 width, double fill);
    static irr::s32 emptyWidth(irr::s32 width, double fill);
    // The box text for a state (0 unknown, 1 not charging, 2 charging) and fill;
    // the rate lines only when a rate was measured (fill share per second).
    static std::wstring boxText(int state, double fill, bool haveRate, double rate, double minutesAgo);
    const irr::core::rect<irr::s32>& getDrawnRectangle() const { return drawn; }

private:
    Drawer2D* drawer;
    SensorManager* sensorManager;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::video::ITexture* charging;
    irr::video::ITexture* bar;
    irr::video::ITexture* highlight;
    irr::video::ITexture* shadow;
    irr::video::ITexture* unknown;
    irr::core::rect<irr::s32> drawn;
};

class BatteryPanelFactory : public InstrumentPanelFactory {
public:
    explicit BatteryPanelFactory(PanelEnvironment& environment);
    // No form: "SensorCount" = "0".
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // The empty battery with its question mark.
    void renderPreview(irr::core::rect<irr::s32> target) override;

private:
    // Read when the preview is first drawn, as the preview itself.
    TextureOnDemand bar;
    TextureOnDemand highlight;
    TextureOnDemand shadow;
};
