// The track bar below the attitude: the track in the middle over ticks every
// 5 degrees, the lateral-acceleration and turn-rate marks, the bearing of the
// leg flown and its element, length and time to go.
#include "map3d/FlightDisplay.h"

#include "chart/elements/IChartElement.h"
#include "chart/store/IChartElementSource.h"
#include "map3d/FlightDisplayCanvas.h"
#include "map3d/FlightDisplaySources.h"
#include "map3d/Map3D.h"
#include "navigation/IProcedure.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/InstrumentReadings.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/mathUtils.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

const video::SColor kMagenta(0xffb400b4);

} // namespace

void FlightDisplay::trackBar() {
    const std::optional<double> track = sensors ? sensors->getDesiredTrack() : std::nullopt;
    const int barHeight = int((largeScale.X / S.X) * fh * 1.5);
    const int bottom = int(yc + H / 2);
    core::rect<int> bar(int(X0 + 2.25 * r * w), bottom - barHeight, int(X0 + w - 2.25 * r * w), bottom);
    core::rect<int> in = inner(bar);
    const int room = int(in.LowerRightCorner.Y + 2.0 / 3.0 * in.getHeight() + 2 * fh) - Y0;
    if (room > h) {
        bar -= core::vector2d<int>(0, room - h);
        in -= core::vector2d<int>(0, room - h);
    }
    canvas.drawBox(panel.pfdRectTexture, bar, &P, panel.pfdColor);
    const int ih = in.getHeight(), iw = in.getWidth();
    const int range = std::max(panel.trackRange, 1);
    const double k = double(iw) / range;
    const int cx = in.getCenter().X, cy = in.getCenter().Y;
    const int innerBottom = in.LowerRightCorner.Y;

    const int titleTop = std::min(int(bar.UpperLeftCorner.Y - fh / 2.5), bar.UpperLeftCorner.Y - titleHeight);
    drawTitle(placeTitle(L"GroundTrack/Bearing",
                         core::rect<int>(bar.UpperLeftCorner.X, titleTop, bar.LowerRightCorner.X, bar.UpperLeftCorner.Y),
                         bar.getWidth()),
              nullptr);

    // The lateral acceleration below the middle, between the two quarter marks.
    if (defaultRecord<Acceleration_Data>(sensors, ISensorData::ACCELERATION)) {
        const int d = flight_display::deflection(panel.frameFacts.lateralAcceleration, iw, flight_display::kLateralRate);
        line({cx + d, innerBottom}, {cx + d, innerBottom + ih / 3}, ih * 3 / 2, video::SColor(0xff0080ff));
    }
    line({cx, innerBottom}, {cx, innerBottom + ih / 3}, ih / 2, kBlack);
    line({cx - iw / 4, innerBottom}, {cx - iw / 4, innerBottom + ih / 3}, ih, kWhite);
    line({cx + iw / 4, innerBottom}, {cx + iw / 4, innerBottom + ih / 3}, ih, kWhite);

    // The turn rate, averaged over a fifth of a second: an arrow at the turn's
    // end of the bar, and its value on a marker below.
    if (auto* rate = defaultRecord<AOneValueData>(sensors, ISensorData::TURN_RATE)) {
        flight_display::stepTurnRate(panel.turnRateAverage, panel.turnRateWindowStart, panel.turnRateSum,
                                     panel.turnRateCount, rate->value, now);
        const double average = panel.turnRateAverage;
        const int arrow = int(0.5 * ih);
        if (flight_display::showsTurnArrow(average)) {
            if (average < 0.0)
                pointer({bar.UpperLeftCorner.X, innerBottom + ih / 3 - ih / 4}, {arrow, arrow}, 180.0f, {0.0f, 0.0f},
                        kWhite);
            else
                pointer({bar.LowerRightCorner.X, innerBottom + ih / 3 - 3 * ih / 4}, {arrow, arrow}, 0.0f,
                        {0.0f, 0.0f}, kWhite);
        }
        const std::wstring text = flight_display::turnRateLabel(average);
        const int x = cx + flight_display::deflection(average, 0.5 * iw, flight_display::kTurnRateRate);
        const int markTop = innerBottom + 2 * ih / 3 + fh;
        pointer({x, markTop - ih / 6}, {ih / 3, ih / 3}, 90.0f, {0.5f, 0.5f}, kBlack);
        const int tw = canvas.skinTextSize(text).Width;
        const core::rect<int> box(x - tw / 2 - 2, markTop, x - tw / 2 + tw + 2, markTop + fh);
        canvas.drawBox(panel.pfdLabel2Texture, box, &P, panel.valueBoxColor);
        canvas.drawSkinText(text, box, kWhite, true, true, nullptr);
    }

    // The leg flown: its bearing on the bar, and what is known of its end.
    IProcedure* leg = instruments::flownProcedure(panel.environment.procedureManager());
    if (leg) {
        const double b = leg->getDesiredBearing(sensors);
        const std::wstring text = std::to_wstring(std::lround(b));
        canvas.setFontScale(largeScale);
        if (track) {
            const int x = int(iw / 2.0 - AngleDiff(*track, b) * k);
            const int arrow = std::max(2, ih / 2);
            canvas.setColor(kMagenta);
            canvas.setClamping(true);
            if (x < 0) {
                canvas.setMirroring(true, false);
                canvas.draw(panel.pointerTexture, {in.UpperLeftCorner.X, cy}, {arrow, arrow}, 0.0f, {0.0f, 0.5f});
                canvas.setMirroring(true, false);
            } else if (x > iw) {
                canvas.draw(panel.pointerTexture, {in.LowerRightCorner.X, cy}, {arrow, arrow}, 0.0f, {1.0f, 0.5f});
            } else {
                const core::rect<int> box = centredBox(in.UpperLeftCorner.X + x, cy, canvas.skinTextSize(text).Width);
                canvas.draw(panel.pointerTexture, {box.getCenter().X, box.LowerRightCorner.Y + ih / 6}, {ih / 3, ih / 3},
                            -90.0f, {0.5f, 0.5f});
                canvas.setClamping(false);
                canvas.drawBox(panel.pfdLabel2Texture, box, &P, kMagenta);
                canvas.drawSkinText(text, box, kWhite, true, true, nullptr);
            }
            canvas.setClamping(false);
            canvas.setColor(kWhite);
        }
        canvas.setFontScale(S);

        std::string label;
        if (leg->getLocationType() == IProcedure::kChartElement && panel.chart)
            if (IChartElement* element = panel.chart->getChartElement(leg->getLocationChartIndex()))
                label = element->getIndicatedLabel(false, converter);
        const std::wstring info = flight_display::legText(label, leg->getLength(), leg->getETE(), converter);
        if (!info.empty()) {
            const int tw = canvas.skinTextSize(info).Width;
            const int mid = X0 + w / 2;
            const core::rect<int> box(mid - tw / 2, innerBottom, mid - tw / 2 + tw, innerBottom + fh);
            canvas.drawBox(panel.pfdLabel2Texture, box, &P, panel.infoBoxColor);
            // The box's pane is an outline in the colour round a black
            // middle, where black text could not be read: the text takes the
            // box's colour, as the terrain marker's outline does.
            canvas.drawSkinText(info, box, panel.infoBoxColor, true, true, &box);
        }
    }

    // Ticks every 10 degrees from the base, every 5 from half-way down.
    if (track) {
        const int base = int(in.UpperLeftCorner.Y + 0.6 * ih);
        const int tick = int(h * 0.025);
        auto place = [&](int angle) { return int(iw / 2.0 - AngleDiff(*track, angle) * k); };
        const double first = *track - range / 2.0;
        for (int angle = flight_display::firstMultipleAtOrAbove(first, 10); angle <= *track + range / 2.0; angle += 10) {
            const int x = place(angle);
            if (x >= 0 && x <= iw)
                line({in.UpperLeftCorner.X + x, base}, {in.UpperLeftCorner.X + x, innerBottom}, tick, kWhite);
        }
        int minor = flight_display::firstMultipleAtOrAbove(first, 5);
        if (minor % 10 == 0) minor += 5;
        for (; minor <= *track + range / 2.0; minor += 10) {
            const int x = place(minor);
            if (x >= 0 && x <= iw)
                line({in.UpperLeftCorner.X + x, (base + innerBottom) / 2}, {in.UpperLeftCorner.X + x, innerBottom}, tick,
                     kWhite);
        }
    }

    // The track itself in the middle.
    const std::wstring trackText = track ? std::to_wstring(std::lround(*track)) : L"n/A";
    const core::rect<int> box = centredBox(cx, cy, canvas.skinTextSize(trackText).Width);
    canvas.drawBox(panel.pfdLabel2Texture, box, &P, panel.valueBoxColor);
    pointer({box.getCenter().X, box.LowerRightCorner.Y + ih / 6}, {ih / 3, ih / 3}, -90.0f, {0.5f, 0.5f}, kBlack);
    canvas.drawSkinText(trackText, box, kWhite, true, true, nullptr);

    // Overlay messages keep off the bar while it stands across the screen's middle.
    MessageOverlay* messages = panel.environment.messageOverlay();
    const int screenMiddle = int(panel.driver->getScreenSize().Width / 2);
    if (messages && !messages->isSuppressed() && in.UpperLeftCorner.X < screenMiddle &&
        in.LowerRightCorner.X > screenMiddle)
        messages->updateNonMessageYArea(bar.UpperLeftCorner.Y, bar.LowerRightCorner.Y);
}

core::rect<int> FlightDisplay::centredBox(int x, int y, int textWidth) const {
    return core::rect<int>(x - textWidth / 2 - 2, y - fh / 2, x - textWidth / 2 + textWidth + 2, y - fh / 2 + fh);
}
