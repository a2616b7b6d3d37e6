// Text output shared by the records' diagnostic print operations.
#pragma once

#include <cstdio>
#include <string>

// Writes the text to standard output as it is (embedded 0 bytes included).
inline void writeToStdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}
