// For tests that run the test driver: waiting for what a scene says.
#pragma once

#include "support/ProgramRun.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// Whether the line itself is said from line number `from` on, within the seconds.
inline bool awaitNewDriverLineExactly(const ProgramRun& run, const std::string& line, size_t from, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        const std::vector<std::string> all = driverLines(run);
        for (size_t i = from; i < all.size(); ++i)
            if (all[i] == line) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Until the driver says it has handled a release of the left button at the window's pixel (x, y) and drawn a
// frame after it ("handled release x y"), looking from line number `from` on; false after the timeout.
inline bool awaitReleaseHandled(const ProgramRun& run, size_t from, int x, int y, int seconds = 20) {
    return awaitNewDriverLineExactly(run, "handled release " + std::to_string(x) + " " + std::to_string(y), from, seconds);
}

// The line the driver says once it has handled the last input of xdotool steps (HandledInput.h): the release
// of the left button where the pointer was last moved, a wheel step there, or the release of the last key
// pressed or typed (of a combination such as ctrl+a its last key that is no modifier); empty when the steps
// hold no input the driver tells.
inline std::string handledLineOf(const std::string& steps) {
    static const std::map<std::string, int> named = {
        {"BackSpace", 0x08}, {"Tab", 0x09},    {"Return", 0x0D}, {"Escape", 0x1B}, {"space", 0x20},
        {"End", 0x23},       {"Home", 0x24},   {"Left", 0x25},   {"Up", 0x26},     {"Right", 0x27},
        {"Down", 0x28},      {"Delete", 0x2E}, {"minus", 0xBD},  {"period", 0xBE}, {"comma", 0xBC}};
    static const std::vector<std::string> modifiers = {"ctrl", "shift", "alt", "super", "Control_L", "Shift_L"};
    static const std::vector<std::string> commands = {"mousemove", "click", "mousedown", "mouseup", "key", "type",
                                                      "keydown", "keyup", "sleep", "windowfocus", "windowraise",
                                                      "windowactivate", "search"};
    const auto codeOfChar = [](char c) -> int {
        if (std::isalnum(static_cast<unsigned char>(c))) return std::toupper(static_cast<unsigned char>(c));
        if (c == '-') return 0xBD;
        if (c == '.') return 0xBE;
        if (c == ',') return 0xBC;
        if (c == ' ') return 0x20;
        return -1;
    };
    std::istringstream in(steps);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    const auto isCommand = [&](const std::string& w) {
        return std::find(commands.begin(), commands.end(), w) != commands.end();
    };
    std::string pointer, line;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& command = words[i];
        if (!isCommand(command)) continue;
        // The command's own words: options (those with a value take the next word) and arguments.
        std::vector<std::string> arguments;
        size_t j = i + 1;
        for (; j < words.size() && !isCommand(words[j]); ++j) {
            if (words[j].rfind("--", 0) == 0) {
                if (words[j] == "--window" || words[j] == "--delay" || words[j] == "--repeat") ++j;
                continue;
            }
            arguments.push_back(words[j]);
        }
        if (command == "mousemove" && arguments.size() >= 2) pointer = arguments[0] + " " + arguments[1];
        if ((command == "click" || command == "mouseup") && !arguments.empty() && !pointer.empty()) {
            if (arguments.back() == "1") line = "handled release " + pointer;
            if (arguments.back() == "4" || arguments.back() == "5") line = "handled wheel " + pointer;
        }
        if ((command == "key" || command == "keyup") && !arguments.empty()) {
            std::string last = arguments.back();
            for (size_t plus = last.find('+'); plus != std::string::npos; plus = last.find('+')) {
                const std::string part = last.substr(0, plus);
                last = std::find(modifiers.begin(), modifiers.end(), part) != modifiers.end() ? last.substr(plus + 1)
                                                                                               : part;
            }
            const auto found = named.find(last);
            const int code = found != named.end() ? found->second : last.size() == 1 ? codeOfChar(last[0]) : -1;
            line = code < 0 ? "handled key " : "handled key " + std::to_string(code);
        }
        if (command == "type" && !arguments.empty() && !arguments.back().empty()) {
            const int code = codeOfChar(arguments.back().back());
            line = code < 0 ? "handled key " : "handled key " + std::to_string(code);
        }
        i = j - 1;
    }
    return line;
}

// Runs xdotool with the steps, then waits until the driver has handled their last input (handledLineOf);
// false when xdotool failed or the driver did not say it in time.
inline bool xdotoolHandled(const ProgramRun& run, const std::string& steps, int seconds = 30) {
    const size_t from = driverLines(run).size();
    if (std::system(("xdotool " + steps).c_str()) != 0) return false;
    const std::string line = handledLineOf(steps);
    if (line.empty()) return true;
    // A key the table does not know: any key handled.
    if (line.back() == ' ') return !awaitNewDriverLine(run, line, from, seconds).empty();
    return awaitNewDriverLineExactly(run, line, from, seconds);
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
