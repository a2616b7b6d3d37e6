// The heading indicator: a card turned so that the heading stands at the top,
// a fixed aircraft symbol, an orange heading marker the pilot sets with a tap
// or a drag, and a magenta marker at the current procedure's desired bearing.
// The panel shell also keeps one as an overlay and styles it with setStyle.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <SColor.h>

namespace irr { namespace video { class ITexture; } }

class Compass : public GaugePanel {
public:
    explicit Compass(PanelEnvironment& environment);

    void render(irr::core::rect<irr::s32> target) override;
    // Sets the heading marker from a left-button release or a drag inside the
    // last drawn rectangle (false: used); every other event goes on.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "Compass"; }

    // With an outline colour the tinted bezel background and a one-pixel
    // outline are drawn, without (null) neither.
    void setStyle(irr::video::SColor mainColor, const irr::video::SColor* outlineColor);

    // Pointer angle in degrees counter-clockwise from the right (screen y down), 0..360.
    static double pointerAngle(int dx, int dy);
    double getMarkerValue() const { return markerValue; }
    double getDisplayedHeading() const { return displayedHeading; }
    // Rotations of the pictures for the last render (degrees, counter-clockwise).
    double cardRotation() const { return displayedHeading; }
    double markerRotation() const { return displayedHeading + markerValue; }
    // The course marker's rotation, or false when the plan is empty.
    bool courseMarkerRotation(double& rotation);
    bool hasOutline() const { return outline; }
    irr::video::SColor getMainColor() const { return mainColor; }

private:
    irr::video::ITexture* bezelBackground;
    irr::video::ITexture* bezel;
    irr::video::ITexture* card;
    irr::video::ITexture* marker;
    irr::video::ITexture* aircraftSymbol;
    double markerValue = 0.0;
    irr::core::rect<irr::s32> hitRectangle;
    double displayedHeading = 0.0;
    irr::video::SColor outlineColor;
    bool outline = false;
    irr::video::SColor mainColor;
};

class CompassFactory : public InstrumentPanelFactory {
public:
    explicit CompassFactory(PanelEnvironment& environment) : InstrumentPanelFactory(environment, "media/comp_preview.png", "Compass") {}
    IPanel* Create() override;
};
