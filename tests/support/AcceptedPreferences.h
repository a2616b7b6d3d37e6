// The first-run preferences of a test home: accepted and remembered, with the
// Custom profile (the panels keep their configured options) and the dark chart
// style (the program's own default), so a cockpit started there goes on as it
// did before the dialog existed. A test that wants the dialog leaves the file out.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

inline const char* const kAcceptedPreferences = "settings = 0\nstyle = 0\nacceptEULA = 1\nremember = 1\n";

// Writes "data/preferences.ini" below the home folder (with or without a trailing '/').
inline void acceptPreferences(const std::string& home) {
    const std::filesystem::path data = std::filesystem::path(home) / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "preferences.ini", std::ios::binary | std::ios::trunc) << kAcceptedPreferences;
}
