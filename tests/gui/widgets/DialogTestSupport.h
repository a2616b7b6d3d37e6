// Helpers of the dialog and text input tests: an application context for
// widgets, a receiver and a GUI element that record the events reaching them,
// and posting of mouse and key input through the device as a user would.
#pragma once

#include "gui/widgets/ICommonAppContext.h"
#include "gui/draw/Drawer2D.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

// A namespace of their own: the widget model's tests have helpers of the same names.
namespace dialog_test {

// The parts of the application object that widgets use.
class TestAppContext : public ICommonAppContext {
public:
    TestAppContext(irr::IrrlichtDevice* device, int buttonWidth, int buttonHeight, std::string home)
        : device(device), buttonWidth(buttonWidth), buttonHeight(buttonHeight), home(std::move(home)) {}

    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return drawer; }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return font; }
    int getRecommendedButtonWidth() override { return buttonWidth; }
    int getRecommendedButtonHeight() override { return buttonHeight; }
    std::string getPath(const std::string& path) override { return home + "/" + path; }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string&) override {}

    irr::IrrlichtDevice* device;
    int buttonWidth;
    int buttonHeight;
    std::string home;
    Drawer2D* drawer = nullptr;
    FlexibleFont* font = nullptr;
};

// Records every event; answers `handles` for the events it is asked to take over.
class RecordingReceiver : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override {
        events.push_back(event);
        return handles && handles(event);
    }

    std::vector<irr::SEvent::SGUIEvent> guiEvents(irr::gui::EGUI_EVENT_TYPE type) const {
        std::vector<irr::SEvent::SGUIEvent> out;
        for (const irr::SEvent& e : events) {
            if (e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == type) out.push_back(e.GUIEvent);
        }
        return out;
    }

    std::vector<irr::SEvent::SKeyInput> keys() const {
        std::vector<irr::SEvent::SKeyInput> out;
        for (const irr::SEvent& e : events) {
            if (e.EventType == irr::EET_KEY_INPUT_EVENT) out.push_back(e.KeyInput);
        }
        return out;
    }

    std::vector<irr::SEvent> events;
    std::function<bool(const irr::SEvent&)> handles;
};

// A plain element (a dialog's window stand-in) that records what reaches it.
class RecordingElement : public irr::gui::IGUIElement {
public:
    RecordingElement(irr::gui::IGUIEnvironment* env, const irr::core::rect<irr::s32>& r)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, r) {
        drop();  // the root holds it
    }

    bool OnEvent(const irr::SEvent& event) override {
        events.push_back(event);
        return handles && handles(event);
    }

    int count(irr::gui::EGUI_EVENT_TYPE type, const irr::gui::IGUIElement* caller) const {
        int n = 0;
        for (const irr::SEvent& e : events) {
            n += e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == type && e.GUIEvent.Caller == caller;
        }
        return n;
    }

    std::vector<irr::SEvent> events;
    std::function<bool(const irr::SEvent&)> handles;
};

inline void postMouse(irr::IrrlichtDevice* device, irr::EMOUSE_INPUT_EVENT type, irr::s32 x, irr::s32 y,
                      irr::u32 buttons) {
    device->postEventFromUser(mouseEvent(type, x, y, buttons));
}

// A left click as the window system reports it: move there, press, release.
inline void clickAt(irr::IrrlichtDevice* device, irr::core::position2d<irr::s32> p) {
    postMouse(device, irr::EMIE_MOUSE_MOVED, p.X, p.Y, 0);
    postMouse(device, irr::EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, irr::EMBSM_LEFT);
    postMouse(device, irr::EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0);
}

inline void clickOn(irr::IrrlichtDevice* device, irr::gui::IGUIElement* element) {
    ASSERT_NE(element, nullptr);
    clickAt(device, element->getAbsolutePosition().getCenter());
}

inline irr::SEvent keyEvent(irr::EKEY_CODE key, wchar_t character, bool pressedDown) {
    irr::SEvent e{};
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.Char = character;
    e.KeyInput.PressedDown = pressedDown;
    return e;
}

// A key pressed and released.
inline void typeKey(irr::IrrlichtDevice* device, irr::EKEY_CODE key, wchar_t character) {
    device->postEventFromUser(keyEvent(key, character, true));
    device->postEventFromUser(keyEvent(key, character, false));
}

inline irr::SEvent guiEvent(irr::gui::EGUI_EVENT_TYPE type, irr::gui::IGUIElement* caller) {
    return ::guiEvent(caller, type);
}

inline std::string rectText(const irr::core::rect<irr::s32>& r) {
    return "(" + std::to_string(r.UpperLeftCorner.X) + ", " + std::to_string(r.UpperLeftCorner.Y) + ", " +
           std::to_string(r.LowerRightCorner.X) + ", " + std::to_string(r.LowerRightCorner.Y) + ")";
}

}  // namespace dialog_test

using namespace dialog_test;
