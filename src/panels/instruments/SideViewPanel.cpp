#include "panels/instruments/SideViewPanel.h"
#include "panels/instruments/InstrumentColours.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/IChartElement.h"
#include "chart/render/AirspaceRenderer.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/IChart.h"
#include "chart/view/SharedViewState.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/ProcedureManager.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"
#include "util/airData.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/utf8.h"
#include "util/timing.h"
#include "util/units.h"

using namespace irr;

const double SideViewPanel::kAutomatic = std::numeric_limits<double>::max();

namespace {

using instrument_colours::kWhite;
using instrument_colours::kBlack;
// Seconds of airspace fill per frame.
constexpr double kFillBudget = 0.03;
constexpr int kButtonTimeoutMs = 3000;
// The top altitude's bounds (m) and the zoom factor of a step.
constexpr double kHighestTop = 121920.0;
constexpr double kLowestTopAboveFloor = 20.0;
constexpr double kZoomStep = 1.5;
// The aircraft turns from white on the profile to black this far beside it (m).
constexpr double kBesideProfile = 9260.0;
// Room beside a button's caption (px), both sides together.
constexpr irr::s32 kCaptionPad = 8;
// "No altitude" of an airspace limit.
constexpr double kNoLimit = -999999.0;

struct ButtonRow {
    const wchar_t* text;
    const char* style;
    int column, row;
};
const ButtonRow kButtons[SideViewPanel::BUTTON_COUNT] = {
    {L"FPL/VS", "stdVis", 2, 3}, {L"<-->", "stdVis", 2, 4}, {L"->", "stdVis", 1, 4},
    {L"+", "blues", 1, 1},       {L"Center", "yellowVis", 1, 2}, {L"-", "blues", 1, 3},
};

template <class Record>
const Record* sideViewRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? dynamic_cast<const Record*>(sensor->getData(type)) : nullptr;
}

// Nearest integer, halves away from zero; the extremes of int for what does not fit.
s32 roundToInt(double v) {
    if (!(v == v)) return 0;
    v = std::round(v);
    if (v >= 2147483647.0) return std::numeric_limits<s32>::max();
    if (v <= -2147483648.0) return std::numeric_limits<s32>::min();
    return static_cast<s32>(v);
}
// Truncation toward zero with the same guard.
s32 truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<s32>::max();
    if (v <= -2147483648.0) return std::numeric_limits<s32>::min();
    return static_cast<s32>(v);
}

bool terrainDataKnown(const PointCall& profile) {
    return profile.maxHeight >= profile.minHeight && std::isfinite(profile.maxHeight) &&
           std::isfinite(profile.minHeight);
}

