// A report text cut into token lines: at blanks (and the other white space of
// a pasted or downloaded text), empty pieces dropped, a new line before every
// token that indicatesNewLine marks.
#pragma once

#include <string>

#include "weather/decoding/AMetarTafBase.h"

TokenLines splitReportText(const std::string& text);

// The line's tokens joined by one blank.
std::string joinTokenLine(const TokenLine& line);
