#include "map3d/FlightDisplay.h"

#include "map3d/FlightDisplayCanvas.h"
#include "map3d/FlightDisplaySources.h"
#include "map3d/Map3D.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"

#include <algorithm>
#include <cmath>

using namespace irr;

const video::SColor FlightDisplay::kWhite(0xffffffff);
const video::SColor FlightDisplay::kBlack(0xff000000);

namespace {

// A vertical tape as wide as high: what an old section without the key would give.
constexpr double kFallbackVertRatio = 0.3;

} // namespace

FlightDisplay::FlightDisplay(Map3D& panel, FlightDisplayCanvas& canvas, double now)
    : panel(panel),
      canvas(canvas),
      now(now),
      sensors(panel.environment.sensorManager()),
      converter(panel.environment.unitConverter()) {
    X0 = panel.panelRect[0];
    Y0 = panel.panelRect[1];
    w = panel.panelRect[2];
    h = panel.panelRect[3];
    P = core::rect<int>(X0, Y0, X0 + w, Y0 + h);
    r = panel.pfdHorizRatio;
    W = r * w;
    // The factory keeps the ratio positive; a panel built otherwise must not divide by 0.
    const double ratio = panel.pfdVertRatio > 0.0 ? panel.pfdVertRatio : kFallbackVertRatio;
    H = W / ratio;
    yc = Y0 + h / 2;
    fh = canvas.skinTextSize(L"O").Height;
    M = int(fh * 5) / 2;
    S = canvas.fontScale();
    smallScale = S / 2.5f;
    largeScale = S * 1.4f;
    // The titles at 1 / 2.5 of the text scale, but never under the least
    // readable height, nor above the text scale itself.
    const int textHeight = canvas.fontTextSize(L"O").Height;
    if (textHeight > 0 && textHeight / 2.5 < kMinTitlePixels)
        smallScale = S * std::min(1.0f, float(kMinTitlePixels) / float(textHeight));
    canvas.setFontScale(smallScale);
    titleHeight = canvas.fontTextSize(L"O").Height;
    canvas.setFontScale(S);
    speedFactor = converter ? converter->speedFromKnots(1.0) : 1.0;
    altitudeFactor = converter ? converter->altitudeFromMetres(1.0) : 1.0;
}

core::rect<int> FlightDisplay::inner(const core::rect<int>& r) {
    const int d = int(0.08 * std::min(r.getWidth(), r.getHeight()));
    return core::rect<int>(r.UpperLeftCorner.X + d, r.UpperLeftCorner.Y + d, r.LowerRightCorner.X - d, r.LowerRightCorner.Y - d);
}

void FlightDisplay::draw() {
    if (w <= 0 || h <= 0) return;
    canvas.beginOverlay();
    if (panel.renderSpeedBar) speedTape();
    if (panel.renderBank) bankDisplay();
    if (panel.renderTrackBar) trackBar();
    if (panel.renderAltBar) altitudeTape();
    if (panel.renderVSpeedBar) verticalSpeedBar();
    if (panel.renderSpeedBar) aoaIndexer();
    if (panel.renderTrueMagHeading) headingText();
    canvas.setFontScale(S);
    canvas.endOverlay();
}

FlightDisplay::Tape FlightDisplay::verticalTape(int left, int right, int range, int below) {
    Tape tape;
    tape.rect = core::rect<int>(left, int(yc - H / 2), right, int(yc + H / 2));
    panel.correctPFDRect(tape.rect, M);
    const int overhang = tape.rect.LowerRightCorner.Y + below - P.LowerRightCorner.Y;
    if (overhang > 0) {
        const int keep = std::max(0, tape.rect.getHeight() - 2 * overhang);
        const int middle = tape.rect.getCenter().Y;
        tape.rect.UpperLeftCorner.Y = middle - keep / 2;
        tape.rect.LowerRightCorner.Y = middle - keep / 2 + keep;
    }
    canvas.drawBox(panel.pfdRectTexture, tape.rect, &P, panel.pfdColor);
    tape.in = inner(tape.rect);
    tape.ih = tape.in.getHeight();
    tape.iw = tape.in.getWidth();
    tape.k = double(tape.ih) / std::max(range, 1);
    return tape;
}

