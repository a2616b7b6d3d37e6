// The artificial horizon: background, horizon picture with its pitch scale and
// roll ring turn with the roll angle, the horizon slides with the pitch angle;
// the aircraft symbol and the bezel stay fixed. Pitch and roll come from the
// default attitude source. The panel shell also keeps one as an overlay.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <SColor.h>
#include <dimension2d.h>
#include <vector2d.h>

class SensorManager;
struct GaugeGeometry;
namespace irr { namespace video { class ITexture; } }

class AttitudeIndicator : public GaugePanel {
public:
    explicit AttitudeIndicator(PanelEnvironment& environment);

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "Attitude Indicator"; }

    // The main colour tints the bezel background; with an outline colour a
    // one-pixel outline of the gauge's square is drawn, without (null) none.
    void setStyle(irr::video::SColor mainColor, const irr::video::SColor* outlineColor);
    irr::video::SColor getMainColor() const { return mainColor; }
    bool hasOutline() const { return outline; }
    irr::video::SColor getOutlineColor() const { return outlineColor; }

    // Pitch and roll in degrees of the default attitude record; level (0, 0)
    // when the source has no attitude.
    static void readAttitude(SensorManager* sensors, double& pitch, double& roll);

    // Where the horizon picture goes for a pitch and roll (degrees), relative to the square.
    struct HorizonPlacement {
        irr::core::vector2d<irr::s32> centre;
        irr::core::dimension2d<irr::s32> size;
    };
    static HorizonPlacement placeHorizon(const GaugeGeometry& gauge, double pitch, double roll);
    // Where the horizon, whose texels are all opaque, covers the dial's
    // background completely, in the background's texture coordinates.
    static irr::core::rect<irr::f32> horizonCover(const GaugeGeometry& gauge, const HorizonPlacement& place,
                                                  float rotation);

private:
    irr::video::ITexture* bezelBackground;
    irr::video::ITexture* bezel;
    irr::video::ITexture* rollRing;
    irr::video::ITexture* background;
    irr::video::ITexture* horizon;
    irr::video::ITexture* aircraftSymbol;
    irr::video::SColor outlineColor;
    bool outline = false;
    irr::video::SColor mainColor;
};

class AttitudeIndicatorFactory : public InstrumentPanelFactory {
public:
    explicit AttitudeIndicatorFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/attitude_preview.png", "AttitudeIndicator") {}
    IPanel* Create() override;
};
