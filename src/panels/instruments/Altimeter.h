// The three-needle altimeter: hundreds, thousands and ten-thousands of the
// pilot's altitude unit over a printed dial, with the altimeter setting as
// text. A tap opens the menu's altimeter setting window.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

namespace irr { namespace video { class ITexture; } }
struct GaugeGeometry;
struct GaugeMiddleText;

class Altimeter : public GaugePanel {
public:
    explicit Altimeter(PanelEnvironment& environment);

    // Taps do nothing until the gauge is drawn again.
    void OnPageChange() override { hitSquare = irr::core::rect<irr::s32>(0, 0, 0, 0); }
    void render(irr::core::rect<irr::s32> target) override;
    // Opens the altimeter setting window on a tap inside the gauge; the event
    // always goes on to the panels below.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "Altimeter"; }

    // Needle rotations in degrees (negative: clockwise) for an altitude in the display unit.
    struct Needles {
        float tenThousands;
        float thousands;
        float hundreds;
    };
    static Needles needleRotations(double altitude);
    // The indicated altitude in the pilot's altitude unit.
    double displayedAltitude() const;
    const irr::core::rect<irr::s32>& getHitSquare() const { return hitSquare; }
    // The share of its size at which a text of the given size (at the panel
    // font's scale) is drawn as the setting: at most 1, and small enough that
    // it stays clear of the dial's numerals.
    static float settingTextShare(irr::core::dimension2d<irr::u32> text, const GaugeGeometry& gauge);
    // Where the setting goes: centred a sixth of the gauge below its middle.
    static GaugeMiddleText settingPlace(const GaugeGeometry& gauge);
    // The setting text's rectangle as last drawn (screen pixels).
    const irr::core::rect<irr::s32>& getSettingTextRect() const { return settingTextRect; }

private:
    irr::video::ITexture* bezel;
    irr::video::ITexture* dial;
    irr::video::ITexture* tenThousandsNeedle;
    irr::video::ITexture* thousandsNeedle;
    irr::video::ITexture* hundredsNeedle;
    irr::core::rect<irr::s32> hitSquare;
    irr::core::rect<irr::s32> settingTextRect;
};

class AltimeterFactory : public InstrumentPanelFactory {
public:
    explicit AltimeterFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/alt_preview.png", "Altimeter") {}
    IPanel* Create() override;
};
