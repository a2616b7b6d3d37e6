// libFuzzer target for package information files: the bytes are the INI text
// of one file. Beyond "no crash, no undefined behaviour" it checks what the
// download relies on: an accepted file has one SHA-256 per file, paired
// mirror lists, a space requirement that fits 64 bits, and every file name
// and the target folder free of "..", absolute paths and NULs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "online/packages/PackageInfo.h"
#include "util/IniFile.h"

namespace {

bool climbs(const std::string& path) {
    return path.empty() || path[0] == '/' || path.find('\0') != std::string::npos ||
           ("/" + path + "/").find("/../") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    if (!fuzzText(data, size, text)) return 0;
    IniFile file;
    file.setFromString(text.c_str());
    PackageInfo info;
    PackageInfoError error;
    if (!readDownloadablePackageInfo(file, info, error)) {
        require(!error.key.empty());
        return 0;
    }
    require(info.fileNames.size() == info.checkSums.size() && !info.fileNames.empty());
    require(info.mirrors.size() == info.mirrorPrefixes.size());
    uint64_t required = 0;
    require(info.requiredSpace(required));
    require(!climbs(info.targetFolder()));
    for (size_t i = 0; i < info.fileNames.size(); ++i) {
        require(isSHA256Hex(info.checkSums[i]));
        require(!climbs(info.fileNames[i] + info.suffix));
        require(!resolveInsideFolder("/nonexistent/folder", info.fileNames[i] + info.suffix).empty());
    }
    return 0;
}
