// What a Levil receiver makes of the cockpit's autopilot output: the GDL90
// frames of the Levil sentence message (0x4C 0x45 0x0B 0x09) unwrapped, and
// each carried sentence printed as one line with its checksum verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sensors/gdl90/GDL90Parser.h"

// One line for the message bytes of a checked frame:
//   "ok GPRMB $GPRMB,...*2A"        sentence and checksum match
//   "BAD-CHECKSUM GPRMB $GPRMB,...*2A (computed 3B)"
//   "BAD-SENTENCE <text>"           no "$...*hh" sentence in the message
//   "BAD-LENGTH <n> of <m>"         the length byte disagrees with the bytes
//   "other 0xNN"                    a message that is not a Levil sentence
// The sentence end is left out; control and non-ASCII bytes are shown as "\xNN".
std::string describeLevilMessage(const uint8_t* message, size_t length);

// Feeds datagram bytes to a GDL90 deframer and describes every checked frame.
class LevilListener {
public:
    std::vector<std::string> feed(const uint8_t* bytes, size_t length);
    // Frames whose check sequence was wrong, so far.
    uint64_t badFrames() const { return parser.getBadChecksumCount() + parser.getRefusedUncheckedCount(); }

private:
    GDL90Parser parser;
};
