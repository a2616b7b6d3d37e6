// The pointer on the page preview of the panel setup window: it follows the
// left button, takes pointer moves at most once every 33 ms (and the release
// always), adds up the moves taken in one frame and turns drags
// and taps on the selected panel into changes of that panel's rectangle
// (screen fractions). It holds no engine objects, so the window's loop feeds
// it events and the current time, and asks it once per frame what to change.
#pragma once

#include <IEventReceiver.h>
#include <rect.h>

#include <cstdint>

class SetupPointer {
public:
    // Moves closer together than this many ms after the last taken one are ignored.
    static constexpr std::uint32_t kMoveInterval = 33;

    explicit SetupPointer(std::uint32_t openedAt) : stamp(openedAt) {}

    // Per-frame flags are cleared; the button value starts from the one carried over.
    void startFrame();
    // One mouse event popped in this frame; now in ms of the program clock.
    void track(const irr::SEvent& event, std::uint32_t now);
    // After the events: this frame's button value is carried to the next frame.
    void endEvents() { carriedDown = frameDown; }

    // Applies the pointer to the selected rectangle on a W x H screen;
    // true when the rectangle must be written back.
    bool manipulate(irr::core::rect<double>& r, int W, int H);

    int getX() const { return x; }
    int getY() const { return y; }
    bool isLeftDown() const { return carriedDown; }

    // The preview's pixel rectangle of a rectangle in screen fractions.
    static irr::core::rect<irr::s32> pixelRect(const irr::core::rect<double>& r, int W, int H);
    // The middle tenth of the rectangle in each direction, in pixels.
    static irr::core::rect<irr::s32> centreBox(const irr::core::rect<double>& r, int W, int H);
    // The handle lines xA, xB (columns) and yC, yD (rows), in pixels.
    static void handleLines(const irr::core::rect<double>& r, int W, int H, int& xA, int& xB, int& yC, int& yD);

private:
    // Takes the event's position as the pointer's, adding its distance to this frame's.
    void take(const irr::SEvent::SMouseInput& m, std::uint32_t now);
    bool drag(irr::core::rect<double>& r, int W, int H);
    bool tap(irr::core::rect<double>& r, int W, int H, bool moved);
    bool inCentreBox(const irr::core::rect<double>& r, int W, int H) const;

    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    std::uint32_t stamp;
    bool carriedDown = false;
    bool frameDown = false;
    bool doubleTap = false;
    bool released = false;
};
