// Program clock, sleeps, wall-clock stamps and the GUI blink phase.
#pragma once

#include <cstdint>

// Whole seconds of the monotonic clock taken once before main runs; every
// program clock value is relative to it, so the clock starts between 0 and 1 s.
extern const int64_t offSeconds;

// Seconds of the monotonic clock since offSeconds.
double getSecs();

// Whole milliseconds of the monotonic clock since offSeconds.
uint64_t getMilliSecs();

// Sleeps the calling thread for ms milliseconds (the full 32-bit range).
void delay(uint32_t ms);

// Seconds since the Unix epoch from the wall clock.
int64_t getEpochSecs();

// Blink phase in [0, 1] for flashing GUI items: wraps every 1800 ms.
double blink();
// The blink phase at `ms` milliseconds of the program clock (getMilliSecs).
double blinkAt(uint64_t ms);
