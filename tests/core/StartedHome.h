// A program home that has had its first start: the product's media linked in,
// every storage location inside the home and the first-start marker written,
// so that the program starts with the "data/config.ini" a test puts there.
#pragma once

#include "core/Installation.h"
#include "support/ProgramRun.h"

#include <filesystem>
#include <string>

inline void prepareStartedHome(Home& home) {
    TempDir& dir = home.dir;
    std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", dir.path("media"));
    const std::string root = dir.path("");
    dir.write("data/data.ini", "Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root + "\nData = " + root +
                                   "\nLogs = " + root + "\nSubId = \n");
    dir.write(firstStartMarkerPath(root).substr(root.size()), "");
}
