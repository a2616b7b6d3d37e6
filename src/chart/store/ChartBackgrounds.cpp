#include "chart/store/ChartBackgrounds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "util/IniFile.h"
#include "util/StringHelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = "_Backgrounds";

void say(const BackgroundLog& log, const std::string& line) {
    if (log) log(line);
}

// Decimal digits only, short enough for an int.
bool parseFileIndex(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 || !isPositiveInteger(text)) return false;
    value = std::atoi(text.c_str());
    return true;
}

bool isDirty(const std::string& marker) { return std::atoi(IniFile(marker).get("", "dirty").c_str()) != 0; }

// The file stems of a folder; false when it cannot be read.
bool folderStems(const fs::path& folder, std::set<std::string>& stems) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        stems.insert(it->path().stem().string());
    }
    return !ec;
}

bool namesPicture(const std::set<std::string>& stems, BackgroundType type, int index) {
    const std::string bare = std::to_string(index);
    return stems.count(bare) != 0 || stems.count(std::string(backgroundTypeName(type)) + "_" + bare) != 0;
}

} // namespace

const char* backgroundTypeName(BackgroundType type) {
    switch (type) {
    case BackgroundType::IFR:
        return "ifr";
    case BackgroundType::IFRH:
        return "ifrh";
    case BackgroundType::VFR:
        break;
    }
    return "vfr";
}

bool parseBackgroundType(const std::string& text, BackgroundType& type) {
    for (BackgroundType t : {BackgroundType::VFR, BackgroundType::IFR, BackgroundType::IFRH}) {
        if (text == backgroundTypeName(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

bool writeBgFile(const std::string& path, const std::string& vendor, BackgroundType type, bool flag,
                 const std::vector<int>& fileIndices) {
    std::string files;
    for (int index : fileIndices) files += (files.empty() ? "" : "$") + std::to_string(index);
    IniFile bg;
    bg.set("", "Vendor", vendor);
    bg.set("", "Type", backgroundTypeName(type));
    bg.set("", "Flag", flag ? "1" : "0");
    bg.set("", "Files", files);
    return bg.save(path); // a temporary file renamed over the old one
}

bool readBgFile(const std::string& path, BackgroundDescription& description, const BackgroundLog& log) {
    const IniFile bg(path);
    description = BackgroundDescription();
    description.vendor = bg.get("", "Vendor");
    const std::string& type = bg.get("", "Type");
    if (!parseBackgroundType(type, description.type)) {
        say(log, "Background file " + path + " skipped: unknown type \"" + type + "\"");
        return false;
    }
    description.flag = std::atoi(bg.get("", "Flag").c_str()) != 0;
    std::vector<std::string> items;
    parseSeparatedString(items, bg.get("", "Files"), '$');
    for (const std::string& item : items) {
        int index = 0;
        if (parseFileIndex(item, index))
            description.fileIndices.push_back(index);
        else
            say(log, "Background file " + path + ": file index \"" + item + "\" is not a number, skipped");
    }
    return true;
}

std::vector<std::string> listBgFiles(const std::string& imagesFolder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(imagesFolder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".bg") files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void ChartBackgrounds::load(const std::string& imagesFolder, const std::string& vendor, const BackgroundLog& log) {
    sets.clear();
    for (const std::string& path : listBgFiles(imagesFolder)) {
        if (IniFile(path).get("", "Vendor") != vendor) continue;
        BackgroundDescription d;
        if (!readBgFile(path, d, log)) continue;
        sets[d.type].insert(d.fileIndices.begin(), d.fileIndices.end());
    }
}

void ChartBackgrounds::clear() { sets.clear(); }

std::vector<std::string> dirtyBackgroundVendors(const std::string& imagesFolder) {
    std::vector<std::string> vendors;
    std::error_code ec;
    for (fs::directory_iterator it(imagesFolder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t n = std::char_traits<char>::length(kSuffix);
        if (name.size() <= n || name.compare(name.size() - n, n, kSuffix) != 0) continue;
        if (isDirty((it->path() / "dirty.ini").string())) vendors.push_back(name.substr(0, name.size() - n));
    }
    std::sort(vendors.begin(), vendors.end());
    return vendors;
}

int reindexDirtyBackgrounds(const std::string& imagesFolder, const std::function<void(double)>& progress,
                            const BackgroundLog& log) {
    const std::vector<std::string> vendors = dirtyBackgroundVendors(imagesFolder);
    const std::vector<std::string> bgFiles = listBgFiles(imagesFolder);
    int done = 0;
    for (size_t v = 0; v < vendors.size(); ++v) {
        const fs::path folder = fs::path(imagesFolder) / (vendors[v] + kSuffix);
        std::set<std::string> stems;
        if (!folderStems(folder, stems)) {
            say(log, "Background folder " + folder.string() + " cannot be read; its index stays dirty");
            continue;
        }
        bool written = true;
        for (const std::string& path : bgFiles) {
            if (IniFile(path).get("", "Vendor") != vendors[v]) continue;
            BackgroundDescription d;
            if (!readBgFile(path, d, log)) continue;
            std::vector<int> kept;
            for (int index : d.fileIndices) {
                if (namesPicture(stems, d.type, index))
                    kept.push_back(index);
                else
                    say(log, "Background file " + path + ": picture " + std::to_string(index) + " missing in " +
                                 folder.string() + ", dropped");
            }
            if (kept != d.fileIndices && !writeBgFile(path, d.vendor, d.type, d.flag, kept)) {
                say(log, "Background file " + path + " cannot be written; its index stays dirty");
                written = false;
            }
        }
        if (progress) progress(static_cast<double>(v + 1) / vendors.size());
        if (!written) continue;
        const std::string marker = (folder / "dirty.ini").string();
        IniFile dirty(marker);
        dirty.set("", "dirty", "0");
        if (dirty.save(marker))
            ++done;
        else
            say(log, "Background marker " + marker + " cannot be written");
    }
    return done;
}
