// The vertical profile's input: its six buttons, the tap that shows them,
// dragging along the profile (the 2D map follows through "gotoPos"),
// dragging the altitude knobs of the plan, and the two-finger pinch that
// zooms the altitude scale.
#include "panels/instruments/SideViewPanel.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>

#include <cmath>
#include <sstream>

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/UnitConverter.h"
#include "util/units.h"

using namespace irr;

namespace {

constexpr double kInputZoomStep = 1.5;
// Releasing a knob this close (m) to the procedure's altitude changes nothing.
constexpr double kKnobChangeMetres = 1.0;
constexpr double kSnapFeet = 250.0;
constexpr double kSnapMetres = 100.0;
// A pinch of fewer pixels between the fingers has no usable base.
constexpr double kSmallestPinchBase = 1.0;

// Distances between pointer positions: single precision, truncated.
s32 pointerDistance(s32 ax, s32 ay, s32 bx, s32 by) {
    const f32 dx = static_cast<f32>(ax - bx), dy = static_cast<f32>(ay - by);
    return static_cast<s32>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

double SideViewPanel::snapKnobAltitude(double metres, int unit, double floor) {
    double step = 0.0;
    if (unit == units::FOOT) step = kSnapFeet * kMetresPerFoot;
    if (unit == units::METRE) step = kSnapMetres;
    if (step == 0.0) return metres;
    const double snapped = std::round(metres / step) * step;
    // Rounding must not take the knob below the terrain it was held above.
    return snapped < floor ? std::ceil(floor / step) * step : snapped;
}

std::unordered_map<std::string, std::string> SideViewPanel::gotoPosParameters(const ChartPosition& position) {
    std::ostringstream lon, lat;
    lon.imbue(std::locale::classic());
    lat.imbue(std::locale::classic());
    lon << position.longitude;
    lat << position.latitude;
    return {{"longitude", lon.str()}, {"latitude", lat.str()}};
}

void SideViewPanel::gotoPos(const ChartPosition& position) {
    environment.emitPanelEvent("gotoPos", gotoPosParameters(position), true);
}

void SideViewPanel::emitSetPosition(s32 x, s32 y) {
    const s32 x0 = area.UpperLeftCorner.X, y0 = area.UpperLeftCorner.Y, w = area.getWidth(), h = area.getHeight();
    if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h || w <= 0) return;
    PointCall* last = procedures ? procedures->getLastPointCall() : nullptr;
    if (!last || last->pointCount == 0) return;
    const unsigned i = static_cast<unsigned>(x - x0) * last->pointCount / static_cast<unsigned>(w);
    if (i < last->pointCount) gotoPos(last->points[i]);
}

s32 SideViewPanel::tapDistance() const {
    ICommonAppContext* app = environment.appContext();
    return app ? app->getRecommendedButtonHeight() : 40;
}

void SideViewPanel::showButtons() {
    buttonsShown = true;
    buttonsShownAt = now();
    setGUIVisible(true);
}

uint64_t SideViewPanel::generation() const { return procedures ? procedures->getProfileGeneration() : 0; }

bool SideViewPanel::knobIsCurrent() const {
    PointCall* last = procedures ? procedures->getLastPointCall() : nullptr;
    return grabbed && last && last == newestSeen && generation() == seenGeneration &&
           generation() == grabbedGeneration;
}

void SideViewPanel::onButton(Button b) {
    PanelManager* shell = environment.panelManager();
    bool recordsTime = true;
    switch (b) {
    case ZOOM_IN: topAltitude /= kInputZoomStep; break;
    case ZOOM_OUT: topAltitude *= kInputZoomStep; break;
    case CENTRE:
        recompute = true;
        topAltitude = 0.0;
        fitBase = 0.0;
        break;
    case EXPAND:
        expanded = !expanded;
        buttons[EXPAND]->setText(expanded ? L"<-" : L"->");
        break;
    case FULL_SCREEN:
        recordsTime = false;
        if (shell && shell->getFullScreenPanel() == this) {
            shell->setFullScreenPanel(nullptr);
            buttons[FULL_SCREEN]->setText(L"<-->");
        } else if (shell) {
            shell->setFullScreenPanel(this);
            buttons[FULL_SCREEN]->setText(L"-> <-");
        }
        break;
    case MODE: {
        recordsTime = false;
        if (!procedures) break;
        const bool v = !procedures->getForceNoFPLPC();
        procedures->setForceNoFPLPC(v);
        buttons[MODE]->setText(v ? L"VS" : L"FPL");
        if (MessageOverlay* overlay = environment.messageOverlay())
            overlay->setMessage(this,
                                std::wstring(v ? L"Switched to vertical situation mode. Please wait..."
                                               : L"Switched to flightplan mode. Please wait..."),
                                static_cast<MessageOverlay::MESSAGECOLOR>(1), 5000);
        break;
    }
    default: break;
    }
    if (recordsTime) buttonsShownAt = now();
    SensorManager* sensors = environment.sensorManager();
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::POSITION) : nullptr;
    if (const auto* p = sensor ? dynamic_cast<const Position_Data*>(sensor->getData(ISensorData::POSITION)) : nullptr)
        gotoPos(ChartPosition{p->longitude, p->latitude});
}

