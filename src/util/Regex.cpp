#include "util/Regex.h"

std::regex compileRegex(const std::string& pattern) {
    return std::regex(pattern, std::regex::ECMAScript);
}

bool regexMatches(const std::string& text, const std::regex& pattern, std::smatch* groups) {
    if (groups) return std::regex_match(text, *groups, pattern);
    return std::regex_match(text, pattern);
}
