// The round vertical speed gauge: a needle over a printed dial (feet per minute
// or metres per second) and a digital readout. Level flight points the needle
// to 9 o'clock, 1500 ft/min climb to 12 o'clock; very large rates approach
// 3 o'clock without reaching it.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <dimension2d.h>
#include <rect.h>

namespace irr { namespace video { class ITexture; } }

class VerticalSpeedIndicator : public GaugePanel {
public:
    explicit VerticalSpeedIndicator(PanelEnvironment& environment);

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "VerticalSpeedIndicator"; }

    // Needle deflection in degrees from 9 o'clock (positive: climb) for a rate in feet per minute.
    static double deflection(double feetPerMinute);
    // The readout of a rate in feet per minute: metres per second with one decimal
    // for the vertical speed unit 0, whole feet per minute for every other unit.
    static std::wstring readout(double feetPerMinute, unsigned int verticalSpeedUnit);
    // Where the readout of that size stands in the gauge's square: centred at
    // three quarters of its width and halfway down, moved left as far as it
    // takes to end inside the dial (a long sink rate on a small gauge ran past
    // the dial, and the square cut its last digit).
    static irr::core::rect<irr::s32> readoutRect(const irr::core::rect<irr::s32>& square,
                                                 irr::core::dimension2d<irr::u32> textSize);
    // True when the dial marked in metres per second was chosen.
    bool hasMetricDial() const { return metricDial; }

private:
    irr::video::ITexture* bezel;
    irr::video::ITexture* dial;
    irr::video::ITexture* needle;
    bool metricDial;
};

class VerticalSpeedIndicatorFactory : public InstrumentPanelFactory {
public:
    explicit VerticalSpeedIndicatorFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/vsi_preview.png", "VerticalSpeedIndicator") {}
    IPanel* Create() override;
};
