#include "util/CheckedIniReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

// The text without the blanks and tabs around it.
std::pair<const char*, const char*> trimmed(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    // from_chars takes no plus sign; a sign before another sign stays an error.
    if (begin < end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+') ++begin;
    return {begin, end};
}

// The n of a section named prefix + n, with n in plain decimal ("P7", not "P07" or "P+7").
bool sectionNumber(const std::string& name, const std::string& prefix, int& n) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const char* begin = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    if (*begin < '0' || *begin > '9' || (*begin == '0' && end - begin > 1)) return false;
    const auto result = std::from_chars(begin, end, n);
    // One section more must still be countable in an int.
    return result.ec == std::errc() && result.ptr == end && n < INT_MAX - 1;
}

// A value as it can stand in one log line: control bytes shown as '?', long texts cut.
std::string quoted(const std::string& text) {
    constexpr size_t kShown = 64;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : text[i];
    }
    return out + (text.size() > kShown ? "...\"" : "\"");
}

}  // namespace

bool parseFiniteNumber(const std::string& text, double& value) {
    const auto [begin, end] = trimmed(text);
    if (begin == end) return false;
    double parsed = 0.0;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool parseWholeNumber(const std::string& text, long long& value) {
    const auto [begin, end] = trimmed(text);
    if (begin == end) return false;
    long long parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = parsed;
    return true;
}

CheckedIniReader::CheckedIniReader(const IniFile& file, std::string fileName, Sink sink)
    : file(file), fileName(std::move(fileName)), sink(std::move(sink)) {}

double CheckedIniReader::readDouble(const std::string& section, const std::string& key, double min, double max,
                                    double fallback) const {
    if (!file.isAvailable(section, key)) return fallback;
    const std::string& text = file.get(section, key);
    double value = 0.0;
    if (!parseFiniteNumber(text, value)) {
        refuse(section, key, text, "is not a finite number; " + convertToString(fallback) + " is used");
    } else if (value < min || value > max) {
        refuse(section, key, text,
               "lies outside " + convertToString(min) + " to " + convertToString(max) + "; " +
                   convertToString(fallback) + " is used");
    } else {
        return value;
    }
    return fallback;
}

int CheckedIniReader::readInt(const std::string& section, const std::string& key, int min, int max,
                              int fallback) const {
    if (!file.isAvailable(section, key)) return fallback;
    const std::string& text = file.get(section, key);
    long long value = 0;
    if (!parseWholeNumber(text, value)) {
        refuse(section, key, text, "is not an integer; " + std::to_string(fallback) + " is used");
    } else if (value < min || value > max) {
        refuse(section, key, text,
               "lies outside " + std::to_string(min) + " to " + std::to_string(max) + "; " +
                   std::to_string(fallback) + " is used");
    } else {
        return static_cast<int>(value);
    }
    return fallback;
}

bool CheckedIniReader::readFlag(const std::string& section, const std::string& key, bool fallback) const {
    return readInt(section, key, INT_MIN, INT_MAX, fallback ? 1 : 0) != 0;
}

CheckedIniReader::Sections CheckedIniReader::readSections(const std::string& countKey, const std::string& prefix,
                                                          int first, int most) const {
    Sections found;
    // Sections sharing the prefix are neighbours in the ordered map.
    for (auto it = file.sections.lower_bound(prefix);
         it != file.sections.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        int n = 0;
        if (sectionNumber(it->first, prefix, n) && n >= first) found.numbers.push_back(n);
    }
    std::sort(found.numbers.begin(), found.numbers.end());
    // The count that the existing sections need: one past the last of them.
    const int needed = found.numbers.empty() ? first : found.numbers.back() + 1;

    found.count = needed;
    if (!file.isAvailable("", countKey)) {
        found.count = 0;
    } else {
        const std::string& text = file.get("", countKey);
        long long written = 0;
        if (!parseWholeNumber(text, written) || written < 0) {
            refuse("", countKey, text, "is no count; the " + std::to_string(found.numbers.size()) + " existing " +
                                           prefix + " sections are read");
        } else if (written > needed) {
            refuse("", countKey, text, "counts sections that do not exist; the " +
                                           std::to_string(found.numbers.size()) + " existing " + prefix +
                                           " sections are read");
        } else {
            found.count = static_cast<int>(written);
        }
    }
    found.numbers.erase(std::lower_bound(found.numbers.begin(), found.numbers.end(), found.count),
                        found.numbers.end());
    if (most >= 0 && found.numbers.size() > static_cast<size_t>(most)) {
        found.leftOut = static_cast<int>(found.numbers.size()) - most;
        found.numbers.resize(static_cast<size_t>(most));
        refuse("", countKey, file.get("", countKey),
               "stands for " + std::to_string(most + found.leftOut) + " " + prefix + " sections, more than the " +
                   std::to_string(most) + " that are read; the other " + std::to_string(found.leftOut) +
                   " are left out");
    }
    return found;
}

void CheckedIniReader::refuse(const std::string& section, const std::string& key, const std::string& value,
                              const std::string& what) const {
    if (!sink) return;
    const std::string where = section.empty() ? "the general section" : "section " + quoted(section);
    sink(fileName + ", " + where + ", key " + quoted(key) + ": the value " + quoted(value) + " " + what);
}