// The nearest profile point to the position, and its distance (m); the earlier point on a tie.
unsigned nearestPoint(const PointCall& profile, const ChartPosition& p, double& distance) {
    unsigned best = 0;
    distance = std::numeric_limits<double>::infinity();
    for (unsigned i = 0; i < profile.pointCount; ++i) {
        const double d = calcDistance2(profile.points[i], p);
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

SideViewPanel::SideViewPanel(PanelEnvironment& environment)
    : IPanel(environment),
      drawer(environment.getDrawer()),
      procedures(environment.procedureManager()),
      driver(environment.getIrrlichtDevice()->getVideoDriver()),
      gui(environment.getIrrlichtDevice()->getGUIEnvironment()) {
    auto load = [&](const char* file) { return loadTextureFile(driver, environment.getPath(file).c_str()); };
    planeTexture = load("media/plane_side.png");
    tickTexture = load("media/roundline.png");
    entryTexture = load("media/entry.png");
    courseTexture = load("media/course.png");
    knobTexture = load("media/procnob.png");
    pointerTexture = load("media/aoaPointer.png");
    noseTexture = load("media/nose.png");
    Skin* skin = environment.skin();
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        const s32 id = skin ? skin->getButtonStyle(kButtons[b].style) : -1;
        buttons[b] = gui->addButton(core::rect<s32>(0, 0, 10, 10), nullptr, id, kButtons[b].text);
        buttons[b]->grab();
    }
    setGUIVisible(false);
    const core::dimension2d<u32> screen = driver->getScreenSize();
    screenWidth = static_cast<s32>(screen.Width);
    screenHeight = static_cast<s32>(screen.Height);
    knobSize = static_cast<s32>(0.025 * std::sqrt(double(screenWidth) * screenHeight));
}

SideViewPanel::~SideViewPanel() {
    for (gui::IGUIButton* button : buttons) {
        button->remove();
        button->drop();
    }
}

uint64_t SideViewPanel::now() const { return milliClock ? milliClock() : getMilliSecs(); }

void SideViewPanel::setGUIVisible(bool shown) {
    for (Button b : {ZOOM_IN, ZOOM_OUT, CENTRE, EXPAND, FULL_SCREEN}) buttons[b]->setVisible(shown);
    buttons[MODE]->setVisible(shown && procedures && !procedures->getProcedures().empty());
}

void SideViewPanel::OnPageChange() {
    buttonsShown = false;
    setGUIVisible(false);
    recompute = true;
    fitBase = topAltitude;
    PanelManager* shell = environment.panelManager();
    buttons[FULL_SCREEN]->setText(shell && shell->getFullScreenPanel() == this ? L"-> <-" : L"<-->");
    buttons[MODE]->setText(procedures && procedures->getForceNoFPLPC() ? L"VS" : L"FPL");
}

void SideViewPanel::OnProcedureChanged() {
    topAltitude = 0.0;
    fitBase = 0.0;
    recompute = true;
}

AirspaceFillSource SideViewPanel::fillSource() const {
    AirspaceFillSource source;
    source.chart = procedures && procedures->getHost() ? procedures->getHost()->getChart() : nullptr;
    SharedViewState* view = environment.viewState();
    source.isIrrelevantAirspace = [view](const std::string& c) { return view && view->blacklist.contains(c); };
    return source;
}

core::rect<s32> SideViewPanel::expandedRectangle(core::rect<s32> target) const {
    if (target.UpperLeftCorner.X != 0 || target.LowerRightCorner.X != screenWidth) {
        target.UpperLeftCorner.X = 0;
        target.LowerRightCorner.X = screenWidth;
        return target;
    }
    PanelManager* shell = environment.panelManager();
    const s32 bandTop = shell ? shell->getPanelBandTop() : 0;
    const s32 bandBottom = shell ? shell->getPanelBandBottom() : screenHeight;
    target.UpperLeftCorner.Y = std::max(bandTop, target.UpperLeftCorner.Y - screenHeight / 5);
    target.LowerRightCorner.Y = std::min(bandBottom, target.LowerRightCorner.Y + screenHeight / 5);
    return target;
}

s32 SideViewPanel::widestCaption() const {
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont(gui::EGDF_BUTTON) : nullptr;
    // The captions one after another, each ended by a zero, as the key.
    std::wstring captions;
    for (const gui::IGUIButton* button : buttons)
        if (button) captions.append(button->getText()).push_back(L'\0');
    if (font == captionMeasure.font && captions == captionMeasure.captions) return captionMeasure.widest;
    s32 widest = 0;
    if (font)
        for (const gui::IGUIButton* button : buttons)
            if (button) widest = std::max(widest, static_cast<s32>(font->getDimension(button->getText()).Width));
    captionMeasure = {font, std::move(captions), widest};
    return widest;
}

void SideViewPanel::layoutButtons() {
    const s32 q = area.getHeight() / 4;
    const s32 right = area.LowerRightCorner.X;
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        const s32 x1 = right - kButtons[b].column * buttonWidth;
        const s32 y1 = area.UpperLeftCorner.Y + (kButtons[b].row - 1) * q;
        buttons[b]->setRelativePosition(core::rect<s32>(x1, y1, x1 + buttonWidth, y1 + q));
    }
}

bool SideViewPanel::changesOnScreen() {
    if (!drawnOnce || buttonsShown || fillRequested || fillRunning || markDrawn) return true;
    const SharedViewState* view = environment.viewState();
    if (view && view->interestingPoint && drawnProfile && drawnProfile->pointCount > 0) return true;
    PointCall* last = procedures ? procedures->getLastPointCall() : nullptr;
    PointCall* before = procedures ? procedures->getPointCallBeforeLast() : nullptr;
    if (last != newestSeen || generation() != seenGeneration) return true;
    if (last && !last->isFillingFinished()) return true;
    const PointCall* shown = !last ? before : (!before || last->isFillingFinished()) ? last : before;
    if (shown != drawnProfile) return true;
    return shown && terrainDataKnown(*shown) != terrainKnown;
}

