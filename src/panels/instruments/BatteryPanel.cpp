#include "panels/instruments/BatteryPanel.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/CMBox.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/GaugeGeometry.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace irr;

namespace {
using instrument_colours::kWhite;

void setTextureCorners(Drawer2D* drawer, f32 left, f32 right) {
    const core::vector2d<f32> tc[4] = {{left, 0.0f}, {right, 0.0f}, {left, 1.0f}, {right, 1.0f}};
    drawer->setTextureCoordinates(tc);
}

// Whole hours and minutes of a duration in hours.
std::string hoursAndMinutes(double hours) {
    const double whole = std::trunc(hours);
    return std::to_string(static_cast<long long>(whole)) + " hours " +
           std::to_string(static_cast<long long>(std::trunc((hours - whole) * 60.0))) + " min";
}
}  // namespace

BatteryPanel::BatteryPanel(PanelEnvironment& environment)
    : IPanel(environment),
      drawer(environment.getDrawer()),
      sensorManager(environment.sensorManager()),
      device(environment.getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      charging(loadInstrumentTexture(environment, "media/battery2Charging.png")),
      bar(loadInstrumentTexture(environment, "media/battery2Color.png")),
      highlight(loadInstrumentTexture(environment, "media/battery2Light.png")),
      shadow(loadInstrumentTexture(environment, "media/battery2Shadow.png")),
      unknown(loadInstrumentTexture(environment, "media/battery2Unknown.png")),
      drawn(0, 0, 0, 0) {}

video::SColor BatteryPanel::barColor(double f) {
    auto channel = [](double v) { return static_cast<u32>(std::clamp<long>(std::lround(v), 0, 255)); };
    return video::SColor(255, channel((0.8 - f) * 850.0), channel((f - 0.2) * 850.0), 0);
}

s32 BatteryPanel::filledWidth(s32 width, double f) { return static_cast<s32>(std::lround(width * f)); }

s32 BatteryPanel::emptyWidth(s32 width, double f) { return static_cast<s32>(std::lround((1.0 - f) * width)); }

void BatteryPanel::render(core::rect<s32> target) {
    drawn = makeXic(target, kAspect);
    const s32 w = drawn.getWidth(), h = drawn.getHeight();
    const int state = sensorManager ? sensorManager->getBatteryState() : 0;
    const double f = state == 0 ? 0.0 : sensorManager->getBatteryFill();
    const f32 ff = static_cast<f32>(f);

    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    drawer->setColor(kWhite);
    drawOverRectangle(drawer, shadow, drawn);
    setTextureCorners(drawer, 0.0f, ff);
    drawer->setColor(barColor(f));
    drawer->draw(bar, drawn.UpperLeftCorner, core::dimension2d<s32>(filledWidth(w, f), h), 0.0f,
                 core::vector2d<f32>(0.0f, 0.0f));
    setTextureCorners(drawer, ff, 1.0f);
    drawer->setColor(kWhite);
    drawer->draw(bar, core::vector2d<s32>(static_cast<s32>(std::lround(drawn.UpperLeftCorner.X + w * f)),
                                          drawn.UpperLeftCorner.Y),
                 core::dimension2d<s32>(emptyWidth(w, f), h), 0.0f, core::vector2d<f32>(0.0f, 0.0f));
    drawer->setTextureCoordinates();
    drawOverRectangle(drawer, highlight, drawn);
    if (state == 0) drawOverRectangle(drawer, unknown, drawn);
    if (state == 2) drawOverRectangle(drawer, charging, drawn);
    drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}

std::wstring BatteryPanel::boxText(int state, double f, bool haveRate, double c, double minutesAgo) {
    std::ostringstream text;
    text << "Battery Status: ";
    if (state == 0) {
        text << "unknown";
    } else {
        text << static_cast<long long>(f * 100.0 + 0.5) << "%\n" << (state == 1 ? "not charging" : "charging") << "\n";
    }
    if (haveRate) {
        text << "\nLast measurement (" << roundToString<char>(minutesAgo, 2) << " minutes ago):\n";
        if (c - 1e-6 > 0.0) {
            std::ostringstream percent;
            percent << c * 100.0;
            text << "Charging with: " << percent.str() << " % per second\n"
                 << "Time until fully charged: " << hoursAndMinutes((1.0 - f) / c / 3600.0);
        } else if (c + 1e-6 < 0.0) {
            text << "Discharging with: " << roundToString<char>(-c * 100.0 * 3600.0, 2) << " % per hour\n"
                 << "Time remaining: " << hoursAndMinutes(-f / c / 3600.0);
        }
    }
    return convertUtf8ToWString(text.str());
}

bool BatteryPanel::processEvent(SEvent event) {
    if (!isMouseEventInside(event, EMIE_LMOUSE_PRESSED_DOWN, drawn)) return true;
    const int state = sensorManager ? sensorManager->getBatteryState() : 0;
    const double fill = sensorManager ? sensorManager->getBatteryFill() : 0.0;
    double rate = 0.0;
    const bool haveRate = sensorManager && sensorManager->getBatteryChargeSpeed(rate);
    const double minutes =
        haveRate ? (getMilliSecs() / 1000.0 - sensorManager->getLastChargeSpeedMeasurementTime()) / 60.0 : 0.0;
    new CMBox(device, boxText(state, fill, haveRate, rate, minutes), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
              gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    return false;
}

BatteryPanelFactory::BatteryPanelFactory(PanelEnvironment& environment)
    : InstrumentPanelFactory(environment, "media/battery2Unknown.png", "BatteryPanel"),
      bar(instrumentTextureOnDemand(panelEnvironment(), "media/battery2Color.png")),
      highlight(instrumentTextureOnDemand(panelEnvironment(), "media/battery2Light.png")),
      shadow(instrumentTextureOnDemand(panelEnvironment(), "media/battery2Shadow.png")) {}

bool BatteryPanelFactory::setup(IniFile* config, std::string section) {
    config->set(section, "SensorCount", "0");
    return true;
}

IPanel* BatteryPanelFactory::Create() { return created(new BatteryPanel(panelEnvironment())); }

void BatteryPanelFactory::renderPreview(core::rect<s32> target) {
    const core::rect<s32> r = makeXic(target, BatteryPanel::kAspect);
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    drawer->setColor(kWhite);
    drawOverRectangle(drawer, shadow, r);
    drawOverRectangle(drawer, bar, r);
    drawOverRectangle(drawer, highlight, r);
    drawOverRectangle(drawer, preview, r);
    drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}
