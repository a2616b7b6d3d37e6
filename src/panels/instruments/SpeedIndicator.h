// The round airspeed gauge. Its scale and colour arcs come from the V-speeds
// of the current aircraft profile in the pilot's speed unit and are drawn once,
// at construction, into a 256 x 256 render target; a frame composes that dial,
// the needle and the bezel. Without airspeed it shows the ground speed under a
// red "GroundSpeed" caption.
#pragma once

#include "panels/instruments/GaugePanel.h"
#include "panels/instruments/GaugeMiddleText.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <SColor.h>

namespace irr { namespace video { class ITexture; } }

class SpeedIndicator : public GaugePanel {
public:
    // Speeds in knots; the fall-off exponent shapes the scale (1 linear), the
    // label step is the distance between numbers (0 means 20).
    SpeedIndicator(PanelEnvironment& environment, int dialMinimum, int dialMaximum, int vs, int vno, int vne, int vsse,
                   int vso, int vfe, double fallOff, int labelStep);
    ~SpeedIndicator() override;

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "Ground/AirSpeedIndicator"; }

    // Dial angle in degrees clockwise from 12 o'clock of a speed in the display unit.
    double alpha(double speed) const;
    // Draws the dial face into the rectangle (with the viewport set to it).
    void renderGauge(irr::core::rect<irr::s32> target);

    // The speed the needle shows (knots) and whether it is the ground speed.
    struct ShownSpeed {
        double knots;
        bool groundSpeed;
    };
    static ShownSpeed shownSpeed(SensorManager* sensors);

    // The dial's speeds in the display unit, after construction.
    struct Speeds {
        int dialMinimum, dialMaximum, vs, vno, vne, vsse, vso, vfe;
    };
    const Speeds& getSpeeds() const { return speeds; }
    int getLabelStep() const { return labelStep; }
    irr::video::ITexture* getDialTexture() const { return dialTarget; }
    // The radius of the disc inside the dial's numbers, as a share of the dial's radius.
    double getFreeMiddle() const { return freeMiddle; }
    // Where the "GroundSpeed" caption goes: below the hub, inside the numbers.
    GaugeMiddleText captionPlace(const GaugeGeometry& gauge) const;

private:
    void drawTick(double speed, double innerFactor);

    irr::video::ITexture* bezelMask;
    irr::video::ITexture* bezel;
    irr::video::ITexture* dialTarget = nullptr;  // owned: removed from the driver with the panel
    irr::video::ITexture* needle;
    irr::video::ITexture* arcTexture;
    irr::video::ITexture* tickTexture;
    Speeds speeds;
    double fallOff;
    int labelStep;
    // Until the numbers are drawn: the share inside which they stay on the usual dials.
    double freeMiddle = 0.4;
    irr::video::SColor bezelTint;
    // Centre and radius of the dial face being drawn by renderGauge.
    irr::core::vector2d<irr::s32> faceCentre;
    int faceRadius = 0;
};

class SpeedIndicatorFactory : public InstrumentPanelFactory {
public:
    explicit SpeedIndicatorFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/speed_preview.png", "Ground/AirSpeedIndicator") {}

    // "speedFallOff" and "deltaDesc"; a missing key reads as 0.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The settings dialog of the two options; "SensorCount" = "0" afterwards, whatever the result.
    bool setup(IniFile* config, std::string section) override;
    // A gauge for the current aircraft profile, or for the built-in V-speeds without one.
    IPanel* Create() override;

    double getFallOff() const { return fallOff; }
    int getLabelStep() const { return labelStep; }

private:
    double fallOff = 0.0;
    int labelStep = 0;
};
