// What the quarven-raw-feed tests share: the real capture, the tool's path,
// and reading a pseudo-terminal's master side.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/TempDir.h"

// The receiver capture (outside the repository); empty when it is not there.
inline std::string realCapture() { return TempDir::read(QUARVEN_NMEA_CAPTURE); }

#define REQUIRE_REAL_CAPTURE()                                                                                         \
    if (realCapture().empty()) GTEST_SKIP() << "no capture at " << QUARVEN_NMEA_CAPTURE

// Polls the condition until it holds; false when it did not within the time.
template <class Condition>
bool eventually(Condition condition, double seconds = 30.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Everything that arrives on the descriptor until `until` holds or the
// deadline passes (then what came so far).
template <class Until>
std::string readUntil(int fd, Until until, double seconds = 30.0) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[4096];
    while (!until(got) && std::chrono::steady_clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 10) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}
