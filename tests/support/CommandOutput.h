// Standard output of a shell command run by a test (empty when it cannot start).
#pragma once

#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof(buffer), p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}
