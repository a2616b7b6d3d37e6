// A METAR or TAF kept as token lines: the report cut at blanks, a new line
// before every change group ("BECMG", "TEMPO", "FM..."). Immutable after
// construction.
#pragma once

#include <string>
#include <vector>

#include "weather/decoding/IChartElementReport.h"

using TokenLine = std::vector<std::string>;
using TokenLines = std::vector<TokenLine>;

// The characters trimmed from both ends of every token.
extern const char* const uglyChars;

// Whether a token begins a new token line: "FM...", "BECMG" or "TEMPO".
bool indicatesNewLine(const std::string& token);

class AMetarTafBase : public IChartElementReport {
public:
    // The station identifier: the first token of the first line that is none of
    // "TAF", "AMD", "COR"; empty when there is none.
    std::string getIdentifier() const;
    // Tokens joined by one blank, lines by one line feed.
    std::string tokenToString() const;
    std::string calcHTITranslation(bool rawOnly) const override;
    const TokenLines& getTokenLines() const { return tokenLines; }

protected:
    // Copies the lines and trims every token.
    explicit AMetarTafBase(const TokenLines& lines);
    // Copies keep the tokens as they are (newCopy): they were trimmed once.
    AMetarTafBase(const AMetarTafBase& other) = default;

    TokenLines tokenLines;
};
