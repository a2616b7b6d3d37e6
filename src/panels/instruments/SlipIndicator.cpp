#include "panels/instruments/SlipIndicator.h"
#include "panels/instruments/InstrumentColours.h"


#include "gui/draw/Drawer2D.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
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
using instrument_colours::kBlack;
constexpr f32 kStripRatio = 5.2605634f;    // 747 : 142
constexpr f32 kPreviewRatio = 3.6440678f;  // 215 : 59
}  // namespace

SlipIndicator::SlipIndicator(PanelEnvironment& environment, bool drawText, video::SColor textColor,
                             video::SColor backgroundColor)
    : GaugePanel(environment, {ISensorData::ACCELERATION, ISensorData::TURN_RATE}),
      tube(loadInstrumentTexture(environment, "media/slip_bg.png")),
      turnMarker(loadInstrumentTexture(environment, "media/slip_bot.png")),
      slipMarker(loadInstrumentTexture(environment, "media/slip_top.png")),
      drawText(drawText),
      textColor(textColor),
      backgroundColor(backgroundColor) {}

s32 SlipIndicator::turnUnits(double r) {
    const double a = std::fabs(r);
    const s32 u = a <= 6.0 ? static_cast<s32>(28.0 * a)
                           : static_cast<s32>(373.0 - 465.22547207943126 * std::exp(-0.13658536585365855 * a));
    return r < 0.0 ? -u : u;
}

SlipIndicator::Layout SlipIndicator::layout(const core::rect<s32>& R, double q, double r,
                                            core::dimension2d<u32> textSize) {
    Layout l;
    const s32 W = R.getWidth(), H = R.getHeight();
    const f32 ratio = static_cast<f32>(W) / static_cast<f32>(H);
    l.inset = 0;
    l.top = 0;
    l.bottom = H;
    if (ratio > kStripRatio) {
        l.inset = static_cast<s32>(0.5f * W - 0.5f * kStripRatio * H + 0.5f);
    } else if (ratio < kStripRatio) {
        const s32 v = static_cast<s32>(0.5f * H - 0.5f * W / kStripRatio + 0.5f);
        l.top = v;
        l.bottom = H - v;
    }
    l.stripWidth = W - 2 * l.inset;
    l.stripHeight = l.bottom - l.top;
    l.strip = core::rect<s32>(R.UpperLeftCorner.X + l.inset, R.UpperLeftCorner.Y + l.top,
                              R.UpperLeftCorner.X + W - l.inset, R.UpperLeftCorner.Y + l.bottom);
    l.markerHeight = static_cast<s32>(0.45 * l.stripHeight);
    l.markerWidth = 2 * (l.markerHeight / 2);
    l.tubeHeight = static_cast<s32>(0.47887325f * l.stripHeight + 0.5f);
    l.turnUnits = turnUnits(r);
    l.turnOffset = static_cast<s32>(static_cast<f32>(l.turnUnits) * static_cast<f32>(l.stripWidth) / 747.0f);
    l.tubeAt = core::vector2d<s32>(l.inset, H / 2 - l.tubeHeight / 2);
    l.slipAt = core::vector2d<s32>(W / 2 + static_cast<s32>(0.5 * l.stripWidth * q) - l.markerHeight / 2, l.top);
    l.turnAt = core::vector2d<s32>(W / 2 + l.turnOffset - l.markerHeight / 2, l.bottom - l.markerHeight);
    const s32 c = R.UpperLeftCorner.X + W / 2 + l.turnOffset;
    const s32 tw = static_cast<s32>(textSize.Width);
    const double top = R.UpperLeftCorner.Y + 0.85 * l.bottom;
    l.textBox = core::rect<s32>(c - tw / 2 - 2, static_cast<s32>(top), c + tw / 2 + 2,
                                static_cast<s32>(top + textSize.Height));
    return l;
}

