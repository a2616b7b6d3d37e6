// Helpers of the chart element tests: records built in memory, payload reads
// as the chart store does them, units, and a decoder of HTI text elements
// that follows the page's pre-filter and text construct character by character.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chart/elements/IChartElement.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

namespace charttest {

inline std::string recordOf(const IChartElement& element) {
    std::ostringstream out;
    element.write(out);
    return out.str();
}

// The record's type number, as the chart store reads it before the payload.
inline int32_t recordType(const std::string& record) {
    int32_t type = -1;
    if (record.size() >= 4) std::memcpy(&type, record.data(), 4);
    return type;
}

// Reads the payload behind the type number; the offset must end at the record's end.
inline bool readPayload(IChartElement& element, const std::string& record) {
    if (record.size() < 4) return false;
    const std::string payload = record.substr(4);
    unsigned offset = 0;
    if (!element.readFromBuffer(payload.data(), offset, static_cast<unsigned>(payload.size()))) return false;
    EXPECT_EQ(offset, payload.size());
    return true;
}

inline std::string staticDataOf(const IChartElement& element) {
    char bytes[IChartElement::kStaticDataSize] = {'x', 'x', 'x'};
    element.writeStaticData(bytes);
    return std::string(bytes, sizeof bytes);
}

// Little-endian pieces for writing expected records by hand.
inline std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}
inline std::string le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::string s;
    for (int i = 0; i < 8; ++i) s += static_cast<char>(bits >> (8 * i));
    return s;
}
inline std::string f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32(bits);
}
inline std::string str(const std::string& text) { return le32(static_cast<uint32_t>(text.size())) + text; }

// The element's INI form is exactly `text` (also as its description when
// `isDescription`), and reads into `back` so that `back` writes it again.
inline void expectIniForm(const IChartElement& element, const std::string& text, IChartElement& back,
                          bool isDescription = true) {
    IniFile ini;
    element.writeToIni(&ini);
    EXPECT_EQ(ini.toString(), text);
    if (isDescription) {
        EXPECT_EQ(element.createDescriptionString(), text);
    }
    back.setFromIni(&ini);
    IniFile again;
    back.writeToIni(&again);
    EXPECT_EQ(again.toString(), text);
}

inline units::UnitConverter feet() { return units::UnitConverter(true); }
inline units::UnitConverter metres() { return units::UnitConverter(false); }

// The page's pre-filter (comment lines, quoted regions, white space), then
// every text construct of the filtered text decoded with its escapes and the
// quotation marks stripped at both ends. `quotesOpen` tells whether a quoted
// region was left open at the end of the document.
struct DecodedHTI {
    std::vector<std::string> texts;
    bool quotesOpen = false;
};

inline DecodedHTI decodeHTITexts(const std::string& raw) {
    DecodedHTI result;
    std::string filtered;
    bool lineStart = true, comment = false, quotes = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (lineStart && c == '#') {
            comment = true;
            lineStart = false;
        } else if (comment) {
            if (c == '\n') comment = false;
            lineStart = c == '\n';
        } else if (c == '"' && (i == 0 || raw[i - 1] != '\\')) {
            quotes = !quotes;
            lineStart = false;
        } else if (!quotes && (c == '\t' || c == '\n' || c == '\r' || c == ' ')) {
            lineStart = c == '\n';
        } else {
            filtered += c;
            lineStart = c == '\n';
        }
    }
    result.quotesOpen = quotes;
    for (size_t i = 0; i + 1 < filtered.size(); ++i) {
        if (filtered[i] != '\\' || filtered[i + 1] != 'T') continue;
        std::string text;
        size_t j = i + 2;
        for (; j < filtered.size(); ++j) {
            if (filtered[j] != '\\') {
                text += filtered[j];
            } else if (j + 1 < filtered.size() && filtered[j + 1] == 'n') {
                ++j;
                break;
            } else if (j + 1 < filtered.size()) {
                text += filtered[++j];
            }
        }
        if (text.size() != 1 || text[0] != '"') {
            if (!text.empty() && text.front() == '"') text.erase(0, 1);
            if (!text.empty() && text.back() == '"') text.pop_back();
        }
        result.texts.push_back(text);
        i = j;
    }
    return result;
}

}  // namespace charttest
