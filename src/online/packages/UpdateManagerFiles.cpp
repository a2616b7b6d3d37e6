// The file work of installed packages: installing a finished one (stamped
// "Downloaded", its index or descriptor file and the dirty marker that makes
// its owner rebuild), removing one (its files listed for deletion at the next
// start) and the ".dat" renames that wait for the next start. Names from the
// server become paths only when they stay inside their folder, so every line
// of the removal and rename lists lies under the data location.
#include "online/packages/UpdateManager.h"

#include "online/packages/PackageInfo.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <irrlicht.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace {

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool saveDirtyMarker(const std::string& path) {
    IniFile marker;
    marker.set("", "dirty", "1");
    return marker.save(path);
}

// The storage folder of a package's index files and markers, by "Type".
std::string baseFolderOf(const std::string& type) {
    if (type == "TERRAIN") return "Terrain/";
    if (type == "BACKGROUND" || type == "TILES") return "Images/";
    return "ChartData/";
}

// A name that may become one path component.
bool isPlainName(const std::string& name) { return isSafePackageFileName(name) && name.find('/') == std::string::npos; }

}  // namespace

std::string UpdateManager::absolutePath(const std::string& folder) const {
    return storage.absolutePath ? storage.absolutePath(folder) : host->getPath(folder);
}

void UpdateManager::flushDatRenameLog() {
    if (datRenameLog.empty()) return;
    const std::string path = host->getPath("data/datRenames");
    const std::string old = readWholeFile(path);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << old << datRenameLog;
    }
    std::cout << "datRenames:" << datRenameLog;
    datRenameLog.clear();
}

void UpdateManager::installFinishedPackage(const std::string& infoPath, IniFile& info) {
    const std::string name = info.get("", "Name");
    const std::string vendor = info.get("", "Vendor");
    const std::string type = info.get("", "Type");
    PackageInfo parsed;
    PackageInfoError error;
    readPackageInfo(info, parsed, error);
    // A file that could not take its final name leaves the package not installed: it is fetched again next time.
    const std::string folder = absolutePath(parsed.targetFolder());
    for (const std::string& file : parsed.fileNames) {
        const std::string temporary = resolveInsideFolder(folder, file + parsed.suffix) + ".000";
        if (failedRenames.count(temporary)) {
            std::cerr << "Package " << name << " is not installed: " << temporary << " kept its temporary name\n";
            pendingMessages.push_back(L"ERROR: Error while writing file.\nProbably no permission or no space left.\n" +
                                      convertUtf8ToWString(stripDir(stripExt(temporary))));
            return;
        }
    }
    info.set("", "Downloaded", "1");
    if (!info.save(infoPath)) std::cerr << "The information file " << infoPath << " cannot be written\n";
    if (!isPlainName(name) || (!vendor.empty() && !isPlainName(vendor))) {
        std::cerr << "Package " << infoPath << ": \"Name\" or \"Vendor\" leaves its folder; no index file written\n";
        return;
    }
    std::string base = absolutePath(baseFolderOf(type));
    std::string packageFolder = base;
    if (storage.makeFolder) storage.makeFolder(base);
    const std::vector<std::string>& items = parsed.fileNames;
    if (type == "BACKGROUND") {
        packageFolder = base + vendor + "_Backgrounds/";
        if (storage.makeFolder) storage.makeFolder(packageFolder);
        if (items.empty()) {
            host->log("ERROR: No files in package.\n");
            std::ofstream(base + name + ".bg", std::ios::trunc);
            return;
        }
        std::string typeName = "vfr";
        size_t prefix = 4;
        if (items[0].rfind("vfr", 0) == 0) {
            typeName = "vfr";
        } else if (items[0].rfind("ifrh", 0) == 0) {
            typeName = "ifrh";
            prefix = 5;
        } else if (items[0].rfind("ifr", 0) == 0) {
            typeName = "ifr";
        }
        std::vector<int> indices;
        for (const std::string& item : items) {
            // An item shorter than its prefix has no index at all: it is logged whole.
            const std::string index = item.size() >= prefix ? item.substr(prefix) : item;
            if (item.size() > prefix && isPositiveInteger(index))
                indices.push_back(convertStringTo<int>(index));
            else
                host->log("ERROR: Invalid file index bg file:" + index + "\n");
        }
        host->writeBackgroundFile(base + name + ".bg", vendor, typeName, indices);
    } else if (type == "DATA") {
        flushDatRenameLog();
        packageFolder = base + vendor + "_" + name + "/";
        if (storage.makeFolder) storage.makeFolder(packageFolder);
    } else if (type == "TERRAIN") {
        std::vector<int> indices;
        for (const std::string& item : items) {
            if (!item.empty() && isPositiveInteger(item))
                indices.push_back(convertStringTo<int>(item));
            else
                host->log("ERROR: Invalid file index terrain file:" + item + "\n");
        }
        host->writeTerrainIndexFile(base + name + ".ti", indices);
    }
    if (type != "BACKGROUND" && type != "TERRAIN" && type != "TILES") {
        IniFile descriptor;
        descriptor.set("", "AreaName", name);
        descriptor.set("", "ChartVersion", "0");
        descriptor.set("", "Location", vendor + "_" + name);
        descriptor.set("", "Vendor", vendor);
        descriptor.save(base + vendor + "_" + name + ".sci");
    }
    saveDirtyMarker(packageFolder + (type == "TILES" ? "tileInfoDirty.ini" : "dirty.ini"));
}

