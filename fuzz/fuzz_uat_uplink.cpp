// libFuzzer target for UAT uplink payloads: arbitrary bytes through the
// header, the frame walk, the FIS-B header, DLAC text into a small buffer,
// the NEXRAD print and the whole dump. Beyond "no crash, no read or write
// past a buffer" it checks that the walk always moves forward and ends, that
// a decoded header's payload lies inside its frame, and that the DLAC decoder
// keeps to the capacity it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzRequire.h"
#include "weather/decoding/Dlac.h"
#include "weather/decoding/Nexrad.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"
#include "weather/decoding/UplinkDiagnostics.h"
#include "weather/decoding/UplinkDump.h"

namespace {

// Decodes into a buffer of the given capacity with guard bytes after it.
void dlacWithin(const unsigned char* payload, unsigned length, size_t capacity) {
    std::vector<char> out(capacity + 16, '#');
    const size_t n = decodeDlac(out.data(), capacity, payload, length, dlacAlphabetClean);
    for (size_t i = capacity; i < out.size(); ++i) require(out[i] == '#');
    if (capacity > 0) {
        require(n < capacity);
        require(out[n] == '\0');
    } else {
        require(n == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    UATUplinkPackage package(std::vector<unsigned char>(data, data + size));
    const size_t capacity = size ? data[0] % 64 : 0;
    dlacWithin(package.data.data(), static_cast<unsigned>(size), capacity);
    dlacWithin(package.data.data(), static_cast<unsigned>(size), 1024);

    readUATUplinkHeader(&package);
    unsigned steps = 0;
    for (unsigned o = kUATFirstFrameOffset; o < package.length();) {
        getUATIFrameType(o, &package);
        UATFISBHeader header;
        if (readUATFISBHeader(header, o, &package)) {
            const unsigned char* begin = package.data.data();
            require(header.data >= begin + o + 2);
            require(header.data + header.length <= begin + package.length());
            dlacWithin(header.data, header.length, 1024);
            decode_nexrad(&header);
        }
        const unsigned next = getNextUATIFrameOffset(o, &package);
        require(next > o && next <= package.length());
        o = next;
        require(++steps <= package.length());
    }
    printUplinkFrames(package);
    // Keep the throttle's window from silencing later runs' lines for good.
    uplinkDiagnosticThrottle().reset();
    return 0;
}
