// What every fuzz target's own checks share: a broken property stops the run
// as a crash, so libFuzzer keeps the input that showed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

inline void require(bool condition) {
    if (!condition) std::abort();
}

// The input as text, or false for one too large to be worth a run (64 KiB).
inline bool fuzzText(const uint8_t* data, size_t size, std::string& text) {
    if (size > (1u << 16)) return false;
    text.assign(reinterpret_cast<const char*>(data), size);
    return true;
}
