#include "weather/decoding/UATUplinkHeader.h"

#include <cstdio>

#include "util/mathUtils.h"

namespace {

constexpr double kDegreesPerUnit = 360.0 / 16777216.0; // 360 / 2^24
constexpr uint64_t kHeaderBytes = 8;

// The 9-bit length at the offset; the caller has checked offset + 1 < length.
int frameLengthAt(uint64_t offset, const UATUplinkPackage& package) {
    return (package.data[offset] << 1) | (package.data[offset + 1] >> 7);
}

bool holdsFrameHeader(uint64_t offset, const UATUplinkPackage& package) {
    return package.length() >= kHeaderBytes && offset + 1 < package.length();
}

} // namespace

void UATUplinkHeader::print() const {
    std::printf("UATUplinkHeader: \npositionValid: %i\nutcCoupled: %i\nappDataValid: %i\nsitePos: %f, %f\nslotId: "
                "%i\ntisbSiteId: %i\n",
                positionValid, utcCoupled, appDataValid, sitePos.longitude, sitePos.latitude, slotId, tisbSiteId);
}

UATUplinkHeader readUATUplinkHeader(UATUplinkPackage* package) {
    UATUplinkHeader header;
    if (!package || package->length() < kHeaderBytes) return header;
    const unsigned char* b = package->data.data();
    const uint32_t latitudeUnits = uint32_t(b[0]) << 15 | uint32_t(b[1]) << 7 | b[2] >> 1;
    const uint32_t longitudeUnits = uint32_t(b[2] & 1) << 23 | uint32_t(b[3]) << 15 | uint32_t(b[4]) << 7 | b[5] >> 1;
    double latitude = latitudeUnits * kDegreesPerUnit;
    if (latitude > 90) latitude -= 180;
    header.sitePos.latitude = latitude;
    header.sitePos.longitude = Angle0to360(longitudeUnits * kDegreesPerUnit);
    header.positionValid = b[5] & 1;
    header.utcCoupled = b[6] >> 7;
    header.appDataValid = (b[6] >> 5) & 1;
    header.slotId = b[6] & 0x1F;
    header.tisbSiteId = b[7] >> 4;
    return header;
}

int getUATIFrameLength(unsigned int offset, UATUplinkPackage* package) {
    if (!package || !holdsFrameHeader(offset, *package)) return 0;
    return frameLengthAt(offset, *package);
}

int getUATIFrameType(unsigned int offset, UATUplinkPackage* package) {
    if (!package || !holdsFrameHeader(offset, *package)) return 1;
    return package->data[offset + 1] & 0x0F;
}

uint32_t getNextUATIFrameOffset(unsigned int offset, UATUplinkPackage* package) {
    if (!package) return 0;
    const uint64_t length = package->length();
    uint64_t next = offset;
    if (holdsFrameHeader(next, *package)) next += frameLengthAt(next, *package);
    if (next + 4 >= length) return static_cast<uint32_t>(length);
    if (frameLengthAt(next + 2, *package) == 0) return static_cast<uint32_t>(length);
    return static_cast<uint32_t>(next + 2);
}
