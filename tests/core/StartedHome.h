// A program home that has had its first start: the product's media linked in,
// every storage location inside the home and the first-start marker written,
// so that the program starts with the "data/config.ini" a test puts there.
#pragma once

#include "core/StartedFolder.h"
#include "support/ProgramRun.h"

#include <cstdint>
#include <filesystem>
#include <string>

inline void prepareStartedHome(Home& home) { prepareStartedFolder(home.dir, ""); }

// The demo cockpit page (scripts/demo/config.ini) as the started home's
// "data/config.ini", its GDL90 receiver on the given port instead of 4000;
// false when the demo set-up has no such receiver.
inline bool writeDemoPage(const TempDir& dir, uint16_t port) {
    std::string config = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    const std::string key = "port = 4000\n";
    const size_t at = config.find(key);
    if (at == std::string::npos) return false;
    config.replace(at, key.size(), "port = " + std::to_string(port) + "\n");
    dir.write("data/config.ini", config);
    return true;
}

// The demo chart package (scripts/demo/charts) where the started home's data
// location keeps charts, marked for indexing at the start, as the run script installs it.
inline void installDemoCharts(const TempDir& dir) {
    const std::string charts = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/";
    dir.write(".Quarven/ChartData/DemoAlps/dirty.ini", "dirty = 1\n");
    std::filesystem::copy_file(charts + "Elements.dat", dir.path(".Quarven/ChartData/DemoAlps/Elements.dat"));
    std::filesystem::copy_file(charts + "DemoAlps.sci", dir.path(".Quarven/ChartData/DemoAlps.sci"));
}
