// Text output shared by the records' diagnostic print operations.
#pragma once

#include <cstdio>
#include <string>

// Writes the text to standard output as it is (embedded 0 bytes included).
inline void writeToStdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// One line (with its line end) about a packed form a record refused, on
// standard output at the rate of the diagnostics about bad input: a flood of
// damaged forwarded records printed 940 lines a second.
void reportRefusedForm(const std::string& line);
class DiagnosticThrottle;
DiagnosticThrottle& refusedFormThrottle();