PointCall* SideViewPanel::chooseProfile(core::rect<s32> target) {
    PointCall* last = procedures ? procedures->getLastPointCall() : nullptr;
    PointCall* before = procedures ? procedures->getPointCallBeforeLast() : nullptr;
    if (last != newestSeen || generation() != seenGeneration) {
        newestSeen = last;
        seenGeneration = generation();
        // A new profile drops the grab: the knob belonged to the old one.
        releaseKnob();
        if (last && !last->isFillingFinished()) {
            if (last->isFilling()) {
                fillRequested = false;
                fillRunning = true;
            } else {
                fillRequested = fillRunning;
                fillRunning = false;
            }
        }
    }
    if (!last) return before;
    PointCall* shown = (!before || last->isFillingFinished()) ? last : before;
    if (!last->isFilled() && !fillRequested) {
        fillRequested = true;
        if (!shown->isFillingFinished()) drawDrawing(target);
    } else if (!last->isFilled() && fillRequested) {
        fillRequested = false;
        fillRunning = true;
        last->prepareAirspaceFill(fillSource());
    }
    if (fillRunning && last->continueAirspaceFill(fillSource(), kFillBudget)) {
        fillRunning = false;
        last->finishAirspaceFill();
    }
    return shown;
}

void SideViewPanel::fitScale(const PointCall& profile) {
    terrainKnown = terrainDataKnown(profile);
    // Without terrain data the scale stands on sea level, but no floor is drawn.
    const double minH = terrainKnown ? profile.minHeight : 0.0;
    const double maxH = terrainKnown ? profile.maxHeight : 0.0;
    if (recompute) {
        topAltitude = std::max(fitBase, maxH + 0.5 * (maxH - minH));
        const auto* altitude = sideViewRecord<Altitude_Data>(environment.sensorManager(), ISensorData::ALTITUDE);
        if (altitude && std::isfinite(altitude->value))
            topAltitude = std::max({altitude->value + 300.0, 1.5 * altitude->value, topAltitude});
        // A fit against an older profile while the newest is still pending
        // (after a plan change) is done again once the newest is drawn, or
        // its terrain could stand above the view.
        if (procedures && &profile == procedures->getLastPointCall()) recompute = false;
    } else if (topAltitude > kHighestTop) {
        topAltitude /= kZoomStep;
    } else if (topAltitude < minH + kLowestTopAboveFloor) {
        topAltitude *= kZoomStep;
    }
    // The top stays finite and above the floor whatever a pinch or the
    // sensors gave: a scale of no height would divide by zero below.
    if (!std::isfinite(topAltitude) || topAltitude > kHighestTop * kZoomStep) topAltitude = kHighestTop;
    if (topAltitude < minH + 1.0) topAltitude = minH + kLowestTopAboveFloor;
    scaleFloor = minH;
    scaleTop = maxH;
    altitudeRange = topAltitude - minH;
}

float SideViewPanel::xOf(double index, unsigned n) const {
    return static_cast<float>(index / n * area.getWidth());
}

float SideViewPanel::yOf(double metres) const {
    const double h = area.getHeight();
    return static_cast<float>(h - (metres - scaleFloor) * h / altitudeRange);
}

void SideViewPanel::setAreaViewport() { driver->setViewPort(area); }

void SideViewPanel::setScreenViewport() { driver->setViewPort(core::rect<s32>(0, 0, screenWidth, screenHeight)); }

void SideViewPanel::drawText(const std::wstring& text, core::rect<s32> box, video::SColor colour,
                             const core::rect<s32>* clip) {
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
    if (font) font->draw(text.c_str(), box, colour, true, true, clip);
}

