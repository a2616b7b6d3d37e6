// The flat slip/skid strip of a primary flight display: on a tinted
// background a tube, a slip marker along its upper edge that follows the
// lateral acceleration, a black turn-rate marker along its lower edge and, as
// an option, the turn rate as text under that marker. It draws into a strip
// of 747 : 142 fitted into its rectangle.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <SColor.h>

namespace irr { namespace video { class ITexture; } }

class SlipIndicator : public GaugePanel {
public:
    SlipIndicator(PanelEnvironment& environment, bool drawText, irr::video::SColor textColor,
                  irr::video::SColor backgroundColor);

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "Slip/Skid Indicator"; }

    // Where everything goes for a rectangle, a lateral share q, a turn rate and
    // the text's size. Positions of the pictures are relative to the rectangle,
    // the strip and the text box are in screen coordinates.
    struct Layout {
        irr::s32 inset, top, bottom;  // the fitted strip, relative to the rectangle
        irr::s32 stripWidth, stripHeight;
        irr::s32 markerHeight, markerWidth, tubeHeight;
        irr::s32 turnUnits, turnOffset;
        irr::core::vector2d<irr::s32> tubeAt, slipAt, turnAt;
        irr::core::rect<irr::s32> strip, textBox;
    };
    static Layout layout(const irr::core::rect<irr::s32>& target, double q, double turnRate,
                         irr::core::dimension2d<irr::u32> textSize);
    // Turn units (half the strip is 373.5) for a rate in degrees per second.
    static irr::s32 turnUnits(double turnRate);
    // The strip and the turn rate text's box as last drawn (screen pixels); the box is empty while the text is off.
    const irr::core::rect<irr::s32>& getStrip() const { return strip; }
    const irr::core::rect<irr::s32>& getTextBox() const { return textBox; }

private:
    irr::video::ITexture* tube;
    irr::video::ITexture* turnMarker;
    irr::video::ITexture* slipMarker;
    bool drawText;
    irr::video::SColor textColor;
    irr::video::SColor backgroundColor;
    irr::core::rect<irr::s32> strip, textBox;
};

class SlipIndicatorFactory : public InstrumentPanelFactory {
public:
    explicit SlipIndicatorFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/slip_preview.png", "Slip/Skid Indicator") {}

    // "Color", "pfdColor" (with alpha) and "drawText"; missing keys read 0.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The form of the three options; "SensorCount" = "0" whatever the result.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // The preview over a strip of 215 : 59 fitted into the rectangle.
    void renderPreview(irr::core::rect<irr::s32> target) override;
    static irr::core::rect<irr::s32> previewRectangle(const irr::core::rect<irr::s32>& target);

    bool drawText = false;
    irr::video::SColor textColor{0};
    irr::video::SColor backgroundColor{0};
};
