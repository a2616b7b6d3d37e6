#include "weather/decoding/AMetarTafBase.h"

#include <cstring>

#include "weather/decoding/ReportText.h"
#include "weather/decoding/ReportTranslation.h"

const char* const uglyChars = " =\t_;";

namespace {

bool isUgly(char c) { return c != '\0' && std::strchr(uglyChars, c) != nullptr; }

void trim(std::string& token) {
    size_t begin = 0;
    while (begin < token.size() && isUgly(token[begin])) ++begin;
    size_t end = token.size();
    while (end > begin && isUgly(token[end - 1])) --end;
    token = token.substr(begin, end - begin);
}

} // namespace

bool indicatesNewLine(const std::string& token) {
    return (token.size() >= 2 && token[0] == 'F' && token[1] == 'M') || token == "BECMG" || token == "TEMPO";
}

AMetarTafBase::AMetarTafBase(const TokenLines& lines) : tokenLines(lines) {
    for (TokenLine& line : tokenLines)
        for (std::string& token : line) trim(token);
}

std::string AMetarTafBase::getIdentifier() const {
    if (tokenLines.empty()) return "";
    for (const std::string& token : tokenLines.front())
        if (token != "TAF" && token != "AMD" && token != "COR") return token;
    return "";
}

std::string AMetarTafBase::tokenToString() const {
    std::string text;
    for (size_t i = 0; i < tokenLines.size(); ++i) {
        if (i > 0) text += '\n';
        text += joinTokenLine(tokenLines[i]);
    }
    return text;
}

std::string AMetarTafBase::calcHTITranslation(bool rawOnly) const {
    return rawOnly ? rawReportHTI(tokenToString()) : translatedReportHTI(tokenLines);
}
