// A GUI element for tests of modal loops: each time the GUI is drawn it calls
// back with the frame number (from 1), so a test can post events, resize the
// screen or stop the device on a given frame of a loop it cannot step itself.
// It takes no pointer events and draws nothing; the root element owns it.
#pragma once

#include <IGUIElement.h>
#include <IGUIEnvironment.h>

#include <functional>

class FrameHook : public irr::gui::IGUIElement {
public:
    FrameHook(irr::gui::IGUIEnvironment* env, std::function<void(int)> onFrame)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(0, 0, 0, 0)),
          onFrame(std::move(onFrame)) {
        drop();
    }
    void draw() override { onFrame(++frames); }
    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }
    int frames = 0;

private:
    std::function<void(int)> onFrame;
};