void SideViewPanel::render(core::rect<s32> target) {
    drawer->setAutoResetTransformEnabled(false);
    // A tenth of the panel, but never narrower than the widest caption: in a
    // half-width profile the tenth cut "Center" to "Cente". At most a quarter,
    // so the two button columns leave the profile its middle.
    buttonWidth = std::min(std::max(static_cast<s32>(0.1 * target.getWidth()), widestCaption() + kCaptionPad),
                           target.getWidth() / 4);
    if (expanded) target = expandedRectangle(target);
    area = target;
    layoutButtons();

    const bool light = environment.chartStyle2D() == 1 || environment.chartStyle2D() == 2;
    const video::SColor upper = light ? video::SColor(0xff3264ff) : video::SColor(0xff193280);
    const video::SColor lower = light ? video::SColor(0xffa0a0dc) : video::SColor(0xff50506e);
    driver->draw2DRectangle(target, upper, upper, lower, lower);

    drawnProfile = chooseProfile(target);
    drawnOnce = true;
    markDrawn = false;
    if (!drawnProfile) {
        buttonsShown = false;
        setGUIVisible(false);
        drawText(L"SideView", target, kWhite, &target);
    } else {
        PointCall& profile = *drawnProfile;
        fitScale(profile);
        setAreaViewport();
        drawAirspaces(profile);
        drawDestinations(profile);
        const video::E_MATERIAL_TYPE material = drawer->getMaterialType();
        drawTerrain(profile);
        drawScale();
        drawPlannedAltitudes(profile);
        drawAircraft(profile);
        drawInterestingPoint(profile);
        drawKnobs(profile);
        drawer->setMaterialType(material);
        drawer->setColor(kWhite);
        drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
        setScreenViewport();
        if (!terrainKnown) {
            const s32 th = area.getHeight() / 6;
            drawText(L"Terrain unknown", core::rect<s32>(area.UpperLeftCorner.X, area.LowerRightCorner.Y - th,
                                                          area.LowerRightCorner.X - 2 * buttonWidth,
                                                          area.LowerRightCorner.Y),
                     kWhite, &target);
        }
        if (!profile.isFillingFinished()) drawDrawing(target);
    }

    if (buttonsShown && TimeDiff(static_cast<unsigned>(now()), static_cast<unsigned>(buttonsShownAt)) > kButtonTimeoutMs) {
        buttonsShown = false;
        setGUIVisible(false);
    }
    drawer->setAutoResetTransformEnabled(true);
    drawer->reset2DTransforms();
    environment.drawPanelSeperator(target, video::SColor(0x80000000));
}

void SideViewPanel::fillSideAltitudeArray(bool top, core::array<s32>& edge, double feet, int reference,
                                          const PointCall::FilledAirspace& airspace, const PointCall& profile, s32 h,
                                          double minH, double range, double seaLevelPressure) {
    edge.set_used(0);
    if (feet == 0.0 || feet == kNoLimit) {
        const s32 border = top ? 0 : h;
        edge.push_back(border);
        edge.push_back(border);
        return;
    }
    double m = feet * kMetresPerFoot;
    if (reference != AirspaceElement::AGL) {
        if (reference == AirspaceElement::FL) m = convertPressureAltitude2MSL(m, seaLevelPressure);
        const s32 y = truncToInt(h - (m - minH) * h / range);
        edge.push_back(y);
        edge.push_back(y);
        return;
    }
    const int first = std::max(0, airspace.first);
    const int last = std::min(static_cast<int>(profile.pointCount) - 1, airspace.end);
    for (int i = first; i <= last; ++i) {
        const double terrain = std::isfinite(profile.heights[i]) ? profile.heights[i] : minH;
        edge.push_back(truncToInt(h - (terrain + m - minH) * h / range));
    }
    while (edge.size() < 2) edge.push_back(edge.empty() ? truncToInt(h - m * h / range) : edge[0]);
}

