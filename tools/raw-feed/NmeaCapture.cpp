#include "raw-feed/NmeaCapture.h"

#include <cctype>
#include <set>
#include <sstream>

namespace {

constexpr uint32_t kFirstStepMs = 1000;
constexpr uint32_t kLongestStepMs = 10000;

std::vector<std::string> fieldsOf(const std::string& sentence) {
    std::vector<std::string> fields(1);
    for (char c : sentence) {
        if (c == '*') break;
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The field that holds the time of day in the sentence types that carry one.
int timeFieldOf(const std::string& type) {
    if (type == "GGA" || type == "RMC" || type == "ZDA" || type == "GNS" || type == "GST" || type == "GBS") return 1;
    if (type == "GLL") return 5;
    return -1;
}

bool mayRepeat(const std::string& type) { return type == "GSV" || type == "GSA" || type == "TXT"; }

struct Building {
    TimedChunk chunk;
    std::set<std::string> types;
    bool hasTime = false;
    uint32_t timeOfDay = 0;
};

} // namespace

bool timeOfDayMs(const std::string& field, uint32_t& ms) {
    if (field.size() < 6) return false;
    for (size_t i = 0; i < 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    auto two = [&](size_t at) { return static_cast<uint32_t>((field[at] - '0') * 10 + (field[at + 1] - '0')); };
    const uint32_t hours = two(0), minutes = two(2), seconds = two(4);
    if (hours > 23 || minutes > 59 || seconds > 60) return false;
    uint32_t fraction = 0;
    if (field.size() > 6) {
        if (field[6] != '.') return false;
        uint32_t scale = 100;
        for (size_t i = 7; i < field.size() && scale > 0; ++i, scale /= 10) {
            if (!std::isdigit(static_cast<unsigned char>(field[i]))) return false;
            fraction += static_cast<uint32_t>(field[i] - '0') * scale;
        }
    }
    ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
    return true;
}

std::vector<TimedChunk> chunksOfCapture(const std::string& capture) {
    std::vector<TimedChunk> chunks;
    Building current;
    bool previousHasTime = false;
    uint32_t previousTimeOfDay = 0;
    uint32_t step = kFirstStepMs;
    auto finish = [&] {
        if (current.chunk.bytes.empty()) return;
        if (!chunks.empty()) {
            if (previousHasTime && current.hasTime && current.timeOfDay > previousTimeOfDay &&
                current.timeOfDay - previousTimeOfDay <= kLongestStepMs)
                step = current.timeOfDay - previousTimeOfDay;
            current.chunk.timeMs = chunks.back().timeMs + step;
        }
        previousHasTime = current.hasTime;
        previousTimeOfDay = current.timeOfDay;
        chunks.push_back(current.chunk);
        current = Building();
    };

    std::istringstream lines(capture);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty() || line[0] != '$') continue;
        const std::vector<std::string> fields = fieldsOf(line.substr(1));
        const std::string& address = fields[0];
        const std::string type = address.size() >= 3 ? address.substr(address.size() - 3) : address;
        const int timeField = timeFieldOf(type);
        uint32_t timeOfDay = 0;
        const bool timed = timeField > 0 && static_cast<size_t>(timeField) < fields.size() &&
                           timeOfDayMs(fields[static_cast<size_t>(timeField)], timeOfDay);
        const bool otherTime = timed && current.hasTime && timeOfDay != current.timeOfDay;
        const bool repeated = !mayRepeat(type) && current.types.count(type) > 0;
        if (otherTime || repeated) finish();
        current.chunk.bytes += line + "\r\n";
        current.types.insert(type);
        if (timed && !current.hasTime) {
            current.hasTime = true;
            current.timeOfDay = timeOfDay;
        }
    }
    finish();
    return chunks;
}
