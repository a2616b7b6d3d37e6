// The focus frame of the external input device: a cyan outline around the
// element that holds the GUI focus, opaque right after each focus move and
// fading to half opacity within about a second. It is an element of its own
// under the GUI root with an empty rectangle, kept last among the root's
// children by its owner so that it is drawn over every other element.
#pragma once

#include <irrlicht.h>

#include <functional>

class Drawer2D;

class DrawFocusGUIElement : public irr::gui::IGUIElement {
public:
    using Clock = std::function<double()>;

    // Added as a child of the environment's root; the caller drops its own
    // reference when the root alone is to hold the frame. The line width
    // follows the driver's screen size now and is not recomputed later.
    DrawFocusGUIElement(irr::gui::IGUIEnvironment* environment, Drawer2D* drawer, Clock clock);

    void draw() override;
    // Never takes a tap meant for the element below.
    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }

    // Switched on by every rotary step of the device; off again in the first
    // draw that finds no acceptable focus, until the next rotary step.
    void setActive(bool on) { active = on; }
    bool isActive() const { return active; }
    // The time of the last focus move, from which the fade runs.
    void setLastFocusChange(double seconds) { lastFocusChange = seconds; }
    double getLastFocusChange() const { return lastFocusChange; }
    float getLineWidth() const { return lineWidth; }

    // The frame's opacity `elapsed` seconds after a focus move: 255 at once,
    // 128 from one second on.
    static irr::u32 alphaAfter(double elapsed);

private:
    Drawer2D* drawer;
    Clock clock;
    float lineWidth;
    bool active = false;
    // Before the first move the frame shows faded: rotaries that act on the
    // focus switch it on without moving it.
    double lastFocusChange = -1e9;
};