void SideViewPanel::drawAirspaces(const PointCall& profile) {
    IChart* chart = procedures && procedures->getHost() ? procedures->getHost()->getChart() : nullptr;
    IChartElementRenderer** renderers = environment.getChartElementRenderer();
    auto* renderer = renderers ? dynamic_cast<AirspaceRenderer*>(renderers[0]) : nullptr;
    if (!chart || !renderer) return;
    SensorManager* sensors = environment.sensorManager();
    const double qnh = sensors ? sensors->getSeaLevelPressure() : 1013.25;
    const unsigned n = profile.pointCount;
    for (const PointCall::FilledAirspace& side : profile.filledAirspaces) {
        IChartElement* element = chart->getChartElement(side.id);
        auto* airspace = dynamic_cast<AirspaceElement*>(element);
        if (!airspace) continue;
        const s32 x1 = roundToInt(xOf(side.first, n));
        const s32 x2 = roundToInt(xOf(side.end, n));
        fillSideAltitudeArray(true, topEdge, airspace->top, airspace->topReference, side, profile, area.getHeight(),
                              scaleFloor, altitudeRange, qnh);
        fillSideAltitudeArray(false, bottomEdge, airspace->bottom, airspace->bottomReference, side, profile,
                              area.getHeight(), scaleFloor, altitudeRange, qnh);
        renderer->renderSide(element, x1, x2, topEdge, bottomEdge);
    }
}

std::vector<core::rect<s32>> SideViewPanel::placeLabels(const std::vector<core::rect<s32>>& wanted,
                                                        const core::rect<s32>& area, s32 freeLeft) {
    std::vector<core::rect<s32>> placed;
    std::vector<core::rect<s32>> taken;
    for (core::rect<s32> box : wanted) {
        const s32 w = box.getWidth(), h = box.getHeight();
        // Right of the scale, inside the area (a name wider than the room is left out).
        s32 left = std::max(box.UpperLeftCorner.X, freeLeft);
        if (left + w > area.LowerRightCorner.X) left = area.LowerRightCorner.X - w;
        core::rect<s32> found(0, 0, 0, 0);
        if (h > 0 && left >= freeLeft) {
            for (s32 top = area.UpperLeftCorner.Y; top + h <= area.UpperLeftCorner.Y + std::max(h, area.getHeight() / 2);
                 top += h) {
                const core::rect<s32> candidate(left, top, left + w, top + h);
                bool free = true;
                for (const core::rect<s32>& other : taken)
                    if (candidate.isRectCollided(other)) free = false;
                if (free) {
                    found = candidate;
                    break;
                }
            }
        }
        if (found.getArea() > 0) taken.push_back(found);
        placed.push_back(found);
    }
    return placed;
}

void SideViewPanel::drawDestinations(const PointCall& profile) {
    IChart* chart = procedures && procedures->getHost() ? procedures->getHost()->getChart() : nullptr;
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
    if (!chart || !font || !(profile.pathLength > 0.0)) return;
    setScreenViewport();
    const s32 x0 = area.UpperLeftCorner.X, y0 = area.UpperLeftCorner.Y, w = area.getWidth(), h = area.getHeight();
    std::vector<std::wstring> texts;
    std::vector<s32> sticks;
    std::vector<core::rect<s32>> wanted;
    for (const PointCall::Destination& d : profile.destinations) {
        IChartElement* element = chart->getChartElement(d.second);
        if (!element) continue;
        const std::wstring text =
            convertUtf8ToWString(element->getIndicatedLabel(false, environment.unitConverter()));
        if (!texts.empty() && text == texts.back()) continue;
        const s32 x = x0 + roundToInt(d.first / profile.pathLength * w) - 1;
        const core::dimension2d<u32> size = font->getDimension(text.c_str());
        const s32 tw = static_cast<s32>(size.Width), th = static_cast<s32>(size.Height);
        texts.push_back(text);
        sticks.push_back(x);
        wanted.emplace_back(x - tw / 2, y0, x - tw / 2 + tw, y0 + th);
    }
    // The names stay off the altitude scale's numbers on the left and off each
    // other: stacked only below the previous one, three close names ran into
    // each other and over the scale.
    const s32 scaleRight =
        static_cast<s32>(x0 + 0.0125 * screenWidth) + static_cast<s32>(font->getDimension(L"00000").Width) + 2;
    const std::vector<core::rect<s32>> boxes = placeLabels(wanted, area, scaleRight);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].getArea() == 0) continue;
        driver->draw2DLine(core::vector2d<s32>(sticks[i], boxes[i].LowerRightCorner.Y), core::vector2d<s32>(sticks[i], y0 + h),
                           kWhite);
        drawText(texts[i], boxes[i], kWhite, &area);
    }
}

