// The 3D view's input: pinching between the chase, cockpit and zoomed
// cockpit views, a click that shows the six buttons, a drag or tap that turns
// the chase camera, the buttons' commands and the options window in which the
// pilot chooses the chart categories shown in 3D.
#include "map3d/Map3D.h"

#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/ICommonAppContext.h"
#include "map3d/Map3DFrameMath.h"
#include "map3d/Map3DHost.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace irr;

namespace {

constexpr double kDegreesPerPanelWidth = 45.0;
// A pointer that moves less than this share of the panel height between press and release taps.
constexpr double kTapShare = 0.02;
constexpr int kMaxZoomStep = 6;
// Pinches that start closer than this (pixels) carry no usable scale.
constexpr double kMinPinchDistance = 1.0;

double distance(const s32 a[2], const s32 b[2]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool Map3D::processEvent(SEvent event) {
    TouchInput touch;
    if (readTouchEvent(event, &touch)) return onTouch(touch.id, touch.X, touch.Y, int(touch.Event));
    if (event.EventType == EET_MOUSE_INPUT_EVENT) return onMouse(event);
    if (event.EventType == EET_GUI_EVENT) return onGuiEvent(event);
    return true;
}

bool Map3D::onTouch(s32 id, s32 x, s32 y, int kind) {
    if (guiEnvironment->getFocus() || id > 1 || id < 0) return true;
    const s32 left = panelRect[0], top = panelRect[1], width = panelRect[2], height = panelRect[3];
    if (kind == ETIE_PRESSED_DOWN) {
        if (!(x >= left && x < left + width && y >= top && y < top + height)) return true;
        touchPositions[id][0] = x;
        touchPositions[id][1] = y;
        pinchStartDistance = distance(touchPositions[0], touchPositions[1]);
        touchDown[id] = true;
        chaseDistanceAtPinchStart = chaseDistance;
        cockpitZoomAtPinchStart = cockpitZoom;
        singleTouch = !(touchDown[0] && touchDown[1]);
        return true;
    }
    if (kind == ETIE_LEFT_UP) {
        if (touchDown[0] && touchDown[1]) {
            gestureHandled = false;
            dragging = false;
            lastPointer[0] = lastPointer[1] = -1;
        }
        touchDown[id] = false;
        if (!singleTouch && !touchDown[0]) singleTouch = !touchDown[1];
        return true;
    }
    if (kind != ETIE_MOVED || !(touchDown[0] && touchDown[1])) return true;
    touchPositions[id][0] = x;
    touchPositions[id][1] = y;
    // Fingers put down on one spot give no scale to measure against.
    if (pinchStartDistance < kMinPinchDistance) return true;
    const double change = distance(touchPositions[0], touchPositions[1]) - pinchStartDistance;
    const double ratio = change / pinchStartDistance;
    if (viewMode == 0) {
        double v = ratio * -modelSize;
        if (v > 0) v *= 2.0; // pinching in moves away at twice the rate
        chaseDistance = chaseDistanceAtPinchStart + v;
        if (modelSize >= chaseDistance + chaseOffset) viewMode = 1;
    } else if (viewMode == 1) {
        if (ratio > 0.5) {
            viewMode = 2;
            fieldOfView = map3d::zoomFieldOfView(1);
            cockpitZoom = 1;
        } else if (ratio < -0.5) {
            chaseDistance = 0;
            viewMode = 0;
        }
    } else {
        const double z = cockpitZoomAtPinchStart + (ratio < 0 ? 2.0 * ratio : ratio);
        if (z < 0) {
            cockpitZoom = 0;
            fieldOfView = map3d::kCockpitFieldOfView;
            viewMode = 1;
        } else {
            cockpitZoom = std::min(z, double(kMaxZoomStep));
            if (cockpitZoom < 0.75) {
                fieldOfView = map3d::kCockpitFieldOfView;
                viewMode = 1;
            } else {
                fieldOfView = map3d::zoomFieldOfView(cockpitZoom);
            }
        }
    }
    return true;
}

bool Map3D::onMouse(const SEvent& event) {
    if (guiEnvironment->getFocus() || !singleTouch) return true;
    const s32 X = event.MouseInput.X, Y = event.MouseInput.Y;
    const EMOUSE_INPUT_EVENT kind = event.MouseInput.Event;
    const bool leftDown = (event.MouseInput.ButtonStates & EMBSM_LEFT) != 0;
    const s32 x = panelRect[0], y = panelRect[1], w = panelRect[2], h = panelRect[3];
    if (w <= 0 || h <= 0) return true;
    const core::dimension2d<u32> screen = driver->getScreenSize();
    ICommonAppContext* app = environment.appContext();
    const double recommended = app ? app->getRecommendedButtonWidth() * 1.25 : w * 0.3;
    const s32 bw = s32(std::min({recommended, w * 0.3, screen.Width * 0.15}));
    const s32 bh = std::min(h / 6, bw);
    const bool press = kind == EMIE_LMOUSE_PRESSED_DOWN;

    bool mayDrag = false;
    const bool inside = x < X && X < x + w && y < Y;
    if (!press && !guiShown) {
        pitchOffset = yawOffset = 0.0f;
        return true;
    }
    if (inside && Y < y + h) {
        showButtons(bw, bh);
        mayDrag = true;
    }
    if (press) {
        pointerInPanel[0] = X - x;
        pointerInPanel[1] = Y - y;
    }
    pitchOffset = yawOffset = 0.0f;
    if (!guiShown || viewMode != 0) return true;

    if (!dragging) {
        dragging = mayDrag && leftDown;
        for (gui::IGUIButton* b : {qnhButton, plusButton, centerButton, minusButton, optionsButton, helpButton}) {
            const core::rect<s32> r = b->getAbsolutePosition();
            if (b->isVisible() && X >= r.UpperLeftCorner.X && X <= r.LowerRightCorner.X &&
                Y >= r.UpperLeftCorner.Y && Y <= r.LowerRightCorner.Y)
                dragging = false;
        }
        return true;
    }
    const s32 px = X - x, py = Y - y;
    const double perWidth = kDegreesPerPanelWidth / w;
    if (kind == EMIE_MOUSE_MOVED) {
        dragging = leftDown;
        lastPointer[0] = px;
        lastPointer[1] = py;
        yawOffset = f32((px - pointerInPanel[0]) * perWidth);
        pitchOffset = f32((py - pointerInPanel[1]) * perWidth);
    } else if (kind == EMIE_LMOUSE_LEFT_UP) {
        const s32 here[2] = {px, py};
        if (distance(pointerInPanel, here) <= kTapShare * h) {
            // A tap turns the camera towards the point, once the buttons were shown by an earlier one.
            if (gestureHandled) {
                chaseYaw += f32((w * 0.5 - px) * perWidth);
                chasePitch += f32((h * 0.5 - py) * perWidth);
            }
        } else {
            chaseYaw -= f32((pointerInPanel[0] - px) * perWidth);
            chasePitch -= f32((pointerInPanel[1] - py) * perWidth);
        }
        gestureHandled = true;
        dragging = false;
        lastPointer[0] = lastPointer[1] = -1;
    } else if (press) {
        // The release of the last drag was missed: its turn is kept from where it last was.
        chaseYaw -= f32((pointerInPanel[0] - lastPointer[0]) * perWidth);
        chasePitch -= f32((pointerInPanel[1] - lastPointer[1]) * perWidth);
    }
    return true;
}

void Map3D::showButtons(s32 bw, s32 bh) {
    guiShown = true;
    lastInteractionTime = clock();
    const s32 right = panelRect[0] + panelRect[2], bottom = panelRect[1] + panelRect[3];
    gui::IGUIButton* column[] = {helpButton, optionsButton, minusButton, centerButton, plusButton, qnhButton};
    for (int row = 0; row < 6; ++row) {
        column[row]->setRelativePosition(
            core::rect<s32>(right - bw, bottom - (row + 1) * bh, right, bottom - row * bh));
        column[row]->setVisible(true);
    }
}

void Map3D::hideButtons() {
    guiShown = false;
    for (gui::IGUIButton* b : {qnhButton, plusButton, minusButton, optionsButton, helpButton, centerButton})
        b->setVisible(false);
    gestureHandled = false;
}

bool Map3D::onGuiEvent(const SEvent& event) {
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return true;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller == plusButton) {
        if (viewMode == 0) {
            chaseDistance -= modelSize;
            if (modelSize >= chaseDistance + chaseOffset) viewMode = 1;
        } else if (viewMode == 1) {
            viewMode = 2;
            fieldOfView = map3d::zoomFieldOfView(1);
            cockpitZoom = 1;
        } else {
            cockpitZoom = std::min(cockpitZoom + 1, double(kMaxZoomStep));
            fieldOfView = map3d::zoomFieldOfView(cockpitZoom);
        }
        lastInteractionTime = clock();
        return false;
    }
    if (caller == minusButton) {
        if (viewMode == 0) {
            chaseDistance += modelSize;
        } else if (viewMode == 1) {
            chaseDistance = 0;
            viewMode = 0;
        } else {
            cockpitZoom -= 1;
            if (cockpitZoom < 1) {
                cockpitZoom = 0;
                fieldOfView = map3d::kCockpitFieldOfView;
                viewMode = 1;
            } else {
                fieldOfView = map3d::zoomFieldOfView(cockpitZoom);
            }
        }
        lastInteractionTime = clock();
        return false;
    }
    if (caller == centerButton) {
        chasePitch = chaseYaw = 0.0f;
        pitchOffset = yawOffset = 0.0f;
        lastInteractionTime = clock();
        return false;
    }
    if (caller && (caller == optionsOkButton || caller == applyAllButton)) {
        saveOptions(caller == applyAllButton);
        return false;
    }
    if (caller == qnhButton) {
        environment.showAltimeterSettings();
    } else if (caller == helpButton) {
        environment.showManualPageAndWait("Map3D.hti");
    } else if (caller == optionsButton) {
        openOptions();
    } else if (caller && caller == optionsCancelButton) {
        closeOptions();
    } else if (caller && caller == optionsHelpButton) {
        environment.showManualPageAndWait("Map3DOptions.hti");
    }
    if (guiShown) hideButtons();
    return true;
}

namespace {
// The options window's boxes with the flags they show, in the window's order; a
// box missing from the layout is null and leaves its flag as it is.
std::vector<std::pair<gui::IGUICheckBox*, bool*>> optionBoxes(Map3D& m) {
    Map3DCategories& c = m.view.shownCategories;
    return {{m.terrainCheck, &c.terrain},           {m.lowObstaclesCheck, &c.lowObstacles},
            {m.privateAirportsCheck, &c.privateAirports}, {m.heliportsCheck, &c.heliports},
            {m.gliderCheck, &c.glider},             {m.closedCheck, &c.closed},
            {m.lowIFRCheck, &c.lowIFR},             {m.highIFRCheck, &c.highIFR},
            {m.standAloneCheck, &c.standAlone},     {m.trueMagHeadingCheck, &m.renderTrueMagHeading},
            {m.trueAirspeedCheck, &m.renderTrueAirspeed}};
}
} // namespace

void Map3D::openOptions() {
    optionsWindow->setVisible(true);
    // The back key cancels.
    if (EventReceiver* events = environment.eventReceiver()) events->setBackButton(optionsCancelButton);
    guiEnvironment->setFocus(optionsWindow);
    for (const auto& box : optionBoxes(*this))
        if (box.first) box.first->setChecked(*box.second);
}

void Map3D::closeOptions() {
    optionsWindow->setVisible(false);
    // A hidden window keeps no focus: the panels' input would pass through for good.
    for (gui::IGUIElement* e = guiEnvironment->getFocus(); e; e = e->getParent())
        if (e == optionsWindow) {
            guiEnvironment->setFocus(nullptr);
            break;
        }
}

bool Map3D::saveOptions(bool toAllMaps) {
    for (const auto& box : optionBoxes(*this))
        if (box.first) *box.second = box.first->isChecked();
    configuredCategories = view.shownCategories;
    closeOptions();

    // Applying to all maps builds the layout again, which deletes this panel:
    // nothing of it is touched after that call, its address only names the message.
    MessageOverlay* overlay = environment.messageOverlay();
    void* owner = this;
    Map3DHost* services = host;
    bool saved = false;
    if (services) {
        services->setProfilePreference(CUSTOM);
        if (toAllMaps) {
            saved = services->applyToConfiguration(
                {{"FactoryName", kName}}, [this](IniFile* file, std::string section) {
                    applyCurrentConfiguration(file, section);
                },
                true);
        } else {
            saved = services->applyToConfiguration({}, [](IniFile*, std::string) {}, false);
            // The terrain appears or goes at once with its category.
            OnTerrainNodesDelete();
            OnWideTerrainNodesDelete();
            OnTerrainMeshExchanged();
            OnWideTerrainMeshExchanged();
        }
    }
    if (overlay) {
        if (saved)
            overlay->setMessage(owner, std::wstring(L"Changes successfully saved in \"Custom\" profile."), 1, 10000);
        else
            overlay->setMessage(owner, std::wstring(L"The changes could not be saved."), 3, 10000);
    }
    return saved;
}
