// The one clock of all fusion code: every time in seconds and every time stamp
// in milliseconds that the sample sources, the gyro fusion and the replay read
// comes from here. It runs on the program clock (getSecs) unless it is set to
// a stepped time: tests step it, and a replay runs faster than real time by it.
// Any thread may read it; setting it is meant for a test or tool before the
// readers start (reads stay well defined while it changes).
#pragma once

#include <cstdint>

namespace FusionClock {

// Seconds: the program clock, or the stepped time.
double getSecs();
// Milliseconds of the same clock, truncated to the 32 bits the records keep.
uint32_t getMilliSecs();

// From now on the clock stands at `seconds` until it is stepped or set again.
void setStepped(double seconds);
// Moves a stepped clock on by `seconds`; switches to a stepped clock at the
// program clock's time when it ran on the program clock.
void step(double seconds);
// Back to the program clock.
void useProgramClock();
bool isStepped();

// Sets a stepped clock for the life of a scope, and puts the program clock back after it.
class SteppedScope {
public:
    explicit SteppedScope(double seconds) { setStepped(seconds); }
    ~SteppedScope() { useProgramClock(); }
    SteppedScope(const SteppedScope&) = delete;
    SteppedScope& operator=(const SteppedScope&) = delete;
};

} // namespace FusionClock
