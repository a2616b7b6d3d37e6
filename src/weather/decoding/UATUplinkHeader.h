// The UAT ground uplink as the system reads it: the 8-byte UAT-specific header
// and the chain of information frames after it. Bit 7 is a byte's most
// significant bit; offsets are byte offsets into the package.
#pragma once

#include <cstdint>

#include "sensors/UATUplink_Data.h"
#include "util/ChartPosition.h"

struct UATUplinkHeader {
    bool positionValid = false;
    bool utcCoupled = false;
    bool appDataValid = false;
    ChartPosition sitePos; // longitude 0 to below 360, latitude -90 to 90
    int32_t slotId = 0;
    int32_t tisbSiteId = 0;

    void print() const;
};

// The first information frame's offset.
constexpr unsigned int kUATFirstFrameOffset = 8;

// A package shorter than the header gives the zero header.
UATUplinkHeader readUATUplinkHeader(UATUplinkPackage* package);
// The 9-bit data length of the frame at the offset; 0 past the package.
int getUATIFrameLength(unsigned int offset, UATUplinkPackage* package);
// The 4-bit frame type (0 is a FIS-B APDU); 1 past the package.
int getUATIFrameType(unsigned int offset, UATUplinkPackage* package);
// The offset of the next frame, or the package length when none follows.
uint32_t getNextUATIFrameOffset(unsigned int offset, UATUplinkPackage* package);
