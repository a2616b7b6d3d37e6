// Stored numbers that are read the way a stream reads an unsigned value:
// leading blanks skipped, then the digits up to the first other character.
#pragma once

#include <string>

// No digits read as 0; values beyond 32 bits stop at 0xffffffff.
unsigned long readLeadingUnsigned(const std::string& text);