void SideViewPanel::drawTerrain(const PointCall& profile) {
    setAreaViewport();
    video::ITexture* texture = procedures ? procedures->getSideTexture() : nullptr;
    // Unknown terrain is never drawn as a floor at sea level.
    if (!texture || !terrainKnown) return;
    const s32 h = area.getHeight();
    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    drawer->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    drawer->setColor(kWhite);
    const s32 height = truncToInt(h * (profile.maxHeight - profile.minHeight) / (topAltitude - profile.minHeight));
    drawer->draw(texture, core::vector2d<s32>(0, h), core::dimension2d<s32>(area.getWidth(), height), 0.0f,
                 core::vector2d<f32>(0.0f, 1.0f));
}

int SideViewPanel::altitudeUnit() const {
    const units::UnitConverter* converter = environment.unitConverter();
    return converter ? static_cast<int>(converter->defaultUnits[units::ALTITUDE]) : units::FOOT;
}

void SideViewPanel::drawScale() {
    drawer->setColor(kBlack);
    const s32 h = area.getHeight();
    const double feetRange = altitudeRange / kMetresPerFoot;
    const int step = std::max(1000, static_cast<int>(feetRange / 5 / 1000) * 1000);
    const double topFeet = topAltitude / kMetresPerFoot;
    const units::UnitConverter* converter = environment.unitConverter();
    const s32 tickLength = static_cast<s32>(0.01 * screenWidth);
    const s32 thickness = static_cast<s32>(0.008 * screenWidth);
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
    std::vector<double> lines;
    std::vector<s32> centres;
    for (double line = (truncToInt(scaleFloor / kMetresPerFoot) / 1000 + 1) * 1000.0; line < topFeet; line += step) {
        const s32 y = truncToInt(h - (line * kMetresPerFoot - scaleFloor) * h / altitudeRange);
        drawer->drawLine(tickTexture, core::vector2d<s32>(0, y), core::vector2d<s32>(tickLength, y), thickness, 0.5f);
        lines.push_back(line);
        centres.push_back(area.UpperLeftCorner.Y + y);
    }
    if (!font || lines.empty()) return;
    const auto textOf = [&](double line) {
        return altitudeUnit() == units::FOOT ? std::to_wstring(static_cast<long long>(line) / 1000)
                                             : std::to_wstring(roundToInt(converter->altitudeFromFeet(line)));
    };
    // Every number of the scale is one text line of the skin font tall.
    const s32 height = static_cast<s32>(font->getDimension(textOf(lines.back()).c_str()).Height);
    const std::vector<s32> tops =
        placeScaleNumbers(centres, height, area.UpperLeftCorner.Y, area.LowerRightCorner.Y);
    const s32 left = static_cast<s32>(area.UpperLeftCorner.X + 0.0125 * screenWidth);
    setScreenViewport();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (tops[i] < 0) continue;
        const std::wstring text = textOf(lines[i]);
        const core::dimension2d<u32> size = font->getDimension(text.c_str());
        drawText(text, core::rect<s32>(left, tops[i], left + size.Width, tops[i] + size.Height), kWhite, nullptr);
    }
    setAreaViewport();
}

std::vector<s32> SideViewPanel::placeScaleNumbers(const std::vector<s32>& centres, s32 height, s32 areaTop,
                                                  s32 areaBottom) {
    std::vector<s32> tops;
    // The lowest number placed so far: each one above must end at its top.
    s32 below = std::numeric_limits<s32>::max();
    for (const s32 centre : centres) {
        const s32 top = std::max(areaTop, std::min(centre - height / 2, areaBottom - height));
        if (top + height > below) {
            tops.push_back(-1);
            continue;
        }
        tops.push_back(top);
        below = top;
    }
    return tops;
}

void SideViewPanel::flushPolyline(unsigned char flag) {
    const f32 width = 0.01f * screenWidth;
    video::ITexture* texture = flag ? entryTexture : courseTexture;
    if (polyline.size() == 2)
        drawer->drawLine(texture, polyline[0], polyline[1], width, 0.5f);
    else if (polyline.size() > 2)
        drawer->drawPolygon(polyline, kWhite, width, 0.1f, texture, false, 0.5f, true);
    polyline.set_used(0);
}

