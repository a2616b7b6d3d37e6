// The altitude tape (hundreds over ticks every 50 units, the value box with
// its last two digits small, the terrain reference box in its clearance
// colour), the altimeter setting and the height above ground below it, and
// the vertical-speed bar beside it.
#include "map3d/FlightDisplay.h"

#include "map3d/FlightDisplayCanvas.h"
#include "map3d/Map3D.h"
#include "panels/PanelEnvironment.h"
#include "sensors/manager/SensorManager.h"
#include "terrain/TerrainManager.h"
#include "util/UnitConverter.h"
#include "util/units.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

const video::SColor kVSpeedColor(0xfff6fcf3);

} // namespace

void FlightDisplay::altitudeTape() {
    const Tape t = verticalTape(int(X0 + w - 2 * W), int(X0 + w - W), panel.altRange);
    const core::rect<int>& tape = t.rect;
    const core::rect<int>& in = t.in;
    const int ih = t.ih, iw = t.iw, range = std::max(panel.altRange, 1);
    const double k = t.k;
    const int left = in.UpperLeftCorner.X, top = in.UpperLeftCorner.Y, right = in.LowerRightCorner.X;
    const long A = std::lround(panel.frameFacts.indicatedAltitude * altitudeFactor);
    const double ownAltitude = panel.view.getAltitude();
    const bool terrain = panel.view.shownCategories.terrain;
    const int boxRight = int(left + 0.75 * iw);

    // Ticks every 100 units labelled in hundreds, and between them every 50.
    const int tick = int(h * 0.025);
    auto offset = [&](long value) { return int(k * double(A - value)) + ih / 2; };
    for (long value = flight_display::firstMultipleAtOrAbove(A - range / 2.0, 100); offset(value) >= -fh; value += 100) {
        const int at = offset(value);
        if (at > ih + fh) continue;
        if (at >= 0 && at <= ih) line({boxRight, top + at}, {right, top + at}, tick, kWhite);
        canvas.drawSkinText(std::to_wstring(value / 100),
                            core::rect<int>(left, top + at - fh / 2, boxRight, top + at - fh / 2 + fh), kWhite, true,
                            true, &tape);
    }
    long minor = flight_display::firstMultipleAtOrAbove(A - range / 2.0, 50);
    if (minor % 100 == 0) minor += 50;
    for (; offset(minor) >= 0; minor += 100)
        if (offset(minor) <= ih) line({int(left + 0.85 * iw), top + offset(minor)}, {right, top + offset(minor)}, tick, kWhite);

    // The terrain reference: its height, placed by the clearance below the
    // aircraft (in the pilot's unit, as the tape's scale), coloured by it in feet.
    if (terrain) {
        const double reference = panel.frameFacts.terrainReferenceHeight;
        const double clearance = ownAltitude - reference;
        const video::SColor color = flight_display::clearanceColor(clearance / kMetresPerFoot);
        const int at = std::clamp(int(std::lround(k * clearance * altitudeFactor + ih / 2.0)), -fh / 2, ih + fh / 2);
        const std::wstring text = std::to_wstring(std::lround(reference * altitudeFactor));
        const int y = tape.UpperLeftCorner.Y + at;
        core::rect<int> box(tape.UpperLeftCorner.X, y - fh / 2, int(tape.UpperLeftCorner.X + 0.75 * iw), y - fh / 2 + fh);
        const int excess = canvas.skinTextSize(text).Width - box.getWidth();
        if (excess > 0) box.UpperLeftCorner.X -= excess;
        const bool onTape = at >= 0 && at <= ih;
        canvas.drawBox(onTape ? panel.pfdLabelTexture : panel.pfdLabel2Texture, box, &P, color);
        if (onTape)
            pointer({box.LowerRightCorner.X, box.UpperLeftCorner.Y}, {int(iw * 0.25), fh}, 0.0f, {0.0f, 0.0f}, color);
        // Black on the filled box on the tape; the box off the tape is an outline over the dark tape, where
        // black could not be read: its text takes the clearance colour.
        canvas.drawSkinText(text, box, onTape ? kBlack : color, true, true, nullptr);
    }

    // Title and value box, the last two digits smaller.
    canvas.setFontScale(smallScale);
    canvas.drawFontText(L"MSL (100" + unitLabel(units::ALTITUDE) + L")", titleStrip(tape, int(fh / 2.5)), kBlack, true,
                        true, &tape);
    const flight_display::AltitudeText value = flight_display::altitudeText(double(A));
    canvas.setFontScale(largeScale);
    const core::dimension2d<int> leadSize = canvas.fontTextSize(value.lead);
    const core::vector2d<float> tailScale = S * 0.9f;
    canvas.setFontScale(tailScale);
    const core::dimension2d<int> tailSize = canvas.fontTextSize(value.tail);
    const core::rect<int> box = valueBox(tape.UpperLeftCorner.X, boxRight, in.getCenter().Y,
                                         {leadSize.Width + tailSize.Width, std::max(leadSize.Height, tailSize.Height)});
    canvas.drawBox(panel.pfdLabelTexture, box, &tape, panel.valueBoxColor);
    if (value.tail.empty()) {
        canvas.setFontScale(largeScale);
        canvas.drawFontText(value.lead, box, kWhite, true, true, nullptr);
    } else {
        const int start = box.getCenter().X - (leadSize.Width + tailSize.Width) / 2;
        const int split = start + leadSize.Width;
        canvas.setFontScale(largeScale);
        canvas.drawFontText(value.lead, core::rect<int>(start, box.UpperLeftCorner.Y, split, box.LowerRightCorner.Y),
                            kWhite, false, true, nullptr);
        canvas.setFontScale(tailScale);
        canvas.drawFontText(value.tail,
                            core::rect<int>(split, box.UpperLeftCorner.Y, split + tailSize.Width, box.LowerRightCorner.Y),
                            kWhite, false, true, nullptr);
    }
    canvas.setFontScale(S);
    pointer({box.LowerRightCorner.X, box.UpperLeftCorner.Y}, {int(iw * 0.25), box.getHeight()}, 0.0f, {0.0f, 0.0f},
            kBlack);

    // The altimeter setting, then the height above ground.
    const int settingTop = std::max(tape.LowerRightCorner.Y, box.LowerRightCorner.Y);
    const core::rect<int> setting(tape.UpperLeftCorner.X, settingTop, tape.LowerRightCorner.X, settingTop + fh);
    canvas.drawBox(panel.pfdRectTexture, setting, &P, panel.pfdColor);
    const std::wstring settingText = sensors ? sensors->getAltimeterSetting() : L"n/A";
    const float scale = std::min(canvas.optimalFontScale(settingText, setting.getSize()), S.X);
    canvas.setFontScale({scale, scale});
    canvas.drawFontText(settingText, setting, kWhite, true, true, nullptr);
    canvas.setFontScale(S);
    TerrainManager* terrainManager = panel.environment.terrainManager();
    if (terrain && terrainManager) {
        const double e = terrainManager->getCurrentElevation();
        if (std::fabs(e) > 1e-4) {
            const core::rect<int> agl(tape.UpperLeftCorner.X, setting.LowerRightCorner.Y, int(X0 + w - 0.1 * W),
                                      setting.LowerRightCorner.Y + fh);
            canvas.drawBox(panel.pfdRectTexture, agl, &P, panel.pfdColor);
            const long height = std::lround((ownAltitude - e) * altitudeFactor * 0.1) * 10;
            canvas.drawFontText(L"AGL: " + std::to_wstring(height) + L" " + unitLabel(units::ALTITUDE), agl, kWhite,
                                true, true, nullptr);
        }
    }
}

