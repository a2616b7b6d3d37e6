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
    const double ownAltitude = panel.view.getAltitude();
    const bool terrain = panel.view.shownCategories.terrain;
    TerrainManager* terrainManager = panel.environment.terrainManager();
    const double elevation = terrain && terrainManager ? terrainManager->getCurrentElevation() : 0.0;
    const bool aglShown = terrain && terrainManager && std::fabs(elevation) > 1e-4;
    // Below the tape: the altimeter setting, the height above ground, and
    // the room the terrain box takes when it stands below the tape's end.
    const int below = fh + (aglShown ? fh : 0) + (terrain ? fh : 0);
    const Tape t = verticalTape(int(X0 + w - 2 * W), int(X0 + w - W), panel.altRange, below);
    const core::rect<int>& tape = t.rect;
    const core::rect<int>& in = t.in;
    const int ih = t.ih, iw = t.iw, range = std::max(panel.altRange, 1);
    const double k = t.k;
    const int left = in.UpperLeftCorner.X, top = in.UpperLeftCorner.Y, right = in.LowerRightCorner.X;
    const long A = std::lround(panel.frameFacts.indicatedAltitude * altitudeFactor);
    const int boxRight = int(left + 0.75 * iw);

    // The title and value box are placed first: the tick numbers keep clear of them.
    const core::rect<int> titleBox = titleStrip(tape, int(fh / 2.5));
    const Title title = placeTitle(L"MSL (100" + unitLabel(units::ALTITUDE) + L")", titleBox, iw);
    const flight_display::AltitudeText value = flight_display::altitudeText(double(A));
    canvas.setFontScale(largeScale);
    const core::dimension2d<int> leadSize = canvas.fontTextSize(value.lead);
    const core::vector2d<float> tailScale = S * 0.9f;
    canvas.setFontScale(tailScale);
    const core::dimension2d<int> tailSize = canvas.fontTextSize(value.tail);
    canvas.setFontScale(S);
    const core::rect<int> box = valueBox(tape.UpperLeftCorner.X, boxRight, in.getCenter().Y,
                                         {leadSize.Width + tailSize.Width, std::max(leadSize.Height, tailSize.Height)});

    int terrainBoxBottom = tape.LowerRightCorner.Y;
    core::rect<int> terrainBox(0, 0, 0, 0);
    // The terrain reference: its height, placed by the clearance below the
    // aircraft (in the pilot's unit, as the tape's scale), coloured by it in feet.
    if (terrain) {
        const double reference = panel.frameFacts.terrainReferenceHeight;
        const double clearance = ownAltitude - reference;
        const video::SColor color = flight_display::clearanceColor(clearance / kMetresPerFoot);
        const int at = std::clamp(int(std::lround(k * clearance * altitudeFactor + ih / 2.0)), -fh / 2, ih + fh / 2);
        const std::wstring text = std::to_wstring(std::lround(reference * altitudeFactor));
        const int y = tape.UpperLeftCorner.Y + at;
        core::rect<int> marker(tape.UpperLeftCorner.X, y - fh / 2, int(tape.UpperLeftCorner.X + 0.75 * iw), y - fh / 2 + fh);
        const int excess = canvas.skinTextSize(text).Width - marker.getWidth();
        if (excess > 0) marker.UpperLeftCorner.X -= excess;
        const bool onTape = at >= 0 && at <= ih;
        terrainBoxBottom = marker.LowerRightCorner.Y;
        terrainBox = marker;
        canvas.drawBox(onTape ? panel.pfdLabelTexture : panel.pfdLabel2Texture, marker, &P, color);
        if (onTape)
            pointer({marker.LowerRightCorner.X, marker.UpperLeftCorner.Y}, {int(iw * 0.25), fh}, 0.0f, {0.0f, 0.0f}, color);
        // Black on the filled marker on the tape; the marker off the tape is an outline over the dark tape, where
        // black could not be read: its text takes the clearance colour.
        canvas.drawSkinText(text, marker, onTape ? kBlack : color, true, true, nullptr);
    }

    // Ticks every 100 units labelled in hundreds, and between them every 50.
    const int tick = int(h * 0.025);
    auto offset = [&](long value) { return int(k * double(A - value)) + ih / 2; };
    TickNumbers numbers;
    for (long tickValue = flight_display::firstMultipleAtOrAbove(A - range / 2.0, 100); offset(tickValue) >= -fh; tickValue += 100) {
        const int at = offset(tickValue);
        if (at > ih + fh) continue;
        if (at >= 0 && at <= ih) tapeLine(title, {boxRight, top + at}, {right, top + at}, tick, kWhite);
        const core::rect<int> number(left, top + at - fh / 2, boxRight, top + at - fh / 2 + fh);
        if (numberFits(number, tape, titleBox, box, terrainBox)) numbers.emplace_back(std::to_wstring(tickValue / 100), number);
    }
    long minor = flight_display::firstMultipleAtOrAbove(A - range / 2.0, 50);
    if (minor % 100 == 0) minor += 50;
    for (; offset(minor) >= 0; minor += 100)
        if (offset(minor) <= ih)
            tapeLine(title, {int(left + 0.85 * iw), top + offset(minor)}, {right, top + offset(minor)}, tick, kWhite);
    drawTickNumbers(numbers, kWhite, &tape);

    // Title and value box, the last two digits smaller.
    drawTitle(title, &tape);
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

    // The altimeter setting, then the height above ground, below the terrain box where it overhangs.
    const int settingTop = std::max({tape.LowerRightCorner.Y, box.LowerRightCorner.Y, terrainBoxBottom});
    const core::rect<int> setting(tape.UpperLeftCorner.X, settingTop, tape.LowerRightCorner.X, settingTop + fh);
    canvas.drawBox(panel.pfdRectTexture, setting, &P, panel.pfdColor);
    const std::wstring settingText = sensors ? sensors->getAltimeterSetting() : L"n/A";
    const float scale = std::min(canvas.optimalFontScale(settingText, setting.getSize()), S.X);
    canvas.setFontScale({scale, scale});
    canvas.drawFontText(settingText, setting, kWhite, true, true, nullptr);
    canvas.setFontScale(S);
    if (aglShown) {
        const core::rect<int> agl(tape.UpperLeftCorner.X, setting.LowerRightCorner.Y, int(X0 + w - 0.1 * W),
                                  setting.LowerRightCorner.Y + fh);
        canvas.drawBox(panel.pfdRectTexture, agl, &P, panel.pfdColor);
        const long height = std::lround((ownAltitude - elevation) * altitudeFactor * 0.1) * 10;
        canvas.drawFontText(L"AGL: " + std::to_wstring(height) + L" " + unitLabel(units::ALTITUDE), agl, kWhite,
                            true, true, nullptr);
    }
}

