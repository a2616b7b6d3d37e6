// Diagnostics for the developer: which render texture a panel was lent, which
// files a first start copies, which help page a window opened. In a normal run
// they stay off: on the console and in the log they would bury the start-up
// report and the messages a pilot or a maintainer reads after a flight.
// QUARVEN_DEBUG=1 in the environment (read at the first diagnostic) or
// setDebugOutput(true) prints them on standard output. Any thread may call.
#pragma once

// Whether diagnostics are printed.
bool debugOutputEnabled();
void setDebugOutput(bool enabled);

// printf to standard output when diagnostics are on, flushed at once; else nothing.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
