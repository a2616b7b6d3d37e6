#include "input-device/DeviceKeys.h"

#include <cstdio>

#include "sensors/wire/NMEA_Parser.h"
#include "util/StringHelpers.h"

std::string deviceSentence(const std::string& body) {
    const std::string text = "$" + body + "*";
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", calculateNMEAChecksum(text) & 0xFF);
    return text + digits + "\r\n";
}

namespace {

std::string rotary(int number, bool forward) {
    return deviceSentence("EVROT," + std::to_string(number) + ",0," + (forward ? "1" : "0"));
}

std::string button(int number) {
    const std::string n = std::to_string(number);
    return deviceSentence("EVBTN," + n + ",1") + deviceSentence("EVBTN," + n + ",0");
}

} // namespace

std::string sentencesForKey(char key) {
    switch (key) {
    case 'n': return rotary(2, true);
    case 'p': return rotary(2, false);
    case '+': return rotary(0, true);
    case '-': return rotary(0, false);
    case '>': return rotary(1, true);
    case '<': return rotary(1, false);
    case '\r':
    case '\n':
    case 'r': return button(10);
    default: break;
    }
    if (key >= '0' && key <= '9') return button(key - '0');
    return "";
}

int lightingLevel(const std::string& line) {
    const std::string prefix = "$BRLED,";
    const size_t star = line.find('*');
    if (line.compare(0, prefix.size(), prefix) != 0 || star == std::string::npos || star + 3 > line.size()) return -1;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", calculateNMEAChecksum(line.substr(0, star + 1)) & 0xFF);
    if (line.compare(star + 1, 2, digits) != 0) return -1;
    const std::string level = line.substr(prefix.size(), star - prefix.size());
    if (level.empty() || level.size() > 3 || level.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int value = convertStringTo<int>(level);
    return value <= 255 ? value : -1;
}
