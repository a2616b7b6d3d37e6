// Helpers of the NMEA parser tests: sentences with their checksum, feeding
// text, a hook that records what it is offered, and a clock the test steps.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sensors/wire/NMEA_Parser.h"

// "$" body "*" two hex digits "\r\n", the digits from the body.
inline std::string sentence(const std::string& body) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", calculateNMEAChecksum(body) & 0xFF);
    return "$" + body + "*" + digits + "\r\n";
}

// The same with a checksum one off in its last digit.
inline std::string badSentence(const std::string& body) {
    std::string text = sentence(body);
    char& last = text[text.size() - 3];
    last = last == '0' ? '1' : '0';
    return text;
}

// Feeds the text; the number of characters at which doStep returned true.
inline int feed(NMEA_Parser& parser, const std::string& text) {
    int taken = 0;
    for (char c : text)
        if (parser.doStep(c)) ++taken;
    return taken;
}

struct RecordingHook : IAdditionalParser {
    struct Offer {
        std::vector<std::string> fields;
        bool checksumGood;
    };
    bool parse(const std::vector<std::string>& fields, bool checksumGood) override {
        offers.push_back({fields, checksumGood});
        return answer;
    }
    // The offers other than the lone empty field of each sentence start.
    std::vector<Offer> sentences() const {
        std::vector<Offer> out;
        for (const Offer& o : offers)
            if (!(o.fields.size() == 1 && o.fields[0].empty())) out.push_back(o);
        return out;
    }
    std::vector<Offer> offers;
    bool answer = false;
};

// A parser under TALKER_ANY with a 5 s time-out on a clock the test sets.
struct ClockedParser {
    explicit ClockedParser(NMEA_Parser::NMEA_VERSION version = NMEA_Parser::TALKER_ANY, int timeoutMs = 5000)
        : parser(version, timeoutMs, [this] { return now; }) {
        parser.setAdditionalParser(&hook);
    }
    int feed(const std::string& text) { return ::feed(parser, text); }
    GPS_Data fix() const { return parser.getGPSData(); }
    double now = 1.0;
    RecordingHook hook;
    NMEA_Parser parser;
};

inline std::string readTestFile(const std::string& relative) {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/tests/sensors/wire/data/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines of a text that hold a sentence, each with its line feed, and
// without the comment lines of the recordings.
inline std::vector<std::string> sentenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '$') lines.push_back(line + "\n");
    return lines;
}
