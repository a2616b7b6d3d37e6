#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/instruments/GaugeGeometry.h"
#include "sensors/Attitude_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/airData.h"
#include "util/angles.h"
#include "util/mathUtils.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

namespace {
using instrument_colours::kWhite;

core::vector3d<f32> toFloat(const core::vector3d<f64>& v) {
    return core::vector3d<f32>(static_cast<f32>(v.X), static_cast<f32>(v.Y), static_cast<f32>(v.Z));
}
} // namespace

AttitudeIndicator::AttitudeIndicator(PanelEnvironment& environment)
    : GaugePanel(environment, {ISensorData::ATTITUDE}),
      bezelBackground(loadInstrumentTexture(environment, "media/gauge_back_back.png")),
      bezel(loadInstrumentTexture(environment, "media/gauge_back_alpha.png")),
      rollRing(loadInstrumentTexture(environment, "media/horizon_back.png")),
      background(loadInstrumentTexture(environment, "media/horizonbg_back.png")),
      horizon(loadInstrumentTexture(environment, "media/horizon.png")),
      aircraftSymbol(loadInstrumentTexture(environment, "media/horizon_top.png")),
      outlineColor(environment.skin() ? environment.skin()->getColor(gui::EGDC_BUTTON_TEXT) : kWhite),
      mainColor(environment.skin() ? environment.skin()->getBackgroundColor() : video::SColor(255, 0, 0, 0)) {}

void AttitudeIndicator::setStyle(video::SColor main, const video::SColor* outlineColour) {
    mainColor = main;
    outline = outlineColour != nullptr;
    if (outlineColour) outlineColor = *outlineColour;
}

void AttitudeIndicator::readAttitude(SensorManager* sensors, double& pitch, double& roll) {
    pitch = 0.0;
    roll = 0.0;
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::ATTITUDE) : nullptr;
    if (!sensor || !sensor->isDataTypeSupported(ISensorData::ATTITUDE)) return;
    auto* record = dynamic_cast<Attitude_Data*>(sensor->getData(ISensorData::ATTITUDE));
    if (!record) return;
    const core::vector3d<f32> forward = toFloat(record->matrix.getForwardVector());
    const core::vector3d<f32> up = toFloat(record->matrix.getUpVector());
    pitch = CalcIndicatedPitch(forward, up);
    roll = CalcIndicatedRoll(forward, up);
}

core::rect<f32> AttitudeIndicator::horizonCover(const GaugeGeometry& gauge, const HorizonPlacement& place,
                                               float rotation) {
    // The horizon turns with the background, so in the background's own axes
    // it is an upright rectangle: undo the turn of its offset from the centre.
    const double a = rotation / kDegreesPerRadian, c = std::cos(a), s = std::sin(a);
    const double dx = place.centre.X - gauge.centre.X, dy = place.centre.Y - gauge.centre.Y;
    const double x = dx * c - dy * s, y = dx * s + dy * c;
    // Two pixels in from its edges, where its opaque texels cover every sample.
    constexpr double kInset = 2.0;
    const double halfW = 0.5 * place.size.Width - kInset, halfH = 0.5 * place.size.Height - kInset;
    const double w = gauge.dialSize.Width, h = gauge.dialSize.Height;
    if (halfW <= 0.0 || halfH <= 0.0 || w <= 0.0 || h <= 0.0) return core::rect<f32>(0, 0, 0, 0);
    return core::rect<f32>(static_cast<f32>(0.5 + (x - halfW) / w), static_cast<f32>(0.5 + (y - halfH) / h),
                           static_cast<f32>(0.5 + (x + halfW) / w), static_cast<f32>(0.5 + (y + halfH) / h));
}

AttitudeIndicator::HorizonPlacement AttitudeIndicator::placeHorizon(const GaugeGeometry& gauge, double pitch,
                                                                    double roll) {
    const double k = -0.011111111111111112 * Latitudinize(pitch);
    const int e = static_cast<int>(0.76 * gauge.dialSize.Height);
    const double s = std::sin(roll / kDegreesPerRadian);
    const double c = std::cos(roll / kDegreesPerRadian);
    HorizonPlacement placement;
    placement.centre = core::vector2d<s32>(static_cast<s32>(gauge.centre.X - s * k * e),
                                           static_cast<s32>(gauge.centre.Y - c * k * e));
    placement.size = core::dimension2d<s32>(static_cast<s32>(0.76 * gauge.dialSize.Width), e);
    return placement;
}

void AttitudeIndicator::render(core::rect<s32> target) {
    const GaugeGeometry gauge(target);
    driver->setViewPort(gauge.square);
    double pitch = 0.0, roll = 0.0;
    readAttitude(sensorManager, pitch, roll);
    const f32 rotation = static_cast<f32>(roll);
    const HorizonPlacement place = placeHorizon(gauge, pitch, roll);

    drawer->setColor(kWhite);
    const core::rect<f32> covered = horizonCover(gauge, place, rotation);
    layers.drawTurning(gauge, background, rotation, &covered, rollRing);
    layers.drawMoving(horizon, place.centre, place.size, rotation);
    layers.drawTurning(gauge, rollRing, rotation);
    layers.drawFixed(gauge, 0, bezelBackground, mainColor, GaugeLayers::OVER_SQUARE);
    layers.drawFixed(gauge, 1, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    layers.drawFixed(gauge, 2, aircraftSymbol, kWhite, GaugeLayers::ON_DIAL);

    setViewportToScreen(driver);
    markIfNotLive(gauge.square);
    if (outline) driver->draw2DRectangleOutline(gauge.square, outlineColor);
}

IPanel* AttitudeIndicatorFactory::Create() { return created(new AttitudeIndicator(panelEnvironment())); }
