// The toolkit's tap rule for a widget that keeps its own press (buttons, check
// boxes): a left-button press arms it only inside the widget; leaving the
// widget, or the rectangle it had at the press (a list scrolled it away under
// the finger), disarms it until the next press. All four edges count as inside.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <IEventReceiver.h>

// Feeds one event to the press state; true for the release that completes a tap.
inline bool trackTap(const irr::SEvent& event, const irr::core::rect<irr::s32>& current, bool& pressed,
                     irr::core::rect<irr::s32>& pressRect) {
    if (event.EventType != irr::EET_MOUSE_INPUT_EVENT) return false;
    const irr::s32 x = event.MouseInput.X;
    const irr::s32 y = event.MouseInput.Y;
    const bool inside = isInsideInclusive(current, x, y) && isInsideInclusive(pressRect, x, y);
    switch (event.MouseInput.Event) {
    case irr::EMIE_LMOUSE_PRESSED_DOWN:
        if (!pressed) {
            pressRect = current;
            pressed = isInsideInclusive(pressRect, x, y);
        }
        return false;
    case irr::EMIE_MOUSE_MOVED:
        if (pressed) pressed = inside;
        return false;
    case irr::EMIE_LMOUSE_LEFT_UP:
        if (!pressed) return false;
        pressed = false;
        return inside;
    default:
        return false;
    }
}
