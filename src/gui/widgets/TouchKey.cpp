#include "gui/widgets/TouchKey.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/IAggregatableGUIElement.h"
#include "gui/widgets/ICommonAppContext.h"
#include "util/mathUtils.h"

#include <ITexture.h>

#include <utility>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

namespace {

core::stringw labelOf(wchar_t c) {
    core::stringw s;
    if (c != 0) s.append(c);
    return s;
}

video::SColor opaqueScaled(video::SColor c, float f) {
    return video::SColor(255, static_cast<u32>(c.getRed() * f), static_cast<u32>(c.getGreen() * f),
                         static_cast<u32>(c.getBlue() * f));
}

}  // namespace

void postKeyEvent(IrrlichtDevice* device, const SEvent::SKeyInput& key) {
    SEvent e;
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput = key;
    device->postEventFromUser(e);
}

TouchKey::TouchKey(ICommonAppContext* context, wchar_t character, wchar_t shiftedCharacter, EKEY_CODE keyCode,
                   core::rect<int> rect, TextureOnDemand texture)
    : drawer(context ? context->getDrawer() : nullptr),
      driver(context && context->getIrrlichtDevice() ? context->getIrrlichtDevice()->getVideoDriver() : nullptr),
      character(character),
      label(labelOf(character)),
      shiftedCharacter(shiftedCharacter),
      shiftedLabel(labelOf(shiftedCharacter)),
      rect(rect),
      texture(std::move(texture)) {
    event.Char = character;
    event.Key = keyCode;
    event.PressedDown = false;
    event.Shift = false;
    event.Control = false;
}

void TouchKey::reset() {
    event.PressedDown = false;
    pressedDownOutside = false;
    pressTime = 0.0;
    lastRepeat = 0.0;
}

bool TouchKey::isInside(s32 x, s32 y) const {
    return rect.UpperLeftCorner.X <= x && x < rect.LowerRightCorner.X && rect.UpperLeftCorner.Y <= y &&
           y < rect.LowerRightCorner.Y;
}

bool TouchKey::processMouseEvent(const SEvent::SMouseInput& mouse, bool* inside) {
    if (isInside(mouse.X, mouse.Y)) {
        if (inside) *inside = true;
        if (mouse.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            event.PressedDown = true;
            lastRepeat = 0.0;
            pressTime = widgetSecs();
            return true;
        }
        if (mouse.Event == EMIE_LMOUSE_LEFT_UP) {
            event.PressedDown = false;
            pressedDownOutside = false;
            return true;
        }
        return false;
    }
    if (inside) *inside = false;
    const bool wasPressed = event.PressedDown;
    event.PressedDown = false;
    pressedDownOutside = (mouse.ButtonStates & EMBSM_LEFT) != 0;
    return wasPressed;
}

void TouchKey::setShiftPressed(bool shift) {
    event.Shift = shift;
    event.Char = shift ? shiftedCharacter : character;
}

void TouchKey::drawLabels(FlexibleFont* font, video::SColor outline) {
    const video::SColor black(255, 0, 0, 0);
    if (event.Shift) {
        font->draw(shiftedLabel, rect, black, true, true, &rect);
        return;
    }
    font->draw(label, rect, black, true, true, &rect);
    // Letters show their capital by shift alone; other keys name their second
    // character small in the upper-left quarter.
    if ((character >= L'a' && character <= L'z') || shiftedLabel.empty()) return;
    const core::rect<s32> quarter(rect.UpperLeftCorner, rect.getCenter());
    const core::dimension2d<u32> box(static_cast<u32>(std::max(quarter.getWidth(), 0)),
                                     static_cast<u32>(std::max(quarter.getHeight(), 0)));
    const core::vector2d<f32> saved = font->getDefaultScale();
    const f32 scale = font->calculateOptimalScale(shiftedLabel.c_str(), box);
    font->setDefaultScale(core::vector2d<f32>(scale, scale));
    font->draw(shiftedLabel, quarter, outline, true, true, &rect);
    font->setDefaultScale(saved);
}

bool TouchKey::render(FlexibleFont* font, bool drawBackground, video::SColor color) {
    const bool pressed = event.PressedDown;
    if (pressed) color = opaqueScaled(color, 0.75f);
    const video::SColor outline = opaqueScaled(color, 0.5f);
    if (driver && drawBackground) {
        driver->draw2DRectangle(color, rect);
        const core::rect<s32> inset(rect.UpperLeftCorner.X + 1, rect.UpperLeftCorner.Y + 1,
                                    rect.LowerRightCorner.X - 1, rect.LowerRightCorner.Y - 1);
        driver->draw2DRectangleOutline(inset, outline);
    }
    if (texture) {
        const core::dimension2d<u32> size = texture->getOriginalSize();
        // A texture without size (never loaded into pixels) has no aspect to keep.
        if (drawer && size.Width > 0 && size.Height > 0) {
            // Clamped: a border texel must not wrap around to the opposite edge.
            drawer->setTextureWrap(video::ETC_CLAMP_TO_EDGE, video::ETC_CLAMP_TO_EDGE);
            drawer->draw(texture, makeXic(rect, static_cast<float>(size.Width) / static_cast<float>(size.Height)));
            drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
        }
    } else if (font) {
        drawLabels(font, outline);
    }
    if (!pressed) return false;
    const double t = widgetSecs() - pressTime;
    const double slope = (kSlowestRepeat - kFastestRepeat) / (2.0 * kRampStart);
    const double interval = std::clamp(kSlowestRepeat - slope * (t - kRampStart), kFastestRepeat, kSlowestRepeat);
    if (t - lastRepeat < interval) return false;
    lastRepeat = t;
    return true;
}
