// quarven-terrain: the terrain store from the command line.
//   quarven-terrain import <hgt files...> <terrain folder>
//   quarven-terrain height <terrain folder> <lon> <lat> [density]
//   quarven-terrain levels <terrain folder>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "terrain/HgtImport.h"
#include "ConsoleLevelProgress.h"
#include "terrain/TerrainManager.h"
#include "util/IniFile.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: quarven-terrain import <hgt files...> <terrain folder>\n"
                 "       quarven-terrain height <terrain folder> <lon> <lat> [density]\n"
                 "       quarven-terrain levels <terrain folder>\n"
                 "density: samples per km2 the answer needs (default: the finest there is)\n");
    return 2;
}

bool number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

int importTiles(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string folder = argv[argc - 1];
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "quarven-terrain: %s is not a folder\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> files(argv + 2, argv + argc - 1);
    TerrainManager manager(folder, TerrainManager::WORLD_TREE, 1);
    const HgtImportReport report = importHgtFiles(files, manager);
    for (const std::string& line : report.refused) std::fprintf(stderr, "quarven-terrain: refused %s\n", line.c_str());
    std::printf("quarven-terrain: %zu leaf tiles written to %s\n", report.written.size(),
                manager.getTerrainPath().c_str());
    if (!report.written.empty())
        std::printf("quarven-terrain: the coarser terrain levels are computed at the next start of quarven, or now by: "
                    "quarven-terrain levels %s\n",
                    folder.c_str());
    return report.refused.empty() ? 0 : 1;
}

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

// The level update of the program's start, with a console line for the
// progress window and Ctrl-C for its Cancel button.
int levels(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string folder = argv[2];
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "quarven-terrain: %s is not a folder\n", folder.c_str());
        return 1;
    }
    std::signal(SIGINT, onInterrupt);
    TerrainManager manager(folder, TerrainManager::WORLD_TREE, 1);
    ConsoleLevelProgress progress([] { return interrupted != 0; });
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    const unsigned long memory = pages > 0 && pageSize > 0 ? static_cast<unsigned long>(pages) * pageSize : 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const bool complete = manager.getTerrainTree()->OnUpdate(manager.getTerrainPath().c_str(), &progress, memory, cores);
    progress.finish();
    if (!complete) {
        std::fprintf(stderr, "quarven-terrain: the levels were not completed; they are computed again at the next "
                             "start or by this command\n");
        return 1;
    }
    const std::string dirty = manager.getTerrainPath() + "dirty.ini";
    IniFile ini(dirty);
    ini.set("", "dirty", "0");
    if (!ini.save(dirty)) {
        std::fprintf(stderr, "quarven-terrain: %s cannot be written\n", dirty.c_str());
        return 1;
    }
    std::printf("quarven-terrain: terrain levels computed in %s\n", manager.getTerrainPath().c_str());
    return 0;
}

int height(int argc, char** argv) {
    if (argc < 5 || argc > 6) return usage();
    double lon = 0, lat = 0, density = std::numeric_limits<double>::max();
    if (!number(argv[3], lon) || !number(argv[4], lat) || (argc == 6 && !number(argv[5], density))) return usage();
    TerrainManager manager(argv[2], TerrainManager::WORLD_TREE, 4);
    const float h = manager.getTerrainTree()->getHeight(ChartPosition{lon, lat}, density, true, false);
    if (std::isinf(h))
        std::printf("unknown\n");
    else
        std::printf("%.0f m\n", h);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "import") == 0) return importTiles(argc, argv);
    if (std::strcmp(argv[1], "height") == 0) return height(argc, argv);
    if (std::strcmp(argv[1], "levels") == 0) return levels(argc, argv);
    return usage();
}
