// What a test that clicks and types into a real window needs of the machine.
#pragma once

#include <cstdlib>
#include <string>

inline bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// What a real-click test lacks of what the test command gives every test (an X
// display, xdotool from scripts/install-deps.sh); empty when nothing. Without
// them a click test fails: the lack is a fault of the set-up, not a machine limit.
inline std::string missingClickTools() {
    if (!haveDisplay()) return "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) return "xdotool is not installed (scripts/install-deps.sh)";
    return "";
}
