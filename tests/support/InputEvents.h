// Engine input events as the window system would report them, for tests.
#pragma once

#include <IEventReceiver.h>
#include <IGUIElement.h>

inline irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y, irr::u32 buttons) {
    irr::SEvent e{};
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    e.MouseInput.ButtonStates = buttons;
    return e;
}

inline irr::SEvent keyDownEvent(irr::EKEY_CODE code) {
    irr::SEvent e{};
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = code;
    e.KeyInput.PressedDown = true;
    return e;
}

// The click of a button, as the GUI reports it.
inline irr::SEvent buttonClickEvent(irr::gui::IGUIElement* button) {
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    e.GUIEvent.Caller = button;
    e.GUIEvent.Element = nullptr;
    return e;
}

// Any GUI event of the element, as the GUI reports it (a changed list, box or bar).
inline irr::SEvent guiEvent(irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE type) {
    irr::SEvent e = buttonClickEvent(caller);
    e.GUIEvent.EventType = type;
    return e;
}
