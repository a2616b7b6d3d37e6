// Real input on a program's X window for the click tests: a press held for
// several frames (xdotool), one pixel read back, and waiting for a condition.
#pragma once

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
    unsigned long p = 0;
    if (XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
        p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
    }
    return p;
}

// A press held for several frames, as a hand makes it; xdotool's exit status.
inline int clickWindow(Window window, int x, int y) {
    const std::string w = std::to_string(window);
    const std::string command = "xdotool mousemove --window " + w + " " + std::to_string(x) + " " +
                                std::to_string(y) + " mousedown --window " + w + " 1 sleep 0.4 mouseup --window " + w +
                                " 1";
    return std::system(command.c_str());
}
