#include "autopilot-listen/LevilSentenceLine.h"

#include <algorithm>
#include <cstdio>

#include "sensors/wire/NMEA_Parser.h"

namespace {

constexpr uint8_t kLevilHeader[4] = {0x4C, 0x45, 0x0B, 0x09};
// Identifier, three signature bytes, the 24-bit value and the length byte.
constexpr size_t kLevilPrefix = 8;

std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            out += c;
        else
            out += "\\x" + hex2(b);
    }
    return out;
}

} // namespace

std::string describeLevilMessage(const uint8_t* message, size_t length) {
    if (length < kLevilPrefix || !std::equal(kLevilHeader, kLevilHeader + 4, message))
        return "other 0x" + hex2(length ? message[0] : 0);
    const size_t declared = message[7];
    const size_t carried = length - kLevilPrefix;
    if (declared != (carried & 0xFF)) return "BAD-LENGTH " + std::to_string(declared) + " of " + std::to_string(carried);
    std::string text(reinterpret_cast<const char*>(message + kLevilPrefix), carried);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t star = text.rfind('*');
    if (text.empty() || text[0] != '$' || star == std::string::npos || star + 3 != text.size())
        return "BAD-SENTENCE " + printable(text);
    const std::string body = text.substr(0, star + 1);
    const std::string written = text.substr(star + 1);
    const std::string computed = hex2(static_cast<unsigned>(calculateNMEAChecksum(body)));
    const std::string address = body.substr(1, body.find_first_of(",*") - 1);
    if (written != computed)
        return "BAD-CHECKSUM " + printable(address) + " " + printable(text) + " (computed " + computed + ")";
    return "ok " + printable(address) + " " + printable(text);
}

std::vector<std::string> LevilListener::feed(const uint8_t* bytes, size_t length) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < length; ++i)
        if (parser.parse(bytes[i]))
            lines.push_back(describeLevilMessage(parser.getLastMessage(),
                                                 parser.getLastFrameSize() - GDL90Parser::FRAME_OVERHEAD));
    return lines;
}
