#include "panels/instruments/VerticalSpeedIndicator.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/GaugeGeometry.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/units.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

#include <algorithm>

using namespace irr;

namespace {
using instrument_colours::kWhite;

unsigned int verticalSpeedUnit(PanelEnvironment& environment) {
    const units::UnitConverter* converter = environment.unitConverter();
    if (!converter) return units::FEET_PER_MINUTE;
    return converter->defaultUnits[units::VERTICAL_SPEED];
}
}  // namespace

VerticalSpeedIndicator::VerticalSpeedIndicator(PanelEnvironment& environment)
    : GaugePanel(environment, {ISensorData::VERTICAL_SPEED}),
      metricDial(verticalSpeedUnit(environment) == units::METRES_PER_SECOND) {
    bezel = loadInstrumentTexture(environment, "media/gauge_back_alpha.png");
    dial = loadInstrumentTexture(environment, metricDial ? "media/vsi_bg_m.png" : "media/vsi_bg.png");
    needle = loadInstrumentTexture(environment, "media/alt_100.png");
}

double VerticalSpeedIndicator::deflection(double feetPerMinute) {
    // ln 2 / 1500: half of the 180 degrees at 1500 ft/min.
    const double d = 180.0 * (1.0 - std::exp(-std::fabs(feetPerMinute) * 0.00046209812033333334));
    return feetPerMinute < 0.0 ? -d : d;
}

std::wstring VerticalSpeedIndicator::readout(double feetPerMinute, unsigned int unit) {
    if (unit == units::METRES_PER_SECOND) return roundToString<wchar_t>(feetPerMinute * kMetresPerFoot / 60.0, 1);
    return std::to_wstring(std::lround(feetPerMinute));
}

core::rect<s32> VerticalSpeedIndicator::readoutRect(const core::rect<s32>& q, core::dimension2d<u32> size) {
    s32 x = static_cast<s32>(0.25 * q.UpperLeftCorner.X + 0.75 * q.LowerRightCorner.X);
    const s32 y = static_cast<s32>(0.5 * q.UpperLeftCorner.Y + 0.5 * q.LowerRightCorner.Y);
    const s32 halfW = static_cast<s32>(size.Width / 2), halfH = static_cast<s32>(size.Height / 2);
    // The dial's right edge, less a margin of a fiftieth of the square.
    const s32 dialRight = q.UpperLeftCorner.X + q.getWidth() / 2 + static_cast<s32>(q.getWidth() * 128.0 / 305.0) -
                          q.getWidth() / 50;
    x = std::max(q.getCenter().X, std::min(x, dialRight - halfW));
    return core::rect<s32>(x - halfW, y - halfH, x + halfW, y + halfH);
}

void VerticalSpeedIndicator::render(core::rect<s32> target) {
    const double rate = sensorManager->getFilteredVerticalSpeed() / kMetresPerFoot * 60.0;
    const GaugeGeometry gauge(target);
    driver->setViewPort(gauge.square);
    layers.drawFixed(gauge, 0, dial, kWhite, GaugeLayers::ON_DIAL);
    layers.drawTurning(gauge, needle, static_cast<f32>(90.0 - deflection(rate)));
    setViewportToScreen(driver);

    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    if (gui::IGUIFont* font = skin ? skin->getFont() : nullptr) {
        const std::wstring text = readout(rate, verticalSpeedUnit(environment));
        font->draw(text.c_str(), readoutRect(gauge.square, font->getDimension(text.c_str())), kWhite, true, true,
                   &gauge.square);
    }
    layers.drawFixed(gauge, 1, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    markIfNotLive(gauge.square);
}

IPanel* VerticalSpeedIndicatorFactory::Create() { return created(new VerticalSpeedIndicator(panelEnvironment())); }
