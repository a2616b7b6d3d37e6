#include "panels/instruments/Altimeter.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/GaugeMiddleText.h"
#include "panels/instruments/InstrumentReadings.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {
using instrument_colours::kWhite;
// The dial's numerals begin 0.58 of its radius from the centre: the setting
// text keeps within 0.55 of it, clear of them.
constexpr double kFreeMiddle = 0.55;
}  // namespace

GaugeMiddleText Altimeter::settingPlace(const GaugeGeometry& gauge) {
    return GaugeMiddleText{kFreeMiddle, gauge.height / 6.0, 0.5};
}

float Altimeter::settingTextShare(core::dimension2d<u32> text, const GaugeGeometry& gauge) {
    return settingPlace(gauge).share(text, gauge);
}

Altimeter::Altimeter(PanelEnvironment& environment)
    : GaugePanel(environment, {ISensorData::ALTITUDE}),
      bezel(loadInstrumentTexture(environment, "media/gauge_back_alpha.png")),
      dial(loadInstrumentTexture(environment, "media/alt_bg.png")),
      tenThousandsNeedle(loadInstrumentTexture(environment, "media/alt_10000.png")),
      thousandsNeedle(loadInstrumentTexture(environment, "media/alt_1000.png")),
      hundredsNeedle(loadInstrumentTexture(environment, "media/alt_100.png")),
      hitSquare(0, 0, 0, 0) {}

Altimeter::Needles Altimeter::needleRotations(double altitude) {
    return Needles{-36.0f * static_cast<float>(Angle0to360(altitude / 10000.0)),
                   -36.0f * static_cast<float>(Angle0to360(altitude / 1000.0)),
                   -36.0f * static_cast<float>(Angle0to360(altitude / 100.0))};
}

double Altimeter::displayedAltitude() const {
    const double metres = instruments::displayAltitude(sensorManager);
    const units::UnitConverter* units = environment.unitConverter();
    return units ? units->altitudeFromMetres(metres) : metres;
}

void Altimeter::render(core::rect<s32> target) {
    const Needles needles = needleRotations(displayedAltitude());
    const std::wstring setting = sensorManager->getAltimeterSetting();

    const GaugeGeometry gauge(target);
    hitSquare = gauge.square;
    driver->setViewPort(gauge.square);
    layers.drawFixed(gauge, 0, dial, kWhite, GaugeLayers::ON_DIAL);

    setViewportToScreen(driver);
    if (FlexibleFont* font = environment.panelFont()) {
        // The panel font is sized for buttons: on a small dial it would cover
        // the numerals, so it is drawn smaller where the middle cannot hold it.
        settingTextRect = settingPlace(gauge).draw(*font, setting, gauge, kWhite);
    }

    driver->setViewPort(gauge.square);
    drawer->setColor(kWhite);
    layers.drawTurning(gauge, tenThousandsNeedle, needles.tenThousands);
    layers.drawTurning(gauge, thousandsNeedle, needles.thousands);
    layers.drawTurning(gauge, hundredsNeedle, needles.hundreds);
    layers.drawFixed(gauge, 1, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    setViewportToScreen(driver);
    markIfNotLive(gauge.square);
}

bool Altimeter::processEvent(SEvent event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP) return true;
    const s32 x = event.MouseInput.X;
    const s32 y = event.MouseInput.Y;
    // A cleared square (page changed, not drawn since) takes no tap, not even at (0, 0).
    const bool drawn = hitSquare.getWidth() > 0;
    const bool inside = drawn && hitSquare.UpperLeftCorner.X <= x && x <= hitSquare.LowerRightCorner.X &&
                        hitSquare.UpperLeftCorner.Y <= y && y <= hitSquare.LowerRightCorner.Y;
    if (inside) environment.showAltimeterSettings();
    return true;
}

IPanel* AltimeterFactory::Create() { return created(new Altimeter(panelEnvironment())); }