void FlightDisplay::verticalSpeedBar() {
    const double ratio = H / W; // 1 / pfdVertRatio, kept positive
    core::rect<int> bar(int(X0 + w - W), int(yc - 0.45 * W * ratio), int(X0 + w - 0.1 * W), int(yc + 0.45 * W * ratio));
    panel.correctPFDRect(bar, fh / 2 + M);
    canvas.drawBox(panel.pfdRectTexture, bar, &P, panel.pfdColor);
    const int left = bar.UpperLeftCorner.X, bw = bar.getWidth(), bh = bar.getHeight();
    const Title title = placeTitle(unitLabel(units::VERTICAL_SPEED), titleStrip(bar, int(fh / 2.5)), inner(bar).getWidth());
    drawTitle(title, &bar);
    const double f = double(std::lround((sensors ? sensors->getFilteredVerticalSpeed() : 0.0) / kMetresPerFoot * 60.0));

    // The pointer follows the climb past the bar's ends; its box is placed
    // first, so that the scale's numbers keep clear of it.
    const int q = bh * 4 / 75, yb = bar.LowerRightCorner.Y - q, sh = bh - 2 * q;
    const int y = flight_display::verticalSpeedPointerY(yb, sh, f);
    const std::wstring text = flight_display::verticalSpeedText(f, converter);
    canvas.setFontScale(largeScale);
    const int textHeight = canvas.fontTextSize(text).Height;
    canvas.setFontScale(S);
    const core::rect<int> box(left, y - textHeight / 2, int(left + 0.8 * bw), y - textHeight / 2 + textHeight);

    // -2000 ... 2000 ft/min over the scale, ±1000 labelled.
    TickNumbers numbers;
    for (int i = 0; i <= 4; ++i) {
        const int lineY = yb - i * sh / 4;
        const int start = i % 2 == 0 ? left + 4 * bw / 5 : left + 3 * bw / 4;
        tapeLine(title, {start, lineY}, {bar.LowerRightCorner.X, lineY}, int(h * 0.025), kVSpeedColor);
        const core::rect<int> number(left, lineY - fh / 2, start, lineY - fh / 2 + fh);
        if ((i == 1 || i == 3) && !number.isRectCollided(box))
            numbers.emplace_back(flight_display::verticalSpeedScaleLabel(i == 1, converter), number);
    }
    drawTickNumbers(numbers, kVSpeedColor, nullptr);

    canvas.drawBox(panel.pfdLabelTexture, box, &P, panel.valueBoxColor);
    pointer({box.LowerRightCorner.X, box.UpperLeftCorner.Y}, {int(0.2 * bw), box.getHeight()}, 0.0f, {0.0f, 0.0f},
            panel.valueBoxColor);
    const float scale = canvas.optimalFontScale(text, box.getSize());
    canvas.setFontScale({scale, scale});
    canvas.drawFontText(text, box, kWhite, true, true, nullptr);
    canvas.setFontScale(S);
    canvas.setColor(kWhite);
}
