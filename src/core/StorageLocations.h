// Storage locations: where chart data, terrain, background images and logs
// live. Each kind's data sits in a ".Quarven" folder on the location the pilot
// chose; "data/data.ini" under the application home keeps the choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

struct MountPoint {
    std::string label;   // UTF-8, what the location lists show
    std::string folder;  // absolute, without a final "/"
    uint64_t free = 0;   // bytes
    uint64_t total = 0;  // bytes

    void print() const;
};

// True when a has at least as many free bytes as b.
bool mountpointGeq(const MountPoint& a, const MountPoint& b);

// Most free space first (equal ones keep their order).
void sortByFreeSpace(std::vector<MountPoint>& locations);

// The mount points (second fields) of a mount table text, in file order.
// Octal escapes are kept as written.
std::vector<std::string> parseMountTable(const std::string& text);

// A location for the folder with its file-system statistics; false when they cannot be read.
bool statLocation(const std::string& label, const std::string& folder, MountPoint& location);

// The mount points of the table that the process may read and write, whose
// statistics can be read and that do not lie below "/run/"; sorted. Empty
// when the table cannot be read.
std::vector<MountPoint> readUsableMountPoints(const std::string& mountTablePath);

// The usable mount points, the user's home ("HOME", else the password entry)
// and the application home (without its final "/"), sorted.
std::vector<MountPoint> readUsableDirs(const std::string& mountTablePath, const std::string& appHome);

// The number of usable locations, counted once per process (-1 until then).
extern int linuxMountPointCount;

// The storage folders of the four kinds of data, each ending in ".Quarven/".
struct StorageFolders {
    std::string image;
    std::string terrain;
    std::string data;
    std::string log;
};

// The storage folder for a location value of the storage file: the value
// followed by ".Quarven/", runs of "/" collapsed. An empty or relative value
// is taken below the application home, so data never lands in whatever
// folder the program was started from.
std::string storageFolderFor(const std::string& locationValue, const std::string& appHome);

// The folders from the global keys "Backgrounds", "Terrain", "Data" and "Logs".
StorageFolders readStorageFolders(const IniFile& storage, const std::string& appHome);

// Creates the four folders and their "Images", "Terrain", "ChartData" and
// "Logs" sub-folders (mode 0770; failures are left to show later).
void createStorageFolders(const StorageFolders& folders);

// The storage file of a first-start choice: "Vendor", the four location keys
// (each the location folder + "/") and an empty "SubId".
void fillStorageChoice(IniFile& storage, const std::string& imageLocation, const std::string& terrainLocation,
                       const std::string& chartLocation, const std::string& logLocation);

// Writes back each folder that ends in ".Quarven/" as its location (the folder
// without that ending); other keys stay.
void storeStorageFolders(IniFile& storage, const StorageFolders& folders);

// The path without its "." and ".." components; all other text as given.
std::string withoutDotComponents(const std::string& path);

// The absolute path of a path given relative to the application home: the
// data folders "Images/", "Terrain/", "ChartData/" and "Logs/" lie in their
// storage folders, everything else below the home; absolute paths stay. "."
// and ".." components of a relative path are dropped, so names that come from
// outside never leave their folder.
std::string resolveDataPath(const std::string& path, const std::string& appHome, const StorageFolders& folders);
