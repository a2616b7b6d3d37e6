// The links' environment a simulator receiver's test hands its sensor: the
// test's stepped clock, its lists of log lines and notices, and a receiver
// bound to loopback only.
#pragma once

#include "sensors/links/LinkEnvironment.h"

#include <cstdint>
#include <string>
#include <vector>

inline LinkEnvironment simulatorTestEnvironment(const uint32_t& nowMs, std::vector<std::string>& logLines,
                                                std::vector<std::wstring>& notices) {
    LinkEnvironment env = LinkEnvironment::standalone();
    env.secs = [&nowMs] { return nowMs / 1000.0; };
    env.milliSecs = [&nowMs] { return nowMs; };
    env.log = [&logLines](const std::string& line) { logLines.push_back(line); };
    env.notice = [&notices](const std::wstring& text) { notices.push_back(text); };
    env.bindAddress = "127.0.0.1";
    return env;
}
