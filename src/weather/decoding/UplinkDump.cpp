#include "weather/decoding/UplinkDump.h"

#include <cstdio>

#include "weather/decoding/Dlac.h"
#include "weather/decoding/FISBProducts.h"
#include "weather/decoding/Nexrad.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"

namespace {

constexpr int kRegionalNexrad = 63;
constexpr int kConusNexrad = 64;
constexpr size_t kTextCapacity = 1024;

void printFrame(unsigned int offset, UATUplinkPackage& package) {
    std::printf("offset: %i, frameType: %i, length: %i\n", offset, getUATIFrameType(offset, &package),
                getUATIFrameLength(offset, &package));
    UATFISBHeader header;
    if (getUATIFrameType(offset, &package) != 0 || !readUATFISBHeader(header, offset, &package)) {
        std::printf("No parsable FISB package.\n");
        return;
    }
    // Only the global-block products carry NEXRAD blocks; any other payload
    // read as blocks would print made-up radar lines.
    if (header.product_id == kRegionalNexrad || header.product_id == kConusNexrad) decode_nexrad(&header);
    header.print();
    switch (getFISBProductFormat(header.product_id)) {
    case FISB_TEXT:
        std::printf("text: %.*s\n\n", static_cast<int>(header.length), reinterpret_cast<const char*>(header.data));
        break;
    case FISB_TEXT_DLAC: {
        char text[kTextCapacity];
        decodeDlac(text, sizeof text, header.data, header.length, dlacAlphabetClean);
        std::printf("Dlac text:\n%s\n", text);
        break;
    }
    default:
        break;
    }
}

} // namespace

void printUplinkFrames(UATUplinkPackage& package) {
    if (getUATIFrameLength(kUATFirstFrameOffset, &package) == 0) return;
    readUATUplinkHeader(&package).print();
    for (unsigned int offset = kUATFirstFrameOffset; offset < package.length();
         offset = getNextUATIFrameOffset(offset, &package))
        printFrame(offset, package);
    std::printf("\n");
}
