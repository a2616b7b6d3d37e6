// The table of real-looking reports in tests/weather/data/reports.txt (its
// source and licence are written at its top), for tests and benchmarks.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct TableReport {
    bool metar = true;
    std::string text;
};

inline std::string reportTablePath(const std::string& sourceDir) {
    return sourceDir + "/tests/weather/data/reports.txt";
}

// Empty when the file cannot be read.
inline std::vector<TableReport> loadReportTable(const std::string& path) {
    std::vector<TableReport> reports;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        reports.push_back({line.substr(0, bar) == "METAR", line.substr(bar + 1)});
    }
    return reports;
}
