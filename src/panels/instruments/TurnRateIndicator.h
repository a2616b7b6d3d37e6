// The turn coordinator: an aircraft symbol that banks with the rate of turn,
// a ball that moves sideways with the lateral acceleration and, as an option,
// the turn rate as text.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

namespace irr { namespace video { class ITexture; } }

class TurnRateIndicator : public GaugePanel {
public:
    TurnRateIndicator(PanelEnvironment& environment, bool drawText);

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "TurnCoordinator"; }

    // Bank of the symbol in degrees (negative: clockwise) for a turn rate in degrees per second.
    static double symbolBank(double turnRate);
    // Ball offset as a share of the square's width for the lateral share q of the acceleration.
    static double ballOffset(double q);
    // Where the turn-rate text goes for a square and the text's size (screen coordinates).
    static irr::core::rect<irr::s32> textRectangle(const irr::core::rect<irr::s32>& square,
                                                   irr::core::dimension2d<irr::u32> textSize);
    bool drawsText() const { return drawText; }

private:
    irr::video::ITexture* bezel;
    irr::video::ITexture* dial;
    irr::video::ITexture* aircraftSymbol;
    irr::video::ITexture* ball;
    bool drawText;
};

class TurnRateIndicatorFactory : public InstrumentPanelFactory {
public:
    explicit TurnRateIndicatorFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/turn_preview.png", "TurnCoordinator") {}

    // "DrawText?": a missing key turns the text off, whatever the preset.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The form with the text option; when confirmed also the sensor keys.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    bool drawsText() const { return drawText; }

private:
    bool drawText = true;
};
