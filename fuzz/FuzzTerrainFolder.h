// A terrain folder of its own for one fuzz run, with a manager over it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "terrain/TerrainManager.h"

struct FuzzTerrainFolder {
    FuzzTerrainFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarven-fuzz-terrain-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) std::abort();
        path = pattern + "/";
        manager = new TerrainManager(path, TerrainManager::WORLD_TREE, 2, [](const std::string&) {});
    }
    ~FuzzTerrainFolder() {
        delete manager;
        std::filesystem::remove_all(path);
    }
    void write(const std::string& name, const uint8_t* data, size_t size) const {
        std::ofstream(path + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string path;
    TerrainManager* manager;
};