void SideViewPanel::drawPlannedAltitudes(const PointCall& profile) {
    drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
    drawer->setColor(kWhite);
    const unsigned n = profile.pointCount;
    if (n == 0) return;
    polyline.set_used(0);
    unsigned char previousFlag = profile.courseFlags[0];
    // An absurd planned altitude (NaN, beyond the top bound) is no point of the line.
    auto planned = [&](unsigned i) {
        const double a = profile.plannedAltitudes[i];
        return std::isfinite(a) && std::fabs(a) < kHighestTop ? a : 0.0;
    };
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char flag = profile.courseFlags[i];
        if (flag != previousFlag) flushPolyline(previousFlag);
        const double a = planned(i);
        const bool flagChange = flag != previousFlag;
        previousFlag = flag;
        if (std::fabs(a) < 0.0001) continue;
        const double dp = i == 0 ? -9999.0 : a - planned(i - 1);
        const double dn = i + 1 == n ? 9999.0 : planned(i + 1) - a;
        const bool nextChange = i + 1 == n || profile.courseFlags[i + 1] != flag;
        if (std::fabs(dp - dn) > 0.1 || flagChange || nextChange)
            polyline.push_back(core::vector2d<f32>(xOf(i, n), yOf(a)));
    }
    flushPolyline(previousFlag);
}

void SideViewPanel::drawAircraft(const PointCall& profile) {
    SensorManager* sensors = environment.sensorManager();
    const auto* position = sideViewRecord<Position_Data>(sensors, ISensorData::POSITION);
    const auto* altitude = sideViewRecord<Altitude_Data>(sensors, ISensorData::ALTITUDE);
    if (!position || !altitude || profile.pointCount == 0 || !std::isfinite(altitude->value)) return;
    const auto* attitude = sideViewRecord<Attitude_Data>(sensors, ISensorData::ATTITUDE);
    double pitch = 0.0;
    if (attitude) {
        const double up = std::max(-1.0, std::min(1.0, attitude->matrix.getForwardVector().Y));
        pitch = std::asin(up) * kDegreesPerRadian;
    }
    double d = 0.0;
    const unsigned nearest = nearestPoint(profile, ChartPosition{position->longitude, position->latitude}, d);
    const double c = 1.0 - d / kBesideProfile;
    const u32 grey = c < 0.0 ? 0u : static_cast<u32>(c * 255);
    const video::SColor colour(255, grey, grey, grey);
    const s32 x = roundToInt(xOf(nearest, profile.pointCount));
    const s32 y = roundToInt(yOf(altitude->value));
    const s32 sw = static_cast<s32>(0.07 * screenWidth), sh = static_cast<s32>(0.035 * screenWidth);
    SharedViewState* view = environment.viewState();
    const double nose = view && profile.pathLength > 0.0 ? view->noseLength * area.getWidth() / profile.pathLength : 0;
    drawer->setColor(colour);
    if (nose > 2.0 / 3.0 * sw)
        drawer->drawLine(noseTexture, core::vector2d<s32>(x + roundToInt(nose), y), core::vector2d<s32>(x, y), sh,
                         0.5f);
    drawer->draw(planeTexture, core::vector2d<s32>(x, y), core::dimension2d<s32>(sw, sh), static_cast<f32>(pitch),
                 core::vector2d<f32>(0.5f, 0.5f));
}

void SideViewPanel::drawInterestingPoint(const PointCall& profile) {
    SharedViewState* view = environment.viewState();
    if (!view || !view->interestingPoint || profile.pointCount == 0) return;
    markDrawn = true;
    double d = 0.0;
    const unsigned nearest = nearestPoint(profile, *view->interestingPoint, d);
    const s32 x = area.UpperLeftCorner.X + roundToInt(xOf(nearest, profile.pointCount));
    const s32 y0 = area.UpperLeftCorner.Y, h = area.getHeight();
    setScreenViewport();
    const video::SColor red(255, static_cast<u32>(blink() * 255), 0, 0);
    driver->draw2DLine(core::vector2d<s32>(x, y0), core::vector2d<s32>(x, y0 + h), red);
    drawer->setColor(kWhite);
    drawer->draw(pointerTexture, core::vector2d<s32>(x, y0), core::dimension2d<s32>(h / 6, h / 6 * 48 / 128), -90.0f,
                 core::vector2d<f32>(0.0f, 0.5f));
    setAreaViewport();
}

