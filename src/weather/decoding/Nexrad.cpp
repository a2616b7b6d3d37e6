#include "weather/decoding/Nexrad.h"

#include <cstdio>

namespace {

constexpr int kBlocksPerRing = 450;
constexpr int kPolarBlocks = 405000;
constexpr int kRegionalProduct = 63;
constexpr int kDigitsPerBlock = 128;

void printLineStart(const UATFISBHeader& header, int blockNumber, int southern, int scaleFactor) {
    double north = 0, west = 0, height = 0, width = 0;
    block_location(blockNumber, southern, scaleFactor, &north, &west, &height, &width);
    std::printf("NEXRAD %s %02d:%02d %d %.0f %.0f %.0f %.0f ",
                header.product_id == kRegionalProduct ? "Regional" : "CONUS", header.hours, header.minutes,
                scaleFactor, north * 60, west * 60, height * 60, width * 60);
}

int positiveModulo(long long value, int modulus) {
    const long long r = value % modulus;
    return static_cast<int>(r < 0 ? r + modulus : r);
}

} // namespace

void block_location(int blockNumber, int southern, int scaleFactor, double* northLatitude, double* westLongitude,
                    double* height, double* width) {
    const double s = scaleFactor == 1 ? 5 : scaleFactor == 2 ? 9 : 1;
    const int b = blockNumber >= kPolarBlocks ? (blockNumber & ~1) : blockNumber;
    const double southEdge = (b / kBlocksPerRing) * 4.0 / 60.0;
    *westLongitude = (b % kBlocksPerRing) * 0.8;
    *northLatitude = southern ? -southEdge : southEdge + 4.0 / 60.0;
    *height = 4.0 / 60.0 * s;
    *width = 0.8 * s * (blockNumber >= kPolarBlocks ? 2 : 1);
}

void decode_nexrad(UATFISBHeader* header) {
    if (!header || !header->data || header->length < 3) return;
    const unsigned char* p = header->data;
    const unsigned length = header->length;
    const bool runLength = p[0] & 0x80;
    const int southern = (p[0] >> 6) & 1;
    const int scaleFactor = (p[0] >> 4) & 3;
    const int blockNumber = (p[0] & 0x0F) << 16 | p[1] << 8 | p[2];

    if (runLength) {
        printLineStart(*header, blockNumber, southern, scaleFactor);
        for (unsigned i = 3; i < length; ++i) {
            const int count = (p[i] >> 3) + 1;
            for (int k = 0; k < count; ++k) std::putchar('0' + (p[i] & 7));
        }
        std::putchar('\n');
        return;
    }
    if (length < 4) return;
    unsigned count = p[3] & 0x0F;
    // The first bitmap byte is built from the count byte; the others follow it.
    if (count > 1 + (length - 4)) count = 1 + (length - 4);
    const bool polar = blockNumber >= kPolarBlocks;
    const int rowSize = polar ? kBlocksPerRing / 2 : kBlocksPerRing;
    const int rowStart = polar ? blockNumber - (blockNumber - kPolarBlocks) % rowSize : blockNumber - blockNumber % rowSize;
    const char digit = header->product_id == kRegionalProduct ? '0' : '1';
    for (unsigned i = 0; i < count; ++i) {
        const unsigned bits = i == 0 ? ((p[3] & 0xF0) | 0x08) : p[3 + i];
        for (int j = 0; j < 8; ++j) {
            if (!(bits >> j & 1)) continue;
            const int block =
                rowStart + positiveModulo(static_cast<long long>(blockNumber) - rowStart + 8LL * i + j - 3, rowSize);
            printLineStart(*header, block, southern, scaleFactor);
            for (int k = 0; k < kDigitsPerBlock; ++k) std::putchar(digit);
            std::putchar('\n');
        }
    }
}
