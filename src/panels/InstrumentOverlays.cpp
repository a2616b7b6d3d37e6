#include "panels/InstrumentOverlays.h"

#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/Compass.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>

#include <utility>

using namespace irr;

namespace {

bool isLeftPress(const SEvent& e) {
    return e.EventType == EET_MOUSE_INPUT_EVENT && e.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN;
}
bool isLeftRelease(const SEvent& e) {
    return e.EventType == EET_MOUSE_INPUT_EVENT && e.MouseInput.Event == EMIE_LMOUSE_LEFT_UP;
}

// The overlay colours: the GUI skin's 3D highlight, outlined in its button-text colour.
template <class Gauge>
void styleWithSkin(Gauge* overlay, gui::IGUISkin* skin) {
    if (!overlay || !skin) return;
    const video::SColor outline = skin->getColor(gui::EGDC_BUTTON_TEXT);
    overlay->setStyle(skin->getColor(gui::EGDC_3D_HIGH_LIGHT), &outline);
}

}  // namespace

InstrumentOverlays::InstrumentOverlays(gui::IGUIEnvironment* gui, std::function<bool()> manualShown)
    : gui(gui), manualShown(std::move(manualShown)) {}

InstrumentOverlays::~InstrumentOverlays() { destroy(); }

void InstrumentOverlays::create(PanelEnvironment& environment) {
    if (!attitude.panel) {
        auto* overlay = new AttitudeIndicator(environment);
        attitude.panel = overlay;
        styleWithSkin(overlay, skin());
    }
    if (!compass.panel) {
        auto* overlay = new Compass(environment);
        compass.panel = overlay;
        styleWithSkin(overlay, skin());
    }
}

void InstrumentOverlays::destroy() {
    delete attitude.panel;
    attitude.panel = nullptr;
    delete compass.panel;
    compass.panel = nullptr;
}

void InstrumentOverlays::setUpScreen(int width, int height, int buttonHeight) {
    const int W = width, H = height, b = buttonHeight;
    attitude.callerRect = core::rect<s32>(0, 0, 100, 100);
    const int c = static_cast<int>(b * 1.75);
    attitude.defaultRect = core::rect<s32>(W - W / 6 - 15, b + 15, W - 15, b + 15 + W / 6);
    compass.defaultRect = core::rect<s32>(W - W / 3 - 15, b + 15, W - W / 6 - 15, b + 15 + W / 6);
    attitude.minimizedRect = core::rect<s32>(W - c, H - c, W, H);
    compass.minimizedRect = core::rect<s32>(W - 2 * c, H - c, W - c, H);
    attitude.visible = false;
    compass.visible = false;
    minimized = false;
    pressed = false;
}

void InstrumentOverlays::setAttitudeIndicator(bool visible, core::rect<s32>* rect) {
    attitude.visible = visible;
    if (rect) attitude.callerRect = *rect;
    styleWithSkin(static_cast<AttitudeIndicator*>(attitude.panel), skin());
}

void InstrumentOverlays::setCompass(bool visible, core::rect<s32>* rect) {
    compass.visible = visible;
    if (rect) compass.callerRect = *rect;
    styleWithSkin(static_cast<Compass*>(compass.panel), skin());
}

gui::IGUISkin* InstrumentOverlays::skin() const { return gui ? gui->getSkin() : nullptr; }

const core::rect<s32>& InstrumentOverlays::drawingRect(const Overlay& overlay) const {
    if (minimized) return overlay.minimizedRect;
    return manualShown && manualShown() ? overlay.defaultRect : overlay.callerRect;
}

void InstrumentOverlays::render() {
    if (compass.panel && compass.visible) compass.panel->render(drawingRect(compass));
    if (attitude.panel && attitude.visible) attitude.panel->render(drawingRect(attitude));
}

bool InstrumentOverlays::processEvent(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return false;
    const core::vector2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
    const bool hit = (attitude.visible && drawingRect(attitude).isPointInside(p)) ||
                     (compass.visible && drawingRect(compass).isPointInside(p));
    if (!hit) {
        pressed = false;
        return false;
    }
    if (isLeftRelease(event)) {
        const bool tapped = pressed;
        pressed = false;
        if (tapped) {
            minimized = !minimized;
            return true;
        }
    } else if (isLeftPress(event)) {
        pressed = true;
    }
    return false;
}
