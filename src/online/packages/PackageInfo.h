// One package information file read for its download: the keys, the "$"
// lists, the target folder and the checks that keep a damaged or hostile file
// from reaching the disk. Every check names the key it failed on, so the one
// log line about a skipped package says which file and which key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

struct PackageInfo {
    std::string name;
    std::string vendor;
    std::string type;
    std::string suffix;
    uint32_t version = 0;
    uint32_t downloaded = 0;
    uint64_t size = 0;
    uint64_t sizeMult = 0;
    std::vector<std::string> fileNames;
    std::vector<std::string> checkSums;
    std::vector<std::string> mirrors;
    std::vector<std::string> mirrorPrefixes;

    // The folder the files go to, relative to the storage location, by "Type".
    std::string targetFolder() const;
    // "Size" x "SizeMult"; false when the product does not fit 64 bits.
    bool requiredSpace(uint64_t& bytes) const;
};

// Why a file was refused: the key and what was wrong with its value.
struct PackageInfoError {
    std::string key;
    std::string reason;
};

// The keys that every reader takes ("Name", "Version", "Downloaded" and the
// rest as plain values); false when a number key holds something other than
// decimal digits.
bool readPackageInfo(const IniFile& file, PackageInfo& info, PackageInfoError& error);
// Also what a download needs: "Size" and "SizeMult" present and their product
// within 64 bits, "FileNames" with one SHA-256 "CheckSums" entry per file, every
// file name safe (isSafePackageFileName), "Mirror" and "MirrorPrefix" paired.
bool readDownloadablePackageInfo(const IniFile& file, PackageInfo& info, PackageInfoError& error);

// The target folder for a "Type", "Vendor" and "Name" (relative: "Terrain/",
// "Images/", "Images/<Vendor>_Backgrounds/", "ChartData/<Vendor>_<Name>/", "ChartData/").
std::string packageTargetFolder(const std::string& type, const std::string& vendor, const std::string& name);

// Whether a name from an information file stays inside its folder: not empty,
// no NUL or backslash, not starting with "/" or ".", no "." or ".." component
// and no empty one.
bool isSafePackageFileName(const std::string& name);
// folder + name when the name is safe and the joined path, with its links
// resolved as far as it exists, still lies under the resolved folder; empty otherwise.
std::string resolveInsideFolder(const std::string& folder, const std::string& name);

// 64 hexadecimal digits.
bool isSHA256Hex(const std::string& text);

// The package name shown in messages: the path without folder and extension.
std::string packageNameOfPath(const std::string& path);
