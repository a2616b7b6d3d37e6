#include "panels/instruments/TurnRateIndicator.h"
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

TurnRateIndicator::TurnRateIndicator(PanelEnvironment& environment, bool drawText)
    : GaugePanel(environment, {ISensorData::TURN_RATE, ISensorData::ACCELERATION}),
      bezel(loadInstrumentTexture(environment, "media/gauge_back_alpha.png")),
      dial(loadInstrumentTexture(environment, "media/turn_bg.png")),
      aircraftSymbol(loadInstrumentTexture(environment, "media/turn_plane.png")),
      ball(loadInstrumentTexture(environment, "media/turn_ball.png")),
      drawText(drawText) {}

double TurnRateIndicator::symbolBank(double r) {
    const double b = 90.0 - 90.0 * std::exp(-0.08377147609363535 * std::fabs(r));
    return r > 0.0 ? -b : b;
}

double TurnRateIndicator::ballOffset(double q) {
    const double o = 0.3359 * (1.0 - std::exp(-1.732875 * std::fabs(q)));
    return q < 0.0 ? -o : o;
}

core::rect<s32> TurnRateIndicator::textRectangle(const core::rect<s32>& square, core::dimension2d<u32> size) {
    const double w = square.getWidth(), h = square.getHeight();
    const s32 left = static_cast<s32>(square.UpperLeftCorner.X + 0.5 * w - 0.5 * size.Width);
    const s32 top = static_cast<s32>(square.UpperLeftCorner.Y + 0.25 * h);
    return core::rect<s32>(left, top, left + static_cast<s32>(size.Width), top + static_cast<s32>(size.Height));
}

void TurnRateIndicator::render(core::rect<s32> target) {
    const double rate = instruments::turnRate(sensorManager);
    double q = 0.0;
    const bool haveBall = instruments::lateralShare(sensorManager, q);
    const GaugeGeometry gauge(target);
    driver->setViewPort(gauge.square);
    layers.drawFixed(gauge, 0, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    layers.drawFixed(gauge, 1, dial, kWhite, GaugeLayers::ON_DIAL);
    if (haveBall) {
        const core::vector2d<s32> at(static_cast<s32>(gauge.width * ballOffset(q)) + gauge.centre.X, gauge.centre.Y);
        const TrilinearWhereRound plain(drawer);
        drawer->draw(ball, at, gauge.dialSize, 0.0f, core::vector2d<f32>(0.5f, 0.5f));
    }
    layers.drawTurning(gauge, aircraftSymbol, static_cast<f32>(symbolBank(rate)));
    setViewportToScreen(driver);

    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (drawText && font) {
        const std::wstring text = instruments::turnRateText(rate);
        font->draw(text.c_str(), textRectangle(gauge.square, font->getDimension(text.c_str())), kWhite, true, true);
    }
    markIfNotLive(gauge.square);
}

void TurnRateIndicatorFactory::loadSetupFromIni(IniFile* config, std::string section) {
    drawText = instruments::readFlagOption(config, section, "DrawText?");
}

bool TurnRateIndicatorFactory::setup(IniFile* config, std::string section) {
    const bool accepted =
        runSettingsDialog(config, section, {{"DrawText?", "Draw turnrate text", "1", CommonIniEditor::BOOLEAN}}, false);
    if (accepted) {
        config->set(section, "SensorCount", "2");
        config->set(section, "Sensor0", "-1");
        config->set(section, "Sensor1", "-1");
    }
    return accepted;
}

IPanel* TurnRateIndicatorFactory::Create() { return created(new TurnRateIndicator(panelEnvironment(), drawText)); }