bool FlightDisplay::numberFits(const core::rect<int>& number, const core::rect<int>& within,
                               const core::rect<int>& title, const core::rect<int>& valueBox,
                               const core::rect<int>& marker) {
    return number.UpperLeftCorner.X >= within.UpperLeftCorner.X && number.UpperLeftCorner.Y >= within.UpperLeftCorner.Y &&
           number.LowerRightCorner.X <= within.LowerRightCorner.X &&
           number.LowerRightCorner.Y <= within.LowerRightCorner.Y && !number.isRectCollided(title) &&
           !number.isRectCollided(valueBox) && !number.isRectCollided(marker);
}

void FlightDisplay::drawTickNumbers(const TickNumbers& numbers, video::SColor color, const core::rect<int>* clip) {
    for (const auto& [text, box] : numbers) canvas.drawSkinText(text, box, color, true, true, clip);
}

int FlightDisplay::readoutHeight(int left, int right, const std::wstring& label, const std::wstring& value) {
    canvas.setFontScale(titleScale(label, labelRoom(left, right)));
    const int labelHeight = canvas.fontTextSize(label).Height;
    canvas.setFontScale(S);
    return labelHeight + canvas.fontTextSize(value).Height;
}

core::rect<int> FlightDisplay::valueBox(int left, int right, int y, core::dimension2d<int> text) const {
    core::rect<int> box(left, y - fh / 2, right, y - fh / 2 + fh);
    const int excessWidth = int(text.Width * 1.01) - box.getWidth();
    if (excessWidth > 0) box.UpperLeftCorner.X -= excessWidth;
    const int excessHeight = int(text.Height * 1.01) - box.getHeight();
    if (excessHeight > 0) {
        box.UpperLeftCorner.Y -= excessHeight / 2;
        box.LowerRightCorner.Y += excessHeight - excessHeight / 2;
    }
    return box;
}

void FlightDisplay::line(core::vector2d<int> from, core::vector2d<int> to, int thickness, video::SColor color) {
    canvas.setColor(color);
    canvas.drawLine(panel.roundLineTexture, from, to, thickness, 0.5f);
}

void FlightDisplay::pointer(core::vector2d<int> at, core::dimension2d<int> size, float rotation,
                            core::vector2d<float> pivot, video::SColor color) {
    canvas.setColor(color);
    canvas.setClamping(true);
    canvas.draw(panel.pointerTexture, at, size, rotation, pivot);
    canvas.setClamping(false);
    canvas.setColor(kWhite);
}

core::rect<int> FlightDisplay::titleStrip(const core::rect<int>& r, int height) const {
    return core::rect<int>(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
                           r.UpperLeftCorner.Y + std::max(height, titleHeight));
}

core::vector2d<float> FlightDisplay::titleScale(const std::wstring& text, int width) {
    // The flexible font's texts grow with its scale: the scale at which the
    // text is as wide as `width`, when that is below the small scale.
    const float fit = canvas.optimalFontScale(text, {std::max(width, 1), 1 << 20});
    return smallScale.X > 0.0f && fit < smallScale.X ? smallScale * (fit / smallScale.X) : smallScale;
}

int FlightDisplay::labelRoom(int left, int right) {
    const int width = right - left;
    return width - 2 * int(0.08 * width);
}

FlightDisplay::Title FlightDisplay::placeTitle(const std::wstring& text, const core::rect<int>& strip, int width) {
    Title title{text, strip, core::rect<int>(0, 0, 0, 0), titleScale(text, width)};
    canvas.setFontScale(title.scale);
    const core::dimension2d<int> size = canvas.fontTextSize(text);
    canvas.setFontScale(S);
    const core::vector2d<int> centre = strip.getCenter();
    const int left = centre.X - size.Width / 2, top = centre.Y - size.Height / 2;
    title.ink = core::rect<int>(left, top, left + size.Width, top + size.Height);
    return title;
}

void FlightDisplay::drawTitle(const Title& title, const core::rect<int>* clip) {
    canvas.setFontScale(title.scale);
    canvas.drawFontText(title.text, title.strip, kBlack, true, true, clip);
    canvas.setFontScale(S);
}

bool FlightDisplay::crossesTitle(const Title& title, core::vector2d<int> from, core::vector2d<int> to, int thickness) {
    const core::rect<int>& ink = title.ink;
    if (ink.getWidth() <= 0 || ink.getHeight() <= 0) return false;
    const int half = canvas.lineReach(panel.roundLineTexture, thickness);
    return std::min(from.X, to.X) < ink.LowerRightCorner.X && std::max(from.X, to.X) > ink.UpperLeftCorner.X &&
           std::min(from.Y, to.Y) - half < ink.LowerRightCorner.Y && std::max(from.Y, to.Y) + half > ink.UpperLeftCorner.Y;
}

