// What every fuzz target's own checks share: a broken property stops the run
// as a crash, so libFuzzer keeps the input that showed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The broken property's place goes to standard error first: the run's log then
// says which check an input failed (the call's file and line, filled in where
// require is called).
inline void require(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "require failed: %s:%d\n", file, line);
    std::abort();
}

// The input as text, or false for one too large to be worth a run (64 KiB).
inline bool fuzzText(const uint8_t* data, size_t size, std::string& text) {
    if (size > (1u << 16)) return false;
    text.assign(reinterpret_cast<const char*>(data), size);
    return true;
}