void UpdateManager::markForDelete(const std::string& name) {
    const std::string listPath = host->getPath("data/remList.txt");
    std::ofstream list(listPath, std::ios::app | std::ios::binary);
    if (list && isPlainName(name)) {
        const std::string infoPath = host->getPath("data/Packages/") + name + ".ini";
        list << infoPath << "\n";
        const IniFile info(infoPath);
        const std::string type = info.get("", "Type");
        const std::string packageName = info.get("", "Name");
        const std::string vendor = info.get("", "Vendor");
        const std::string suffix = info.get("", "Suffix");
        // A name that would leave its folder lists nothing but the information file.
        const bool plain = isPlainName(packageName) && (vendor.empty() || isPlainName(vendor)) &&
                           (suffix.empty() || (suffix.find('/') == std::string::npos && isSafePackageFileName("x" + suffix)));
        std::string folder = absolutePath(baseFolderOf(type));
        bool known = plain;
        if (!plain) {
            std::cerr << "Package " << name << ": \"Name\", \"Vendor\" or \"Suffix\" leaves its folder; only its "
                         "information file is removed\n";
        } else if (type == "TERRAIN") {
            list << folder << packageName << ".ti\n";
            saveDirtyMarker(folder + "dirty.ini");
        } else if (type == "BACKGROUND") {
            list << folder << packageName << ".bg\n";
            folder += vendor + "_Backgrounds/";
            saveDirtyMarker(folder + "dirty.ini");
        } else if (type == "DATA") {
            list << folder << vendor << "_" << packageName << ".sci\n";
            folder += vendor + "_" + packageName + "/";
        } else if (type == "TILES") {
            saveDirtyMarker(folder + "tileInfoDirty.ini");
        } else {
            known = false;
        }
        PackageInfo parsed;
        PackageInfoError error;
        readPackageInfo(info, parsed, error);
        if (known)
            for (const std::string& file : parsed.fileNames) {
                const std::string path = resolveInsideFolder(folder, file + suffix);
                if (path.empty())
                    std::cerr << "Package " << name << ": the file name \"" << file << "\" leaves its folder; skipped\n";
                else
                    list << path << "\n";
            }
    }
    list.close();
    removedPackages.insert(name);
    for (auto it = installedPackages.begin(); it != installedPackages.end(); ++it)
        if (it->name == name) {
            installedPackages.erase(it);
            break;
        }
}

void UpdateManager::renameOnStart() {
    const std::string path = host->getPath("data/datRenames");
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string chartData = absolutePath("ChartData/");
    if (!chartData.empty() && chartData.back() != '/') chartData += '/';
    std::vector<std::string> kept;
    size_t handled = 0;
    size_t done = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        ++handled;
        const std::string target = stripExt(line);
        // Only temporary files below the chart data folder are renamed: the list is a file anyone may edit.
        const bool confined = isStringSuffixEqual(line, std::string(".000")) && line.rfind(chartData, 0) == 0 &&
                              !resolveInsideFolder(chartData, line.substr(chartData.size())).empty();
        if (!confined) {
            host->log("Error: File to rename lies outside the chart data: " + line + "\n");
            continue;
        }
        if (!fileExists(line)) {
            host->log("Error: File to rename does not exist.\n");
            continue;
        }
        host->log("Renaming: " + line + " -> " + target + "\n");
        // rename() replaces the target in one step; the old file is never deleted first.
        if (std::rename(line.c_str(), target.c_str()) == 0) {
            ++done;
        } else {
            host->log("Error: Renaming " + line + " failed: " + std::strerror(errno) + "\n");
            kept.push_back(line);
        }
    }
    in.close();
    if (handled == 0) return;
    host->log(done > 0 ? "Rename successful\n" : "Rename unsuccessful\n");
    if (kept.empty()) {
        std::remove(path.c_str());
        return;
    }
    // Only the lines that may still succeed stay for the next start.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& rest : kept) out << rest << "\n";
}

void UpdateManager::checkInstalled() {
    if (!installedPackages.empty()) return;
    // Without any data the package screens open at once (they tell the pilot how to get some).
    if (updatesWindow && updatesWindow->getParent()) updatesWindow->getParent()->bringToFront(updatesWindow);
    startGUI();
}
