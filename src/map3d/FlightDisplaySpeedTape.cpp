// The speed tape: the speed in the pilot's unit over ticks every 5 units,
// the aircraft's V-bands on its right edge, the value box with its pointer,
// and the ground-speed and true-airspeed read-outs below it.
#include "map3d/FlightDisplay.h"

#include "map3d/FlightDisplayCanvas.h"
#include "map3d/FlightDisplaySources.h"
#include "map3d/Map3D.h"
#include "map3d/Map3DHost.h"
#include "sensors/AOneValueData.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"

#include <algorithm>
#include <cmath>

using namespace irr;

void FlightDisplay::speedTape() {
    const flight_display::ShownSpeed shown =
        flight_display::chooseSpeed(defaultRecord<AOneValueData>(sensors, ISensorData::AIR_SPEED),
                                    defaultRecord<AOneValueData>(sensors, ISensorData::GROUND_SPEED));
    const int v = int(shown.knots * speedFactor);
    const std::wstring speedUnit = unitLabel(units::SPEED);
    const bool groundSpeedReadout = shown.airspeed && shown.groundSpeedReadout;
    const std::wstring groundSpeedText = std::to_wstring(std::lround(shown.groundSpeedKnots * speedFactor));
    const std::optional<double> tas = sensors ? sensors->getTrueAirspeed() : std::nullopt;
    const bool tasReadout = panel.renderTrueAirspeed || (tas && *tas > 0.0);
    const std::wstring tasText = tas ? flight_display::trueAirspeedText(*tas, speedFactor) : L"n/A";
    const int tapeLeft = int(W + X0), tapeRight = int(2 * W + X0);
    const int readouts =
        (groundSpeedReadout ? readoutHeight(tapeLeft, tapeRight, L"GS " + speedUnit, groundSpeedText) : 0) +
        (tasReadout ? readoutHeight(tapeLeft, tapeRight, L"TAS " + speedUnit, tasText) : 0);

    const Tape t = verticalTape(tapeLeft, tapeRight, panel.speedRange, readouts);
    const core::rect<int>& tape = t.rect;
    const core::rect<int>& in = t.in;
    const int ih = t.ih, iw = t.iw, range = std::max(panel.speedRange, 1);
    const double k = t.k;
    const int left = in.UpperLeftCorner.X, top = in.UpperLeftCorner.Y, right = in.LowerRightCorner.X;
    const int majorEnd = int(left + 0.75 * iw);

    // The title and value box are placed first: the tick numbers keep clear of them.
    const core::rect<int> titleBox = titleStrip(tape, fh / 2);
    const Title title = placeTitle((shown.airspeed ? L"IAS " : L"GS ") + speedUnit, titleBox, iw);
    canvas.setFontScale(largeScale);
    const std::wstring valueText = std::to_wstring(v);
    const core::rect<int> box = valueBox(tape.UpperLeftCorner.X, majorEnd, in.getCenter().Y, canvas.fontTextSize(valueText));
    canvas.setFontScale(S);

    // The V-bands, from the current aircraft or the fixed ones.
    std::optional<Map3DHost::VSpeeds> profile = panel.host ? panel.host->currentVSpeeds() : std::nullopt;
    const Map3DHost::VSpeeds vs = profile ? *profile : Map3DHost::VSpeeds();
    auto y = [&](int knots) { return flight_display::vSpeedOffset(v, knots, speedFactor, k, ih); };
    const int bandLeft = int(left + 0.85 * iw);
    auto band = [&](int from, int to, video::SColor color, int shift) {
        const int a = y(from), b = y(to);
        if (a == b) return;
        canvas.setColor(color);
        canvas.drawStretched(panel.speedBarTexture,
                             core::rect<int>(bandLeft + shift, top + std::min(a, b), right, top + std::max(a, b)), &P);
    };
    band(vs.Vno, vs.Vs, video::SColor(0xff00ff00), 0);
    band(vs.Vne, vs.Vno, video::SColor(0xffffff00), 0);
    band(vs.Vfe, vs.Vso, kWhite, int(0.075 * iw));
    auto crossLine = [&](int knots, video::SColor color) {
        const int at = int(k * double(v - int(knots * speedFactor))) + ih / 2;
        if (at <= 0 || at >= ih) return;
        line({left, top + at}, {right, top + at}, int(h * 0.075), color);
    };
    crossLine(vs.Vne, video::SColor(0xffff0000));
    if (vs.Vsse * speedFactor >= 0.0) crossLine(vs.Vsse, video::SColor(0xff004589));

    // Ticks every 10 units with their values, and between them every 5.
    const int tick = int(h * 0.025);
    auto offset = [&](int value) { return int(k * double(v - value)) + ih / 2; };
    TickNumbers numbers;
    for (int value = flight_display::firstMultipleAtOrAbove(v - range / 2.0, 10); offset(value) >= -fh; value += 10) {
        const int at = offset(value);
        if (value < 0 || at > ih + fh) continue;
        if (at >= 0 && at <= ih) tapeLine(title, {majorEnd, top + at}, {right, top + at}, tick, kWhite);
        const core::rect<int> number(left, top + at - fh / 2, majorEnd, top + at - fh / 2 + fh);
        if (numberFits(number, tape, titleBox, box)) numbers.emplace_back(std::to_wstring(value), number);
    }
    int minor = flight_display::firstMultipleAtOrAbove(v - range / 2.0, 5);
    if (minor % 10 == 0) minor += 5;
    for (; offset(minor) >= 0; minor += 10) {
        const int at = offset(minor);
        if (minor < 0 || at > ih) continue;
        tapeLine(title, {bandLeft, top + at}, {right, top + at}, tick, kWhite);
    }
    drawTickNumbers(numbers, kWhite, &tape);

    // Title and value box.
    drawTitle(title, &tape);
    canvas.setFontScale(largeScale);
    canvas.drawBox(panel.pfdLabelTexture, box, &tape, panel.valueBoxColor);
    canvas.drawFontText(valueText, box, kWhite, true, true, nullptr);
    canvas.setFontScale(S);

    // The ground speed beside an airspeed, and the true airspeed, below the tape.
    int below = tape.LowerRightCorner.Y;
    if (groundSpeedReadout) below = readoutBelow(tape, below, L"GS " + speedUnit, groundSpeedText);
    if (tasReadout) readoutBelow(tape, below, L"TAS " + speedUnit, tasText);

    pointer(box.LowerRightCorner - core::vector2d<int>(0, box.getHeight()), {int(iw * 0.25), box.getHeight()}, 0.0f,
            {0.0f, 0.0f}, kBlack);
}

int FlightDisplay::readoutBelow(const core::rect<int>& tape, int top, const std::wstring& label,
                                const std::wstring& value) {
    const int left = tape.UpperLeftCorner.X, right = tape.LowerRightCorner.X;
    // The label as small as a title, and like a title never cut at the box's edges.
    const core::vector2d<float> labelScale = titleScale(label, labelRoom(left, right));
    canvas.setFontScale(labelScale);
    const int labelHeight = canvas.fontTextSize(label).Height;
    canvas.setFontScale(S);
    const int valueHeight = canvas.fontTextSize(value).Height;
    const core::rect<int> box(left, top, right, top + labelHeight + valueHeight);
    canvas.drawBox(panel.pfdRectTexture, box, &P, panel.pfdColor);
    canvas.setFontScale(labelScale);
    canvas.drawFontText(label, core::rect<int>(left, top, right, top + labelHeight), kBlack, true, true, nullptr);
    canvas.setFontScale(S);
    canvas.drawFontText(value, core::rect<int>(left, top + labelHeight, right, Y0 + h), kWhite, true, false, nullptr);
    return box.LowerRightCorner.Y;
}
