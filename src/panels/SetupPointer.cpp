#include "panels/SetupPointer.h"

#include "util/mathUtils.h"

#include <algorithm>

using namespace irr;

namespace {
int scaled(double fraction, int size) { return static_cast<int>(fraction * (size - 1)); }
}  // namespace

void SetupPointer::startFrame() {
    doubleTap = false;
    released = false;
    frameDown = carriedDown;
    // The distance of the moves taken in a frame is applied in that frame or not at all (over the window).
    dx = dy = 0;
}

void SetupPointer::take(const SEvent::SMouseInput& m, std::uint32_t now) {
    stamp = now;
    dx += m.X - x;
    dy += m.Y - y;
    x = m.X;
    y = m.Y;
}

void SetupPointer::track(const SEvent& event, std::uint32_t now) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return;
    const SEvent::SMouseInput& m = event.MouseInput;
    const bool wasDown = frameDown;
    frameDown = (m.ButtonStates & EMBSM_LEFT) != 0;
    // A press and its release popped in one slow frame are still a tap; a later press in the frame undoes it.
    if (frameDown) released = false;
    else if (wasDown) released = true;
    switch (m.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        x = m.X;
        y = m.Y;
        // The first move of a drag is always taken.
        stamp = 0;
        dx = dy = 0;
        break;
    case EMIE_MOUSE_MOVED:
        // A move that is not taken keeps the old position, so the next one that is
        // taken measures from there and no distance is lost. Moves taken in one
        // frame add up: a slow frame pops several, each more than the interval
        // after the other.
        if (now - stamp < kMoveInterval) break;
        take(m, now);
        break;
    case EMIE_LMOUSE_LEFT_UP:
        // The release's own position ends a drag, however soon after the last taken move.
        if (wasDown) take(m, now);
        break;
    case EMIE_LMOUSE_DOUBLE_CLICK:
        doubleTap = true;
        break;
    default:
        break;
    }
}

core::rect<s32> SetupPointer::pixelRect(const core::rect<double>& r, int W, int H) {
    return core::rect<s32>(scaled(r.UpperLeftCorner.X, W), scaled(r.UpperLeftCorner.Y, H),
                           scaled(r.LowerRightCorner.X, W), scaled(r.LowerRightCorner.Y, H));
}

core::rect<s32> SetupPointer::centreBox(const core::rect<double>& r, int W, int H) {
    const double x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const double x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    return core::rect<s32>(scaled(0.55 * x1 + 0.45 * x2, W), scaled(0.55 * y1 + 0.45 * y2, H),
                           scaled(0.45 * x1 + 0.55 * x2, W), scaled(0.45 * y1 + 0.55 * y2, H));
}

void SetupPointer::handleLines(const core::rect<double>& r, int W, int H, int& xA, int& xB, int& yC, int& yD) {
    const double x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const double x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    xA = scaled(0.75 * x1 + 0.25 * x2, W);
    xB = scaled(0.25 * x1 + 0.75 * x2, W);
    yC = scaled(0.75 * y1 + 0.25 * y2, H);
    yD = scaled(0.25 * y1 + 0.75 * y2, H);
}

bool SetupPointer::inCentreBox(const core::rect<double>& r, int W, int H) const {
    return centreBox(r, W, H).isPointInside(core::position2d<s32>(x, y));
}

bool SetupPointer::manipulate(core::rect<double>& r, int W, int H) {
    // A drag released in this frame still applies the distance its frame took.
    const bool dragging = carriedDown || (released && (dx != 0 || dy != 0));
    if (dragging && pixelRect(r, W, H).isPointInside(core::position2d<s32>(x, y))) return drag(r, W, H);
    return tap(r, W, H, false);
}

bool SetupPointer::drag(core::rect<double>& r, int W, int H) {
    const bool moved = dx != 0 || dy != 0;
    int xA, xB, yC, yD;
    handleLines(r, W, H, xA, xB, yC, yD);
    const bool left = x <= xA, right = x >= xB, top = y <= yC, bottom = y >= yD;
    const double fx = static_cast<double>(dx) / W;
    const double fy = static_cast<double>(dy) / H;
    double& x1 = r.UpperLeftCorner.X;
    double& y1 = r.UpperLeftCorner.Y;
    double& x2 = r.LowerRightCorner.X;
    double& y2 = r.LowerRightCorner.Y;
    if (left) x1 = std::min(x2, x1 + fx);
    if (right) x2 = std::max(x1, x2 + fx);
    if (top) y1 = std::min(y2, y1 + fy);
    if (bottom) y2 = std::max(y1, y2 + fy);
    if (!left && !right && !top && !bottom) {
        if (inCentreBox(r, W, H)) {
            dx = dy = 0;
            return tap(r, W, H, moved);
        }
        x1 += fx;
        x2 += fx;
        y1 += fy;
        y2 += fy;
    }
    // Each taken move is applied once.
    dx = dy = 0;
    return moved;
}

bool SetupPointer::tap(core::rect<double>& r, int W, int H, bool moved) {
    if (!inCentreBox(r, W, H)) return false;
    if (doubleTap) {
        r = core::rect<double>(0, 0, 1, 1);
        carriedDown = false;
        return true;
    }
    if (released) {
        const core::rect<s32> q = makeQuadratic(pixelRect(r, W, H));
        r = core::rect<double>(static_cast<double>(q.UpperLeftCorner.X) / W, static_cast<double>(q.UpperLeftCorner.Y) / H,
                               static_cast<double>(q.LowerRightCorner.X) / W,
                               static_cast<double>(q.LowerRightCorner.Y) / H);
        return true;
    }
    return moved;
}