void FlightDisplay::tapeLine(const Title& title, core::vector2d<int> from, core::vector2d<int> to, int thickness,
                             video::SColor color) {
    if (!crossesTitle(title, from, to, thickness)) line(from, to, thickness, color);
}

std::wstring FlightDisplay::unitLabel(int quantity) const {
    return converter ? converter->getDefaultUnitLabel(units::Quantity(quantity)) : std::wstring();
}

void FlightDisplay::bankDisplay() {
    core::rect<int> area(int(2 * W + X0), Y0, int(w + X0 - 2 * W), Y0 + h / 2);
    const int target = int(std::lround((w - 4.0 * r * w) / 2.0 + panel.frameFacts.ladderLength / 2.0));
    if (area.getWidth() > target) {
        const int excess = area.getWidth() - target;
        area.UpperLeftCorner.X += excess / 2;
        area.LowerRightCorner.X = area.UpperLeftCorner.X + target;
    }
    if (area.getWidth() <= 0 || area.getHeight() <= 0) return;
    const core::rect<int> B = makeXic(area, 2.0f);
    double pitch = 0.0, roll = 0.0;
    AttitudeIndicator::readAttitude(sensors, pitch, roll);

    canvas.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    canvas.setColor(video::SColor(0xffe6e6e6));
    const core::vector2d<int> base(B.getCenter().X, B.LowerRightCorner.Y);
    const core::vector2d<float> bottomCentre(0.5f, 1.0f);
    canvas.draw(panel.bankBackgroundTexture, base, B.getSize(), float(roll), bottomCentre);
    const core::dimension2d<int> arrow(B.getWidth() / 16, B.getHeight());
    canvas.draw(panel.bankArrowTexture, base, arrow, 0.0f, bottomCentre);
    const int slip = flight_display::deflection(panel.frameFacts.lateralAcceleration, B.getWidth() * 2.5 / 5.0,
                                                flight_display::kLateralRate);
    canvas.draw(panel.bankArrow2Texture, base + core::vector2d<int>(slip, 0), arrow, 0.0f, bottomCentre);
    canvas.setColor(kWhite);
}

void FlightDisplay::aoaIndexer() {
    int warning = 0;
    const auto* record = defaultRecord<AngleOfAttack_Data>(sensors, ISensorData::ANGLE_OF_ATTACK, &warning);
    const std::optional<flight_display::AoaIndex> index = flight_display::aoaIndex(record, warning);
    if (!index) return;
    const core::rect<int> area(X0, int(yc + H / 6), int(X0 + W), int(yc + H / 2));
    const core::rect<int> I = makeXic(area, panel.aoaAspect);
    canvas.setColor(kWhite);
    canvas.drawStretched(panel.aoaTextures[index->image], I, &P);
    const int py = int(I.LowerRightCorner.Y - I.getHeight() * index->ratio);
    const int s = I.getHeight() / 14;
    const core::rect<int> at(I.getCenter().X, py - s, int(I.LowerRightCorner.X + 1.5 * I.getWidth()), py + s);
    canvas.drawStretched(panel.aoaPointerTexture, makeXic(at, panel.aoaPointerAspect), &P);
}

void FlightDisplay::headingText() {
    int warning = 0;
    const auto* record = defaultRecord<ExtendedHeading_Data>(sensors, ISensorData::EXTENDED_HEADING, &warning);
    std::optional<double> track;
    if (sensors && sensors->isMagneticVariationAvailable()) track = sensors->getMagneticTrack();
    const flight_display::HeadingText text = flight_display::headingText(record, warning, track);
    canvas.setFontScale(smallScale);
    const int labelHeight = canvas.fontTextSize(text.label).Height;
    canvas.drawFontText(text.label, core::rect<int>(X0, Y0, X0 + w, Y0 + labelHeight), kBlack, true, true, nullptr);
    canvas.setFontScale(S);
    const int valueHeight = canvas.fontTextSize(text.value).Height;
    canvas.drawFontText(text.value, core::rect<int>(X0, Y0 + labelHeight, X0 + w, Y0 + labelHeight + valueHeight),
                        kBlack, true, true, nullptr);
}