void SlipIndicator::render(core::rect<s32> target) {
    double q = 0.0;
    instruments::lateralShare(sensorManager, q);
    const double rate = instruments::turnRate(sensorManager);
    const std::wstring text = instruments::turnRateText(rate);
    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    const core::dimension2d<u32> textSize = font ? font->getDimension(text.c_str()) : core::dimension2d<u32>(0, 0);
    const Layout l = layout(target, q, rate, textSize);
    // The strip is read at a glance in a turn: the message box keeps off its rows.
    if (MessageOverlay* messages = environment.messageOverlay())
        messages->updateNonMessageYArea(l.strip.UpperLeftCorner.Y, l.strip.LowerRightCorner.Y);

    driver->draw2DRectangle(backgroundColor, l.strip);
    driver->setViewPort(target);
    drawer->setColor(kWhite);
    // Drawn every frame, the tube square to its texture: the plain filter.
    const TrilinearWhereRound plain(drawer);
    const core::vector2d<f32> corner(0.0f, 0.0f);
    drawer->draw(tube, l.tubeAt, core::dimension2d<s32>(l.stripWidth, l.stripWidth), 0.0f, corner);
    const core::dimension2d<s32> markerSize(l.markerWidth, l.markerHeight);
    drawer->draw(slipMarker, l.slipAt, markerSize, 0.0f, corner);
    drawer->setColor(kBlack);
    drawer->draw(turnMarker, l.turnAt, markerSize, 0.0f, corner);
    drawer->setColor(kWhite);
    setViewportToScreen(driver);

    strip = l.strip;
    textBox = drawText && font ? l.textBox : core::rect<s32>(0, 0, 0, 0);
    if (drawText && font) {
        driver->draw2DRectangle(kBlack, l.textBox);
        font->draw(text.c_str(), l.textBox, textColor, true, true);
    }
    markIfNotLive(l.strip);
}

void SlipIndicatorFactory::loadSetupFromIni(IniFile* config, std::string section) {
    textColor = instruments::readColorOption(config, section, "Color");
    backgroundColor = instruments::readColorOption(config, section, "pfdColor");
    drawText = instruments::readFlagOption(config, section, "drawText");
}

bool SlipIndicatorFactory::setup(IniFile* config, std::string section) {
    const bool accepted = runSettingsDialog(config, section,
                                            {{"Color", "Select Textcolor", "255,255,255,255", CommonIniEditor::COLOR_RGBA},
                                             {"drawText", "Draw TurnRate", "1", CommonIniEditor::BOOLEAN},
                                             {"pfdColor", "Select Backgroundcolor", "128,128,128,64",
                                              CommonIniEditor::COLOR_RGBA}},
                                            true);
    config->set(section, "SensorCount", "0");
    return accepted;
}

IPanel* SlipIndicatorFactory::Create() {
    return created(new SlipIndicator(panelEnvironment(), drawText, textColor, backgroundColor));
}

core::rect<s32> SlipIndicatorFactory::previewRectangle(const core::rect<s32>& target) {
    core::rect<s32> r = target;
    const s32 W = target.getWidth(), H = target.getHeight();
    const f32 ratio = static_cast<f32>(W) / static_cast<f32>(H);
    if (ratio > kPreviewRatio) {
        const s32 i = static_cast<s32>(0.5f * W - 0.5f * kPreviewRatio * H + 0.5f);
        r.UpperLeftCorner.X += i;
        r.LowerRightCorner.X -= i;
    } else if (ratio < kPreviewRatio) {
        const s32 i = static_cast<s32>(0.5f * H - 0.5f * W / kPreviewRatio + 0.5f);
        r.UpperLeftCorner.Y += i;
        r.LowerRightCorner.Y -= i;
    }
    return r;
}

void SlipIndicatorFactory::renderPreview(core::rect<s32> target) {
    if (!preview) return;
    const core::rect<s32> r = previewRectangle(target);
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(kWhite);
    drawOverRectangle(drawer, preview, r);
}
