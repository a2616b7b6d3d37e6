// Real input on a program's X window for the click tests: a press held for
// several frames (xdotool), one pixel read back, and waiting for a condition.
#pragma once

#include "support/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

// Polls the test until it holds or the seconds have passed.
inline bool awaitCondition(const std::function<bool()>& test, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (test()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The window's pixel as 0xRRGGBB; 0 when it cannot be read.
inline unsigned long windowPixel(Display* display, Window window, int x, int y) {
    const std::vector<uint32_t> p = windowPixels(display, window, x, y, 1, 1);
    return p.empty() ? 0 : p[0];
}

// How long a press is held, in seconds: as a hand makes it, over several frames, or a quick tap.
constexpr const char* kHandHold = "0.4";
constexpr const char* kQuickTap = "0.1";

// Runs xdotool with the actions; its exit status.
inline int xdotool(const std::string& actions) { return std::system(("xdotool " + actions).c_str()); }

// The pointer moved onto the window's point, and the left button's press or release there.
inline std::string pointerTo(Window window, int x, int y) {
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y);
}
inline std::string leftButton(Window window, bool press) {
    return std::string(press ? " mousedown" : " mouseup") + " --window " + std::to_string(window) + " 1";
}

// A press held for that long.
inline int clickWindow(Window window, int x, int y, const char* holdSeconds = kHandHold) {
    return xdotool(pointerTo(window, x, y) + leftButton(window, true) + " sleep " + holdSeconds +
                   leftButton(window, false));
}

// A press and, as a separate step, its release after the seconds, for a test that looks at the window in
// between; the release may come elsewhere.
inline int pressWindow(Window window, int x, int y) {
    return xdotool(pointerTo(window, x, y) + leftButton(window, true));
}
inline int releaseWindow(Window window, int x, int y, const char* afterSeconds) {
    return xdotool(std::string("sleep ") + afterSeconds + " " + pointerTo(window, x, y) + leftButton(window, false));
}
