#include "core/StorageLocations.h"

#include "core/AppHome.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

int linuxMountPointCount = -1;

namespace {

const char* const kQuarvenFolder = ".Quarven/";

std::string userHome() {
    if (const char* home = std::getenv("HOME")) return home;
    struct passwd entry;
    struct passwd* result = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result && result->pw_dir) {
        return result->pw_dir;
    }
    return std::string();
}

}  // namespace

std::string withoutDotComponents(const std::string& path) {
    std::string result;
    size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part != "." && part != "..") {
            if (!first) result += '/';
            result += part;
            first = false;
        } else if (end == path.size() && !first) {
            result += '/';  // "a/.." still names a folder
        }
        start = end + 1;
    }
    return result;
}

void MountPoint::print() const {
    printf("%s: free: %llu, total: %llu\n", folder.c_str(), static_cast<unsigned long long>(free),
           static_cast<unsigned long long>(total));
}

bool mountpointGeq(const MountPoint& a, const MountPoint& b) { return a.free >= b.free; }

void sortByFreeSpace(std::vector<MountPoint>& locations) {
    // A strict order: "at least as many" is no valid comparison for a sort.
    std::stable_sort(locations.begin(), locations.end(),
                     [](const MountPoint& a, const MountPoint& b) { return a.free > b.free; });
}

std::vector<std::string> parseMountTable(const std::string& text) {
    std::vector<std::string> mountPoints;
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        while (i < n && !blank(text[i]) && text[i] != '\n') ++i;  // the device
        while (i < n && blank(text[i])) ++i;
        std::string mountPoint;
        while (i < n && !blank(text[i]) && text[i] != '\n') mountPoint += text[i++];
        while (i < n && text[i] != '\n') ++i;  // the rest of the line
        if (i < n) ++i;
        if (!mountPoint.empty()) mountPoints.push_back(mountPoint);
    }
    return mountPoints;
}

bool statLocation(const std::string& label, const std::string& folder, MountPoint& location) {
    struct statvfs st;
    if (folder.empty() || statvfs(folder.c_str(), &st) != 0) return false;
    location.label = label;
    location.folder = folder;
    location.free = static_cast<uint64_t>(st.f_bsize) * static_cast<uint64_t>(st.f_bfree);
    location.total = static_cast<uint64_t>(st.f_frsize) * static_cast<uint64_t>(st.f_blocks);
    return true;
}

std::vector<MountPoint> readUsableMountPoints(const std::string& mountTablePath) {
    std::vector<MountPoint> locations;
    std::ifstream in(mountTablePath, std::ios::binary);
    if (!in) return locations;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& mountPoint : parseMountTable(text)) {
        if (mountPoint.compare(0, 5, "/run/") == 0) continue;
        if (access(mountPoint.c_str(), R_OK | W_OK) != 0) continue;
        MountPoint location;
        if (statLocation(mountPoint, mountPoint, location)) locations.push_back(location);
    }
    sortByFreeSpace(locations);
    return locations;
}

std::vector<MountPoint> readUsableDirs(const std::string& mountTablePath, const std::string& appHome) {
    std::vector<MountPoint> locations = readUsableMountPoints(mountTablePath);
    const std::string home = userHome();
    MountPoint location;
    if (!home.empty() && statLocation("User home: " + home, home, location)) locations.push_back(location);
    std::string app = appHome;
    if (!app.empty() && app.back() == '/') app.pop_back();
    if (!app.empty() && statLocation(app, app, location)) locations.push_back(location);
    sortByFreeSpace(locations);
    return locations;
}

std::string storageFolderFor(const std::string& locationValue, const std::string& appHome) {
    std::string location = locationValue;
    if (location.empty() || location[0] != '/') location = appHome + "/" + location;
    if (location.back() != '/') location += '/';
    return cleanPath(location + kQuarvenFolder);
}

StorageFolders readStorageFolders(const IniFile& storage, const std::string& appHome) {
    StorageFolders folders;
    folders.image = storageFolderFor(storage.get("", "Backgrounds"), appHome);
    folders.terrain = storageFolderFor(storage.get("", "Terrain"), appHome);
    folders.data = storageFolderFor(storage.get("", "Data"), appHome);
    folders.log = storageFolderFor(storage.get("", "Logs"), appHome);
    return folders;
}

void createStorageFolders(const StorageFolders& folders) {
    auto withoutSlash = [](const std::string& folder) { return folder.substr(0, folder.size() - 1); };
    for (const std::string* folder : {&folders.image, &folders.terrain, &folders.data, &folders.log}) {
        makeFolder(withoutSlash(*folder));
    }
    makeFolder(folders.image + "Images");
    makeFolder(folders.terrain + "Terrain");
    makeFolder(folders.data + "ChartData");
    makeFolder(folders.log + "Logs");
}

void fillStorageChoice(IniFile& storage, const std::string& imageLocation, const std::string& terrainLocation,
                       const std::string& chartLocation, const std::string& logLocation) {
    // Exactly one final "/", also for the root folder.
    auto location = [](const std::string& folder) { return isStringSuffixEqual<std::string>(folder, "/") ? folder : folder + "/"; };
    storage.set("", "Vendor", "Quarven");
    storage.set("", "Backgrounds", location(imageLocation));
    storage.set("", "Terrain", location(terrainLocation));
    storage.set("", "Data", location(chartLocation));
    storage.set("", "Logs", location(logLocation));
    storage.set("", "SubId", "");
}

void storeStorageFolders(IniFile& storage, const StorageFolders& folders) {
    const std::string ending = kQuarvenFolder;
    const std::pair<const std::string*, const char*> pairs[] = {
        {&folders.image, "Backgrounds"}, {&folders.terrain, "Terrain"}, {&folders.data, "Data"}, {&folders.log, "Logs"}};
    for (const auto& [folder, key] : pairs) {
        if (isStringSuffixEqual(*folder, ending)) storage.set("", key, folder->substr(0, folder->size() - ending.size()));
    }
}

std::string resolveDataPath(const std::string& path, const std::string& appHome, const StorageFolders& folders) {
    if (!path.empty() && path[0] == '/') return path;
    const std::string relative = withoutDotComponents(path);
    if (isStringPrefixEqual<std::string>(relative, "Images/")) return folders.image + relative;
    if (isStringPrefixEqual<std::string>(relative, "Terrain/")) return folders.terrain + relative;
    if (isStringPrefixEqual<std::string>(relative, "ChartData/")) return folders.data + relative;
    if (isStringPrefixEqual<std::string>(relative, "Logs/")) return folders.log + relative;
    return appHome + relative;
}
