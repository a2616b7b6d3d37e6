// Regular expressions built and matched in one file only: std::regex's pattern
// compiler and matcher are templates that a file instantiates wherever it
// builds or matches one, some ten seconds of each sanitized compile; through
// these functions the program pays them once.
#pragma once

#include <regex>
#include <string>

// The ECMAScript pattern (std::regex's default grammar); throws std::regex_error as std::regex does.
std::regex compileRegex(const std::string& pattern);

// Whether the whole text matches (std::regex_match), with the groups in `groups` when given.
bool regexMatches(const std::string& text, const std::regex& pattern, std::smatch* groups = nullptr);
