// The program's message box over the middle of the screen (the notices that
// come with the first frames): whether it shows, and closing it with Enter,
// which its focused "Ok" takes.
#pragma once

#include "CockpitProbes.h"
#include "driver/DriverTestSupport.h"
#include "support/WindowClicks.h"

#include <string>

namespace cockpit_probes {

inline bool noticeShown(Display* display, Window window) {
    const WindowCapture screen(display, window);
    return screen.valid() && near(screen.at(700, 310), Rgb{40, 60, 78}, 6);
}

// Waits for the box and closes it; empty when done, else what went wrong (`what` names the box).
inline std::string closeNotice(Display* display, Window window, const std::string& what) {
    if (!awaitCondition([&] { return noticeShown(display, window); }, 60)) return "no box " + what;
    for (int i = 0; i < 20 && noticeShown(display, window); ++i) {
        driverCommand("xdotool windowfocus --sync " + std::to_string(window) + " key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return noticeShown(display, window) ? "the box that " + what + " did not close" : "";
}

}  // namespace cockpit_probes
