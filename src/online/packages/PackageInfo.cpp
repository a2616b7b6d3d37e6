#include "online/packages/PackageInfo.h"

#include "online/packages/IPackage.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

#include <climits>
#include <cstdlib>
#include <limits>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Decimal digits with optional white space around them; an empty text reads as 0.
template <class T>
bool readNumber(const IniFile& file, const char* key, T& value, PackageInfoError& error) {
    const std::string& text = file.get("", key);
    value = 0;
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    size_t end = text.size();
    while (end > i && isSpace(text[end - 1])) --end;
    if (i == end) return true;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            error = {key, "not a whole number: \"" + text + "\""};
            return false;
        }
        const T digit = static_cast<T>(c - '0');
        if (value > (std::numeric_limits<T>::max() - digit) / 10) {
            error = {key, "number too large: \"" + text + "\""};
            return false;
        }
        value = static_cast<T>(value * 10 + digit);
    }
    return true;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string withSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The path with every link of its longest existing beginning resolved; the rest appended as written.
std::string resolveExisting(const std::string& path) {
    std::string head = path;
    std::string tail;
    while (!head.empty()) {
        char resolved[PATH_MAX];
        if (realpath(head.c_str(), resolved)) {
            std::string result = resolved;
            if (!tail.empty()) result = withSlash(result) + tail;
            return result;
        }
        while (!head.empty() && head.back() == '/') head.pop_back();
        const size_t slash = head.rfind('/');
        if (slash == std::string::npos) return path;
        const std::string part = head.substr(slash + 1);
        tail = tail.empty() ? part : part + "/" + tail;
        head = head.substr(0, slash + 1);
        if (head == "/") {
            return "/" + tail;
        }
    }
    return path;
}

}  // namespace

std::string packageTargetFolder(const std::string& type, const std::string& vendor, const std::string& name) {
    if (type == "TERRAIN") return "Terrain/";
    if (type == "BACKGROUND") return "Images/" + vendor + "_Backgrounds/";
    if (type == "TILES") return "Images/";
    if (type == "DATA") return "ChartData/" + vendor + "_" + name + "/";
    return "ChartData/";
}

std::string PackageInfo::targetFolder() const { return packageTargetFolder(type, vendor, name); }

bool PackageInfo::requiredSpace(uint64_t& bytes) const {
    if (sizeMult != 0 && size > std::numeric_limits<uint64_t>::max() / sizeMult) return false;
    bytes = size * sizeMult;
    return true;
}

bool readPackageInfo(const IniFile& file, PackageInfo& info, PackageInfoError& error) {
    info = PackageInfo();
    info.name = file.get("", "Name");
    info.vendor = file.get("", "Vendor");
    info.type = file.get("", "Type");
    info.suffix = file.get("", "Suffix");
    info.fileNames = splitPackageList(file.get("", "FileNames"));
    info.checkSums = splitPackageList(file.get("", "CheckSums"));
    info.mirrors = splitPackageList(file.get("", "Mirror"));
    info.mirrorPrefixes = splitPackageList(file.get("", "MirrorPrefix"));
    return readNumber(file, "Version", info.version, error) && readNumber(file, "Downloaded", info.downloaded, error) &&
           readNumber(file, "Size", info.size, error) && readNumber(file, "SizeMult", info.sizeMult, error);
}

bool readDownloadablePackageInfo(const IniFile& file, PackageInfo& info, PackageInfoError& error) {
    if (!readPackageInfo(file, info, error)) return false;
    for (const char* key : {"Size", "SizeMult", "FileNames", "CheckSums"}) {
        if (file.get("", key).empty()) {
            error = {key, "missing"};
            return false;
        }
    }
    uint64_t required = 0;
    if (!info.requiredSpace(required)) {
        error = {"SizeMult", "Size x SizeMult does not fit 64 bits"};
        return false;
    }
    if (info.fileNames.size() != info.checkSums.size()) {
        error = {"CheckSums", std::to_string(info.checkSums.size()) + " checksums for " +
                                  std::to_string(info.fileNames.size()) + " files"};
        return false;
    }
    if (info.mirrors.size() != info.mirrorPrefixes.size()) {
        error = {"MirrorPrefix", std::to_string(info.mirrorPrefixes.size()) + " prefixes for " +
                                     std::to_string(info.mirrors.size()) + " mirrors"};
        return false;
    }
    if (!isSafePackageFileName(info.targetFolder() + "x")) {
        error = {info.type == "DATA" ? "Name" : "Vendor", "leaves the data folder"};
        return false;
    }
    if (!info.suffix.empty() && (info.suffix.find('/') != std::string::npos || !isSafePackageFileName("x" + info.suffix))) {
        error = {"Suffix", "not a plain file ending: \"" + info.suffix + "\""};
        return false;
    }
    for (const std::string& fileName : info.fileNames) {
        if (!isSafePackageFileName(fileName + info.suffix)) {
            error = {"FileNames", "unsafe file name \"" + fileName + "\""};
            return false;
        }
    }
    for (const std::string& sum : info.checkSums) {
        if (!isSHA256Hex(sum)) {
            error = {"CheckSums", "not a SHA-256 in hexadecimal: \"" + sum + "\""};
            return false;
        }
    }
    return true;
}

bool isSafePackageFileName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '.') return false;
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::string resolveInsideFolder(const std::string& folder, const std::string& name) {
    if (!isSafePackageFileName(name) || folder.empty()) return "";
    const std::string joined = withSlash(folder) + name;
    const std::string base = withSlash(resolveExisting(folder));
    const std::string resolved = resolveExisting(joined);
    if (resolved.size() <= base.size() || resolved.compare(0, base.size(), base) != 0) return "";
    return joined;
}

bool isSHA256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!isHexDigit(c)) return false;
    return true;
}

std::string packageNameOfPath(const std::string& path) { return stripExt(stripDir(path)); }
