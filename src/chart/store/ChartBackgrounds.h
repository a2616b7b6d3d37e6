// Raster background charts: the ".bg" description files in the images folder
// and the sets of background pictures they list per vendor and type.
//
// A ".bg" file is INI text with, in the unnamed section, "Vendor", "Type"
// ("vfr", "ifr" or "ifrh"), "Flag" ("0" or "1") and "Files" (decimal file
// indices joined by "$"). The pictures lie in "<vendor>_Backgrounds/" beside
// the ".bg" files, each named by its index, bare ("12.png") or behind its
// type as the packages name them ("vfr_12.png").
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

enum class BackgroundType { VFR, IFR, IFRH };

const char* backgroundTypeName(BackgroundType type);
// False for any text but "vfr", "ifr" and "ifrh".
bool parseBackgroundType(const std::string& text, BackgroundType& type);

// Writes the description file at path, replacing an older one in one step
// (a reader never sees half a file). False when it cannot be written.
bool writeBgFile(const std::string& path, const std::string& vendor, BackgroundType type, bool flag,
                 const std::vector<int>& fileIndices);

struct BackgroundDescription {
    std::string vendor;
    BackgroundType type = BackgroundType::VFR;
    bool flag = false;
    std::vector<int> fileIndices;
};

using BackgroundLog = std::function<void(const std::string&)>;

// Reads one ".bg" file. False (with a log line) for an unknown type;
// indices that are not numbers are skipped with a log line each.
bool readBgFile(const std::string& path, BackgroundDescription& description, const BackgroundLog& log);

// The ".bg" files of the images folder in file name order.
std::vector<std::string> listBgFiles(const std::string& imagesFolder);

// The background picture sets of one vendor: type -> file indices.
class ChartBackgrounds {
public:
    using Sets = std::map<BackgroundType, std::set<int>>;

    // Replaces what was loaded by the sets of the ".bg" files that name the vendor.
    void load(const std::string& imagesFolder, const std::string& vendor, const BackgroundLog& log);
    void clear();
    const Sets& getSets() const { return sets; }

private:
    Sets sets;
};

// The vendors whose "<vendor>_Backgrounds/" folder in the images folder has a
// "dirty.ini" with a non-zero "dirty", in name order.
std::vector<std::string> dirtyBackgroundVendors(const std::string& imagesFolder);

// The start-up re-index: for each of those folders, every index that the
// vendor's ".bg" files list must name a picture of the folder; the others are
// logged and dropped from the file, and "dirty" becomes "0". A folder that
// cannot be read is logged and stays dirty. progress gets the fraction done.
// Gives the number of folders re-indexed.
int reindexDirtyBackgrounds(const std::string& imagesFolder, const std::function<void(double)>& progress,
                            const BackgroundLog& log);
