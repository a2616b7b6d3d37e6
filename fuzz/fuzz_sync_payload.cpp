// libFuzzer target: any bytes unpacked as a sync payload either give the text
// whose length the payload states or are refused with an empty text; an
// accepted text packs and unpacks to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/sync/PayloadPacking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string payload(reinterpret_cast<const char*>(data), size);
    std::string text = "x";
    if (!decompressString(payload, text)) {
        if (!text.empty()) std::abort();
        return 0;
    }
    const uint32_t stated = size >= 4 ? static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                              static_cast<uint32_t>(data[3]) << 24)
                                      : 0;
    if (text.size() != stated) std::abort();
    std::string back;
    if (!decompressString(compressString(text), back) || back != text) std::abort();
    return 0;
}
