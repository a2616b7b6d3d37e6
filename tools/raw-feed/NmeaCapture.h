// An NMEA 0183 text capture cut into the chunks a receiver sent at once: one
// chunk per fix, timed from the sentences' times of day, so that a recording
// of them plays the capture at the receiver's pace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TimedChunk {
    std::string bytes;
    uint32_t timeMs = 0; // from the first chunk
};

// Lines that do not start with "$" (comments, blank lines) are left out, and
// every sentence ends with a carriage return and a line feed. A new chunk
// starts with a sentence whose time of day differs from the chunk's, and with
// a sentence whose type the chunk already holds (a receiver without a fix
// sends no times); only GSV, GSA and TXT come several times in one fix.
// A chunk follows the one before it by the difference of their times of day
// when both have one and it lies between 0 and 10 s; otherwise (no times, a
// receiver restart, midnight) by the step before, 1 s at first. The times
// thus never run backwards, as a player needs them.
std::vector<TimedChunk> chunksOfCapture(const std::string& capture);

// Milliseconds of the UTC day of a time field "hhmmss[.sss]"; false for an
// empty or malformed field.
bool timeOfDayMs(const std::string& field, uint32_t& ms);
