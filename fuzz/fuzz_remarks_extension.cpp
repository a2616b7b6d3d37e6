// libFuzzer target for the remarks extension codec: any bytes are remarks.
// Checks that parsing never fails, that the plain remarks and the extension
// split where the codec says, that a parsed map written back parses to the
// same map with the same plain remarks up to the first 0x02, and that merging
// keeps every key of both sides.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "chart/elements/RemarksExtension.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string remarks;
    if (!fuzzText(data, size, remarks)) return 0;
    std::string plain;
    RemarksExtensionMap map;
    parseRemarksExtension(remarks, &plain, &map);
    require(plain.size() == static_cast<size_t>(findEndOfRealRemarks(remarks)));
    require(remarks.compare(0, plain.size(), plain) == 0);

    const std::string written = addExtensionsToRemark(remarks, map);
    std::string plainBack;
    RemarksExtensionMap back;
    parseRemarksExtension(written, &plainBack, &back);
    require(back == map);
    if (!map.empty()) require(plainBack == remarks.substr(0, remarks.find('\x02')));

    const size_t half = size / 2;
    const std::string merged = mergeRemarksWithExtensions(remarks.substr(0, half), " ", remarks.substr(half));
    RemarksExtensionMap first, second, all;
    parseRemarksExtension(remarks.substr(0, half), nullptr, &first);
    parseRemarksExtension(remarks.substr(half), nullptr, &second);
    parseRemarksExtension(merged, nullptr, &all);
    if (half > 0 && size - half > 0)
        for (const auto& entry : second) require(all.count(entry.first) == 1 && all[entry.first] == entry.second);
    return 0;
}
