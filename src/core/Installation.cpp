#include "core/Installation.h"

#include "core/AppHome.h"
#include "core/FileTree.h"
#include "core/Logger.h"
#include "core/StandardConfig.h"
#include "core/SystemManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

std::string firstStartMarkerPath(const std::string& appHome) {
    return appHome + "data/" + std::to_string(kConfigMajorVersion) + "." + std::to_string(kConfigMinorVersion) +
           "_data_created";
}

IniFile standardConfiguration() {
    IniFile config;
    config.setFromString(standardConfigINI);
    config.set("", "major", convertToString(kConfigMajorVersion));
    config.set("", "minor", convertToString(kConfigMinorVersion));
    return config;
}

bool writeStandardConfigFile(const std::string& appHome) {
    return standardConfiguration().save(appHome + "data/config.ini");
}

namespace {

// Gives the file at source a second name: base, then base + ".N" from N = 1 on
// (first from: 0 tries base itself), the first that is free. The name used;
// empty when none could be made, with why in failure.
std::string keepUnderFreeName(const std::string& source, const std::string& base, int first, std::string& failure) {
    constexpr int kMostCopies = 1000;
    for (int n = first; n < kMostCopies; ++n) {
        const std::string copy = base + (n == 0 ? "" : "." + std::to_string(n));
        // A second name for the same bytes costs nothing whatever their size; saving
        // over the file then gives it new bytes and leaves these. Through a
        // symbolic link the file it points to is kept.
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) == 0) return copy;
        if (errno == EEXIST) continue;
        // Where the file system takes no second name (or the link leads elsewhere), a copy.
        std::error_code error;
        if (std::filesystem::copy_file(source, copy, std::filesystem::copy_options::none, error)) return copy;
        if (error == std::errc::file_exists) continue;
        failure = error.message();
        return std::string();
    }
    failure = "there are " + std::to_string(kMostCopies) + " copies already";
    return std::string();
}

}  // namespace

std::string backUpFile(const std::string& path) {
    const std::string backup = path + ".bak";
    std::error_code error;
    if (std::filesystem::exists(backup, error)) {
        // The older copy gets a name of its own (a second name for the same
        // bytes), after which the old name may take the new copy.
        std::string failure;
        if (keepUnderFreeName(backup, backup, 1, failure).empty()) return failure;
        std::filesystem::remove(backup, error);
        if (error) return error.message();
    }
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, error);
    return error ? error.message() : std::string();
}

std::string keepAside(const std::string& path, std::string& failure) {
    return keepUnderFreeName(path, path + ".bak", 0, failure);
}

std::string whyNotWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
}

std::string cannotBeWritten(const std::string& subject, const std::string& folder) {
    const std::string why = whyNotWritable(folder);
    return subject + " cannot be written" + (why.empty() ? "" : " (" + why + ")");
}

std::string writeDefaultDataSet(const std::string& appHome) {
    printf("cpp: Create Data\n");
    std::string problem;
    // One sentence is enough: a folder that refuses one file refuses them all.
    auto failed = [&problem, &appHome](const char* file) {
        if (problem.empty()) {
            problem = cannotBeWritten("The folder " + appHome + "data/", appHome + "data/") + ": " + file +
                      " and the other first-start files are not saved.";
        }
    };
    for (const char* folder : {"data", "customElements", "Screenshots", "data/Packages"}) {
        SystemManager::mkdir(appHome + folder);
    }
    std::remove((appHome + "data/recent").c_str());
    if (!writeStringToFile(appHome + "data/calibration.ini", standardCalibrationINI)) failed("calibration.ini");
    const std::string config = appHome + "data/config.ini";
    std::error_code error;
    const std::string backup = std::filesystem::exists(config, error) ? backUpFile(config) : std::string();
    if (!backup.empty()) {
        if (problem.empty()) {
            problem = "The settings file " + config + " was kept as it is: it could not be copied to " + config +
                      ".bak (" + backup + ") before the standard settings replace it.";
        }
    } else if (!writeStandardConfigFile(appHome)) {
        failed("config.ini");
    }
    if (!writeStringToFile(appHome + "data/extSensorConfig.ini", standardExtSensorConfigINI)) {
        failed("extSensorConfig.ini");
    }
    if (!writeStringToPrivateFile(appHome + "data/hotspot.ini", standardHotspotINI)) failed("hotspot.ini");
    if (!fileExist(appHome + "data/aircrafts.ini") &&
        !writeStringToFile(appHome + "data/aircrafts.ini", standardAircraftsINI)) {
        failed("aircrafts.ini");
    }
    return problem;
}

namespace {

bool isBelow(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    return path.size() > base.size() && path.compare(0, base.size(), base) == 0;
}

void report(const std::string& text) {
    if (logger) {
        writeLog(text, Logger::kToBoth, 0);
    } else {
        logStringConsole(text);
    }
}

}  // namespace

std::string scheduledDeletionTarget(const std::string& line, const std::string& appHome,
                                    const StorageFolders& folders) {
    if (line.empty() || withoutDotComponents(line) != line) return std::string();  // no "." or ".."
    const std::string path = line[0] == '/' ? line : appHome + line;
    for (const std::string* folder : {&appHome, &folders.image, &folders.terrain, &folders.data, &folders.log}) {
        if (isBelow(path, *folder)) return path;
    }
    return std::string();
}

void runScheduledDeletions(const std::string& appHome, const StorageFolders& folders) {
    const std::string listPath = appHome + "data/remList.txt";
    std::ifstream in(listPath, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const std::string target = scheduledDeletionTarget(line, appHome, folders);
        if (target.empty()) {
            report("Scheduled deletion skipped, not below the installation or a storage folder: " + line + "\n");
            continue;
        }
        std::remove(target.c_str());
    }
    std::remove(listPath.c_str());
}
