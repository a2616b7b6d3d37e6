// A program home that has had its first start: the product's media linked in,
// every storage location inside the home and the first-start marker written,
// so that the program starts with the "data/config.ini" a test puts there.
#pragma once

#include "core/Installation.h"
#include "support/ProgramRun.h"

#include <filesystem>
#include <string>

// The same for the folder below dir (created when missing); "" is dir itself.
inline void prepareStartedFolder(const TempDir& dir, const std::string& folder) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::filesystem::create_directories(dir.path(prefix));
    std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", dir.path(prefix + "media"));
    const std::string root = dir.path(prefix);
    dir.write(prefix + "data/data.ini", "Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root +
                                            "\nData = " + root + "\nLogs = " + root + "\nSubId = \n");
    dir.write(prefix + firstStartMarkerPath(root).substr(root.size()), "");
}

inline void prepareStartedHome(Home& home) { prepareStartedFolder(home.dir, ""); }