double SideViewPanel::knobAltitude(const PointCall::AltitudeMark& mark, const PointCall& profile) {
    if (mark.altitude != kAutomatic) return mark.altitude;
    return mark.pointIndex < profile.pointCount ? profile.plannedAltitudes[mark.pointIndex] : 0.0;
}

void SideViewPanel::drawKnobs(const PointCall& profile) {
    drawer->setColor(kWhite);
    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    const units::UnitConverter* converter = environment.unitConverter();
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
    const s32 x0 = area.UpperLeftCorner.X, y0 = area.UpperLeftCorner.Y, w = area.getWidth(), h = area.getHeight();
    for (const PointCall::AltitudeMark& mark : profile.altitudeMarks) {
        const double a = knobAltitude(mark, profile);
        if (!std::isfinite(a)) continue;
        const s32 x = roundToInt(xOf(mark.pointIndex, profile.pointCount));
        const s32 y = roundToInt(yOf(a));
        drawer->draw(knobTexture, core::vector2d<s32>(x, y), core::dimension2d<s32>(knobSize, knobSize), 0.0f,
                     core::vector2d<f32>(0.5f, 0.5f));
        if (!font) continue;
        const std::wstring label = mark.altitude == kAutomatic
                                       ? std::wstring(L"Auto")
                                       : std::to_wstring(roundToInt(converter ? converter->altitudeFromMetres(a)
                                                                              : a / kMetresPerFoot));
        const core::dimension2d<u32> size = font->getDimension(label.c_str());
        const s32 tw = static_cast<s32>(size.Width), th = static_cast<s32>(size.Height);
        s32 left = std::max(x0, std::min(x0 + x - tw / 2, x0 + w - tw));
        const s32 top = y > h / 2 ? y0 + y - knobSize / 2 - th : y0 + y + knobSize / 2;
        setScreenViewport();
        drawText(label, core::rect<s32>(left, top, left + tw, top + th), kWhite, &area);
        setAreaViewport();
    }
}

void SideViewPanel::drawDrawing(core::rect<s32> target) {
    ICommonAppContext* app = environment.appContext();
    const s32 d = static_cast<s32>(1.25 * (app ? app->getRecommendedButtonWidth() : 100));
    const s32 dh = static_cast<s32>(d / 3.0476190476190474);
    const s32 cx = area.UpperLeftCorner.X + area.getWidth() / 2, cy = area.UpperLeftCorner.Y + area.getHeight() / 2;
    const core::rect<s32> frame(cx - d / 2, cy - dh / 2, cx - d / 2 + d, cy - dh / 2 + dh);
    Skin* skin = environment.skin();
    if (ButtonTexture* texture = skin ? skin->getButtonTexture("drawing") : nullptr)
        texture->drawButton(frame, nullptr, nullptr, false);
    FlexibleFont* font = environment.panelFont();
    if (!font) return;
    const core::vector2d<f32> scale = font->getDefaultScale();
    const f32 optimal = font->calculateOptimalScale(
        L"Drawing...", core::dimension2d<u32>(static_cast<u32>(d * 0.8), static_cast<u32>(dh * 0.8)));
    font->setDefaultScale(core::vector2d<f32>(optimal, optimal));
    font->draw(L"Drawing...", frame, kBlack, true, true, &target);
    font->setDefaultScale(scale);
}

SideViewPanelFactory::SideViewPanelFactory(PanelEnvironment& environment)
    : NoSetupGUIPanelFactory(environment, "media/sidePanel.png", "SideViewPanel") {}

IPanel* SideViewPanelFactory::Create() {
    auto* panel = new SideViewPanel(panelEnvironment());
    panel->factory = this;
    return panel;
}
