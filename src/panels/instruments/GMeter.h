// The load-factor gauge: one needle over a dial that is linear between -5 g
// and +5 g and compressed beyond, and the load factor as text.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

namespace irr { namespace video { class ITexture; } }

class GMeter : public GaugePanel {
public:
    explicit GMeter(PanelEnvironment& environment);

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "G-Meter"; }

    // Load factor of the default acceleration record (-y / 9.81); 0 without one.
    static double loadFactor(SensorManager* sensors);
    // Needle rotation in degrees (counter-clockwise) for a load factor.
    static double needleAngle(double g);
    // The text's rectangle: the lower three quarters of the square.
    static irr::core::rect<irr::s32> textRectangle(const irr::core::rect<irr::s32>& square);

private:
    irr::video::ITexture* dial;
    irr::video::ITexture* needle;
    irr::video::ITexture* bezel;
};

class GMeterFactory : public InstrumentPanelFactory {
public:
    explicit GMeterFactory(PanelEnvironment& environment) : InstrumentPanelFactory(environment, "media/acc_preview.png", "G-Meter") {}
    // No form: "SensorCount" = "0".
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
};
