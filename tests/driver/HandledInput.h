// For every scene of the test driver: says "handled release <x> <y>" for a release of the left button,
// "handled wheel <x> <y>" for a step of the wheel and "handled key <key code>" for a released key, in the
// second frame after the one that handled it: that frame and the next have been drawn whole (a window that
// a tap opens lays itself out over its first frames). A release that ends the tap on a text box is told only once
// the on-screen input has done what such a tap does (the cursor to the end, or everything selected a moment
// later), so that keys typed after the line are not selected and replaced; a box the program focuses itself
// waits for a tap, and holds no line. A test that taps or presses a key
// waits for that line instead of pausing for a time a busy machine outlasts.
//
// It sees the events first, as the engine's receiver of the device: in front of the program's receiver,
// whose sub-receivers may take an event (the on-screen keyboard takes its taps) before any other sees it.
// It is told in the frames of every loop that draws the GUI, modal ones too.
#pragma once

#include "DriverScenes.h"

#include <IEventReceiver.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IrrlichtDevice.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class HandledInput : public irr::gui::IGUIElement {
public:
    // Stands in front of the device's receiver as it is now; owned by the GUI root. markingDue: whether a tap
    // on a text box has ended and the on-screen input has yet to mark the box.
    HandledInput(irr::IrrlichtDevice* device, std::function<bool()> markingDue)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                                device->getGUIEnvironment()->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(-10, -10, -9, -9)),
          device(device), markingDue(std::move(markingDue)), front(*this, device->getEventReceiver()) {
        device->setEventReceiver(&front);
        drop();
    }
    // Before the program's receiver goes (the GUI root drops this element later, with the device): from
    // then on the events go to nobody. What the last frames took is told here: a tap that ended the scene's
    // dialog, or the program, has no frames after it.
    void detach() {
        if (device->getEventReceiver() == &front) device->setEventReceiver(nullptr);
        front.next = nullptr;
        for (const std::vector<Line>* lines : {&drawnOnce, &handled, &arrived})
            for (const Line& line : *lines) driverSay("%s", line.text.c_str());
        drawnOnce.clear();
        handled.clear();
        arrived.clear();
    }

    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }

    void draw() override {
        // The events that arrived two frames before were handled by that frame; it and the one after it have
        // been drawn whole since.
        const bool due = markingDue && markingDue();
        std::vector<Line> held;
        for (const Line& line : drawnOnce) {
            if (held.empty() && !(due && line.endsTap)) driverSay("%s", line.text.c_str());
            else held.push_back(line);
        }
        drawnOnce = std::move(held);
        drawnOnce.insert(drawnOnce.end(), handled.begin(), handled.end());
        handled = std::move(arrived);
        arrived.clear();
    }

private:
    struct Front : irr::IEventReceiver {
        Front(HandledInput& owner, irr::IEventReceiver* next) : owner(owner), next(next) {}
        bool OnEvent(const irr::SEvent& event) override {
            const auto at = [&] { return " " + std::to_string(event.MouseInput.X) + " " + std::to_string(event.MouseInput.Y); };
            if (event.EventType == irr::EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == irr::EMIE_LMOUSE_LEFT_UP)
                owner.arrived.push_back({"handled release" + at(), true});
            if (event.EventType == irr::EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == irr::EMIE_MOUSE_WHEEL)
                owner.arrived.push_back({"handled wheel" + at(), false});
            if (event.EventType == irr::EET_KEY_INPUT_EVENT && !event.KeyInput.PressedDown)
                owner.arrived.push_back({"handled key " + std::to_string(static_cast<int>(event.KeyInput.Key)), false});
            return next && next->OnEvent(event);
        }
        HandledInput& owner;
        irr::IEventReceiver* next;
    };

    irr::IrrlichtDevice* device;
    std::function<bool()> markingDue;
    Front front;
    struct Line {
        std::string text;
        bool endsTap;  // a release: held while a tap's marking is due
    };
    std::vector<Line> arrived, handled, drawnOnce;
};
