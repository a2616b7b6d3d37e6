// A folder prepared as a program home that has had its first start: the
// product's media linked in, every storage location inside it and the
// first-start marker written.
#pragma once

#include "core/Installation.h"
#include "support/AcceptedPreferences.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>

// The folder below dir (created when missing); "" is dir itself.
inline void prepareStartedFolder(const TempDir& dir, const std::string& folder) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::filesystem::create_directories(dir.path(prefix));
    std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", dir.path(prefix + "media"));
    const std::string root = dir.path(prefix);
    dir.write(prefix + "data/data.ini", "Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root +
                                            "\nData = " + root + "\nLogs = " + root + "\nSubId = \n");
    dir.write(prefix + firstStartMarkerPath(root).substr(root.size()), "");
    // The demo package installed, as the run script leaves it: no first-run package screens.
    dir.write(prefix + "data/Packages/DataDemoAlps.ini",
              TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/DataDemoAlps.ini"));
    acceptPreferences(root);
}

