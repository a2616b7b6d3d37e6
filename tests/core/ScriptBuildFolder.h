// A build folder for the tests of the demo scripts, which install and build
// nothing when pointed at one: app/ links the built program, the GDL90 sender
// and the product's media, and tmp/ is for the script's TMPDIR.
#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

inline void prepareScriptBuildFolder(const TempDir& build) {
    namespace fs = std::filesystem;
    fs::create_directories(build.path("app"));
    fs::create_directories(build.path("tmp"));
    fs::create_symlink(QUARVEN_PROGRAM, build.path("app/quarven"));
    fs::create_symlink(QUARVEN_GDL90_FLIGHT, build.path("app/quarven-gdl90-flight"));
    fs::create_symlink(QUARVEN_TERRAIN_TOOL, build.path("app/quarven-terrain"));
    fs::create_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", build.path("app/media"));
}
