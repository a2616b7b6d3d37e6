// A 32-bit millisecond clock that a class reads in place of the program clock,
// so that tests step pacing and time-outs without sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "util/timing.h"

using MilliClock = std::function<uint32_t()>;

// getMilliSecs, truncated as the 32-bit time stamps of the records are.
inline MilliClock programMilliClock() {
    return [] { return static_cast<uint32_t>(getMilliSecs()); };
}

// The clock given, or the program clock for an empty one.
inline MilliClock orProgramClock(MilliClock clock) { return clock ? std::move(clock) : programMilliClock(); }
