// For tests that run the test driver: waiting for what a scene says.
#pragma once

#include "support/ProgramRun.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Waits for a whole line of the driver's standard output that starts with
// `prefix` and returns it (without its line end); empty after the timeout.
inline std::string awaitDriverLine(const ProgramRun& run, const std::string& prefix, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string out = TempDir::read(run.outFile);
        for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
            if (at != 0 && out[at - 1] != '\n') continue;
            const size_t end = out.find('\n', at);
            if (end != std::string::npos) return out.substr(at, end - at);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// Waits for a line "<prefix>x y" (a place the scene says) and returns the
// place; (-1, -1) after the timeout.
inline std::pair<int, int> awaitDriverPlace(const ProgramRun& run, const std::string& prefix, int seconds = 60) {
    const std::string line = awaitDriverLine(run, prefix, seconds);
    int x = -1, y = -1;
    if (line.size() > prefix.size()) std::sscanf(line.c_str() + prefix.size(), "%d %d", &x, &y);
    return {x, y};
}

// The place of the last line "<prefix>x y" said so far (a place said again where it moved); (-1, -1)
// when none was said.
inline std::pair<int, int> lastDriverPlace(const ProgramRun& run, const std::string& prefix) {
    const std::string out = TempDir::read(run.outFile);
    int x = -1, y = -1;
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
        if (at == 0 || out[at - 1] == '\n') std::sscanf(out.c_str() + at + prefix.size(), "%d %d", &x, &y);
    return {x, y};
}

// The lines the driver has said so far (without their line ends).
inline std::vector<std::string> driverLines(const ProgramRun& run) {
    std::vector<std::string> all;
    std::istringstream out(TempDir::read(run.outFile));
    for (std::string line; std::getline(out, line);) all.push_back(line);
    return all;
}

// The first line from number `from` on that starts with the prefix; empty after the timeout.
inline std::string awaitNewDriverLine(const ProgramRun& run, const std::string& prefix, size_t from,
                                      int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        const std::vector<std::string> all = driverLines(run);
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) return all[i];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return "";
}

// Runs a shell command (xdotool steps, a window search) and returns its exit
// status; its standard output goes to `out` when given.
inline int driverCommand(const std::string& text, std::string* out = nullptr) {
    FILE* pipe = popen(text.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        if (out) *out += buffer;
    return pclose(pipe);
}
