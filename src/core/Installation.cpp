#include "core/Installation.h"

#include "core/AppHome.h"
#include "core/FileTree.h"
#include "core/Logger.h"
#include "core/StandardConfig.h"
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
        makeFolder(appHome + folder);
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
