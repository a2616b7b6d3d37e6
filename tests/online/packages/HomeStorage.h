// The download thread's storage queries over a test's home folder: folders
// below it, made on demand, and a free-space answer the test sets.
#pragma once

#include "online/packages/PackageDownloader.h"

#include <filesystem>
#include <memory>
#include <string>

inline PackageStorage homeStorage(const std::string& root, std::shared_ptr<int64_t> freeBytes = nullptr) {
    PackageStorage storage;
    storage.absolutePath = [root](const std::string& folder) { return root + "/" + folder; };
    storage.makeFolder = [](const std::string& folder) {
        std::error_code ignored;
        return std::filesystem::create_directories(folder, ignored);
    };
    storage.freeSpace = [freeBytes](const std::string&) { return freeBytes ? *freeBytes : int64_t(1) << 40; };
    return storage;
}
