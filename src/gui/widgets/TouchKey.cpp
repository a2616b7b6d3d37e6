#include "gui/widgets/TouchKey.h"

#include "gui/widgets/ICommonAppContext.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "util/mathUtils.h"
#include "util/timing.h"

#include <ITexture.h>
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

TouchKey::TouchKey(ICommonAppContext* context, wchar_t character, wchar_t shiftedCharacter, EKEY_CODE keyCode,
                   core::rect<int> rect, video::ITexture* texture)
    : drawer(context ? context->getDrawer() : nullptr),
      driver(context && context->getIrrlichtDevice() ? context->getIrrlichtDevice()->getVideoDriver() : nullptr),
      character(character),
      label(labelOf(character)),
      shiftedCharacter(shiftedCharacter),
      shiftedLabel(labelOf(shiftedCharacter)),
      keyCode(keyCode),
      rect(rect),
      texture(texture) {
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
            pressTime = getSecs();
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

bool TouchKey::render(FlexibleFont* font, bool drawBackground, video::SColor color) {
    const bool pressed = event.PressedDown;
    if (pressed) color = opaqueScaled(color, 0.75f);
    if (driver && drawBackground) {
        driver->draw2DRectangle(color, rect);
        const core::rect<s32> inset(rect.UpperLeftCorner.X + 1, rect.UpperLeftCorner.Y + 1,
                                    rect.LowerRightCorner.X - 1, rect.LowerRightCorner.Y - 1);
        driver->draw2DRectangleOutline(inset, opaqueScaled(color, 0.5f));
    }
    if (texture) {
        const core::dimension2d<u32> size = texture->getOriginalSize();
        // A texture without size (never loaded into pixels) has no aspect to keep.
        if (drawer && size.Width > 0 && size.Height > 0) {
            drawer->draw(texture, makeXic(rect, static_cast<float>(size.Width) / static_cast<float>(size.Height)));
        }
    } else if (font) {
        font->draw(event.Shift ? shiftedLabel : label, rect, video::SColor(255, 0, 0, 0), true, true, &rect);
    }
    if (!pressed) return false;
    const double t = getSecs() - pressTime;
    const double slope = (kSlowestRepeat - kFastestRepeat) / (2.0 * kRampStart);
    const double interval = std::clamp(kSlowestRepeat - slope * (t - kRampStart), kFastestRepeat, kSlowestRepeat);
    if (t - lastRepeat < interval) return false;
    lastRepeat = t;
    return true;
}
