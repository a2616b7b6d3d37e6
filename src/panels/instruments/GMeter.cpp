#include "panels/instruments/GMeter.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/InstrumentReadings.h"
#include "util/IniFile.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

namespace {
using instrument_colours::kWhite;
}

GMeter::GMeter(PanelEnvironment& environment)
    : GaugePanel(environment, {ISensorData::ACCELERATION}),
      dial(loadInstrumentTexture(environment, "media/acc.png")),
      needle(loadInstrumentTexture(environment, "media/alt_100.png")),
      bezel(loadInstrumentTexture(environment, "media/gauge_back_alpha.png")) {}

double GMeter::loadFactor(SensorManager* sensors) {
    double y = 0.0;
    return instruments::verticalAcceleration(sensors, y) ? -y / 9.81 : 0.0;
}

double GMeter::needleAngle(double g) {
    const double s = g < 0.0 ? -1.0 : 1.0;
    const double a = std::fabs(g);
    if (a < 5.0) return 90.0 - 27.0 * a * s;
    return 90.0 - (180.0 - 903.8492 * std::exp(-0.6 * a)) * s;
}

core::rect<s32> GMeter::textRectangle(const core::rect<s32>& q) {
    return core::rect<s32>(q.UpperLeftCorner.X,
                           static_cast<s32>(0.75 * q.UpperLeftCorner.Y + 0.25 * q.LowerRightCorner.Y),
                           q.LowerRightCorner.X, q.LowerRightCorner.Y);
}

void GMeter::render(core::rect<s32> target) {
    const double g = loadFactor(sensorManager);
    const GaugeGeometry gauge(target);
    driver->setViewPort(gauge.square);
    layers.drawFixed(gauge, 0, dial, kWhite, GaugeLayers::ON_DIAL);
    layers.drawTurning(gauge, needle, static_cast<f32>(needleAngle(g)));
    layers.drawFixed(gauge, 1, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    setViewportToScreen(driver);
    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    if (gui::IGUIFont* font = skin ? skin->getFont() : nullptr)
        font->draw(instruments::oneDecimal(g).c_str(), textRectangle(gauge.square), kWhite, true, true);
    markIfNotLive(gauge.square);
}

bool GMeterFactory::setup(IniFile* config, std::string section) {
    config->set(section, "SensorCount", "0");
    return true;
}

IPanel* GMeterFactory::Create() { return created(new GMeter(panelEnvironment())); }