void FlightDisplay::verticalSpeedBar() {
    const double ratio = H / W; // 1 / pfdVertRatio, kept positive
    core::rect<int> bar(int(X0 + w - W), int(yc - 0.45 * W * ratio), int(X0 + w - 0.1 * W), int(yc + 0.45 * W * ratio));
    panel.correctPFDRect(bar, fh / 2 + M);
    canvas.drawBox(panel.pfdRectTexture, bar, &P, panel.pfdColor);
    const int left = bar.UpperLeftCorner.X, bw = bar.getWidth(), bh = bar.getHeight();
    canvas.setFontScale(smallScale);
    canvas.drawFontText(unitLabel(units::VERTICAL_SPEED), titleStrip(bar, int(fh / 2.5)), kBlack, true, true, &bar);
    canvas.setFontScale(S);
    const double f = double(std::lround((sensors ? sensors->getFilteredVerticalSpeed() : 0.0) / kMetresPerFoot * 60.0));

    // -2000 ... 2000 ft/min over the scale, ±1000 labelled.
    const int q = bh * 4 / 75, yb = bar.LowerRightCorner.Y - q, sh = bh - 2 * q;
    for (int i = 0; i <= 4; ++i) {
        const int y = yb - i * sh / 4;
        const int start = i % 2 == 0 ? left + 4 * bw / 5 : left + 3 * bw / 4;
        line({start, y}, {bar.LowerRightCorner.X, y}, int(h * 0.025), kVSpeedColor);
        if (i == 1 || i == 3)
            canvas.drawSkinText(flight_display::verticalSpeedScaleLabel(i == 1, converter),
                                core::rect<int>(left, y - fh / 2, start, y - fh / 2 + fh), kVSpeedColor, true, true,
                                nullptr);
    }

    // The pointer follows the climb past the bar's ends.
    const int y = flight_display::verticalSpeedPointerY(yb, sh, f);
    const std::wstring text = flight_display::verticalSpeedText(f, converter);
    canvas.setFontScale(largeScale);
    const int textHeight = canvas.fontTextSize(text).Height;
    const core::rect<int> box(left, y - textHeight / 2, int(left + 0.8 * bw), y - textHeight / 2 + textHeight);
    canvas.drawBox(panel.pfdLabelTexture, box, &P, panel.valueBoxColor);
    pointer({box.LowerRightCorner.X, box.UpperLeftCorner.Y}, {int(0.2 * bw), box.getHeight()}, 0.0f, {0.0f, 0.0f},
            panel.valueBoxColor);
    const float scale = canvas.optimalFontScale(text, box.getSize());
    canvas.setFontScale({scale, scale});
    canvas.drawFontText(text, box, kWhite, true, true, nullptr);
    canvas.setFontScale(S);
    canvas.setColor(kWhite);
}