bool SideViewPanel::processEvent(SEvent event) {
    TouchInput touch;
    if (readTouchEvent(event, &touch)) return processTouch(event);
    if (event.EventType == EET_GUI_EVENT) {
        if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return true;
        for (int b = 0; b < BUTTON_COUNT; ++b)
            if (event.GUIEvent.Caller == buttons[b]) {
                onButton(static_cast<Button>(b));
                return false;
            }
        return true;
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT) return processMouse(event.MouseInput);
    return true;
}

bool SideViewPanel::processMouse(const SEvent::SMouseInput& mouse) {
    if (gui->getFocus()) return true;
    const s32 X = mouse.X, Y = mouse.Y;
    const s32 x0 = area.UpperLeftCorner.X, y0 = area.UpperLeftCorner.Y, w = area.getWidth(), h = area.getHeight();
    const bool inside = x0 < X && X < x0 + w && y0 < Y && Y < y0 + h;
    const bool pinch = pinchActive();
    PointCall* last = procedures ? procedures->getLastPointCall() : nullptr;
    // A knob of a replaced profile is never touched again, not even through
    // a profile that took its address.
    if (grabbed && generation() != grabbedGeneration) releaseKnob();
    switch (mouse.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        pressX = X;
        pressY = Y;
        pressedInside = inside;
        if (!pinch && last && inside && last->pointCount > 0) {
            const s32 half = knobSize / 2;
            for (PointCall::AltitudeMark& mark : last->altitudeMarks) {
                const f32 kx = x0 + static_cast<f32>(mark.pointIndex) / last->pointCount * w;
                const f32 ky = static_cast<f32>(y0 + h - (knobAltitude(mark, *last) - scaleFloor) * h / altitudeRange);
                if (kx - half <= X && X <= kx + half && ky - half <= Y && Y <= ky + half) {
                    grabbed = &mark;
                    grabbedGeneration = generation();
                }
            }
        }
        return !inside;
    case EMIE_MOUSE_MOVED:
        if (pointerDistance(X, Y, pressX, pressY) >= tapDistance()) pressedInside = false;
        if (knobIsCurrent() && !pinch) {
            const double knobX = static_cast<double>(grabbed->pointIndex) / last->pointCount * w;
            if (std::fabs(X - knobX - x0) > 2.0 * knobSize) {
                grabbed->altitude = kAutomatic;
                grabbed->procedure->setLocationAltitude(kAutomatic);
                releaseKnob();
                procedures->calculateCourseList(true, true);
            } else {
                const double a = std::max(scaleFloor, scaleFloor + (y0 + h - Y) * altitudeRange / h);
                grabbed->altitude = snapKnobAltitude(a, altitudeUnit(), scaleFloor);
            }
        } else if (knobIsCurrent() && pinch) {
            // The pinch has the fingers.
        } else if ((mouse.ButtonStates & EMBSM_LEFT) && !pinch) {
            emitSetPosition(X, Y);
        }
        return !inside;
    case EMIE_LMOUSE_LEFT_UP:
        if (knobIsCurrent() && !pinch) {
            IProcedure* procedure = grabbed->procedure;
            const double altitude = grabbed->altitude;
            releaseKnob();
            if (std::fabs(procedure->getLocationAltitude() - altitude) > kKnobChangeMetres) {
                procedure->setLocationAltitude(altitude);
                procedures->calculateCourseList(true, true);
                return !inside;
            }
        } else if (knobIsCurrent() && pinch) {
            // The knob stays grabbed until the pinch ends.
        } else if (!pinch) {
            emitSetPosition(X, Y);
        }
        if (inside && pressedInside && pointerDistance(X, Y, pressX, pressY) < tapDistance()) {
            showButtons();
            return false;
        }
        return !inside;
    default: return !inside;
    }
}

bool SideViewPanel::processTouch(const SEvent& event) {
    TouchInput touch;
    readTouchEvent(event, &touch);
    if (gui->getFocus() || touch.id > 1 || touch.id < 0) return true;
    const s32 x0 = area.UpperLeftCorner.X, y0 = area.UpperLeftCorner.Y, w = area.getWidth(), h = area.getHeight();
    const bool inArea = x0 <= touch.X && touch.X < x0 + w && y0 <= touch.Y && touch.Y < y0 + h;
    TouchSlot& slot = touches[touch.id];
    const auto spread = [this] {
        const double dx = touches[0].x - touches[1].x, dy = touches[0].y - touches[1].y;
        return std::sqrt(dx * dx + dy * dy);
    };
    switch (touch.Event) {
    case ETIE_PRESSED_DOWN:
        if (inArea) {
            slot.x = touch.X;
            slot.y = touch.Y;
            pinchBaseDistance = spread();
            slot.down = true;
            pinchBaseTop = topAltitude;
        }
        break;
    case ETIE_LEFT_UP: slot.down = false; break;
    case ETIE_MOVED:
        if (pinchActive()) {
            slot.x = touch.X;
            slot.y = touch.Y;
            const double d = spread();
            // Two fingers on one pixel give no base; a zero spread no scale.
            if (pinchBaseDistance >= kSmallestPinchBase && d >= kSmallestPinchBase)
                topAltitude = pinchBaseTop / ((d - pinchBaseDistance) / pinchBaseDistance + 1.0);
        }
        break;
    }
    return !inArea;
}
