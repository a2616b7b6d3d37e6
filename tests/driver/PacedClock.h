// For driver scenes whose widgets time taps by when they handle them: a clock
// that runs with the program's clock, except that one frame counts for at most
// kMostPerFrame seconds. A tap held 0.2 s by xdotool is handled by two runs of
// the engine's event loop at most a frame apart, and one slow frame of a busy
// machine would part them by more than a double tap may take or turn them into
// a long press; on this clock they stay as near as the hand made them. A press
// held for long is still long, once enough frames have passed, which a test
// waits for through what the scene says.
#pragma once

#include "util/timing.h"

#include <algorithm>
#include <cstdint>

class PacedClock {
public:
    static constexpr double kMostPerFrame = 0.25;

    // Seconds, on the program clock's scale; starts at the program clock.
    static double read() {
        if (!started) {
            now = last = getSecs();
            started = true;
        }
        return now;
    }
    static std::uint32_t readMillis() { return static_cast<std::uint32_t>(read() * 1000.0); }
    // Once per frame.
    static void step() {
        read();
        const double real = getSecs();
        now += std::min(real - last, kMostPerFrame);
        last = real;
    }

private:
    static inline bool started = false;
    static inline double now = 0.0, last = 0.0;
};
