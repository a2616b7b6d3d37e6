#include "weather/decoding/ReportText.h"

TokenLines splitReportText(const std::string& text) {
    TokenLines lines;
    std::string token;
    auto finishToken = [&]() {
        if (token.empty()) return;
        if (lines.empty() || indicatesNewLine(token)) lines.emplace_back();
        lines.back().push_back(token);
        token.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') finishToken();
        else token += c;
    }
    finishToken();
    return lines;
}

std::string joinTokenLine(const TokenLine& line) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) text += ' ';
        text += line[i];
    }
    return text;
}
