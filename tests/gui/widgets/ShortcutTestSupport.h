// A stand-in for the event queue in front of which the shortcut manager sits:
// it offers every event to the manager first and then records it.
#pragma once

#include "gui/widgets/ShortcutManager.h"

#include <IEventReceiver.h>
#include <IGUIElement.h>

#include <vector>

class ShortcutHost : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override {
        if (manager) manager->OnEvent(event);
        events.push_back(event);
        return false;
    }
    // The callers of the button-clicked events received, in order.
    std::vector<irr::gui::IGUIElement*> clicked() const {
        std::vector<irr::gui::IGUIElement*> out;
        for (const irr::SEvent& e : events) {
            if (e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED) {
                out.push_back(e.GUIEvent.Caller);
            }
        }
        return out;
    }
    int clicksOf(const irr::gui::IGUIElement* element) const {
        int n = 0;
        for (irr::gui::IGUIElement* e : clicked()) n += e == element;
        return n;
    }

    ShortcutManager* manager = nullptr;
    std::vector<irr::SEvent> events;
};

inline irr::SEvent keyEvent(irr::EKEY_CODE key, bool down) {
    irr::SEvent e{};
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    return e;
}
