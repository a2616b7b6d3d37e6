#include "sensors/gdl90/GDL90Parser.h"

#include <cstring>
#include <iostream>

#include "sensors/gdl90/FFAHRSMessage.h"
#include "sensors/gdl90/FFIdMessage.h"
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/HeartbeatGDL90Message.h"
#include "sensors/gdl90/LevilAoAMessage.h"
#include "sensors/gdl90/LevilGPSStatus.h"
#include "sensors/gdl90/OwnShipGDL90Message.h"
#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"
#include "sensors/gdl90/StratuxAHRSMessage.h"
#include "sensors/gdl90/StratuxHeartbeatMessage.h"
#include "sensors/gdl90/TalosAccMessage.h"
#include "sensors/gdl90/TalosAoAMessage.h"
#include "sensors/gdl90/TalosAttitudeMessage.h"
#include "sensors/gdl90/TalosCompassMessage.h"
#include "sensors/gdl90/TalosGPSMessage.h"
#include "sensors/gdl90/TalosGyroMessage.h"
#include "sensors/gdl90/TalosPressureMessage.h"
#include "sensors/gdl90/TalosTemperatureMessage.h"
#include "sensors/gdl90/TrafficGDL90Message.h"
#include "sensors/gdl90/UATUplinkGDL90Message.h"
#include "sensors/gdl90/UnknownGDL90Message.h"
#include "util/timing.h"

namespace {

// The class for message m of a frame of n bytes (flags and check sequence
// included), not yet decoded.
IGDL90Message* createMessageFor(const uint8_t* m, uint32_t n) {
    switch (m[0]) {
    case 0x00:
        if (n > 8) return new HeartbeatGDL90Message();
        break;
    case 0x14:
        if (n > 29) return new TrafficGDL90Message();
        break;
    case 0x0A:
        if (n > 29) return new OwnShipGDL90Message();
        break;
    case 0x0B:
        if (n > 6) return new OwnShipGeoAltGDL90Message();
        break;
    case 0xCC:
        return new StratuxHeartbeatMessage();
    case 0x4C:
        if (m[1] == 0x45) {
            if (m[2] == 0x01 && m[3] == 0x01 && n > 25) return new StratuxAHRSMessage();
            if (m[2] == 0x02 && m[3] == 0x00 && n > 11) return new LevilAoAMessage();
            if (m[2] == 0x07 && n > 13) return new LevilGPSStatus();
        }
        return new UnknownGDL90Message();
    case 0x07:
        if (n > 435) return new UATUplinkGDL90Message();
        break;
    case 0x65:
        if (m[1] == 0x00) return new FFIdMessage();
        if (m[1] == 0x01) return new FFAHRSMessage();
        return new UnknownGDL90Message();
    default:
        break;
    }
    switch (m[0]) {
    case 0x3D:
        if (n > 38) return new TalosPressureMessage();
        break;
    case 0x41:
        if (n > 22) return new TalosTemperatureMessage();
        break;
    case 0x42:
        if (n > 37) return new TalosGPSMessage();
        break;
    case 0x3E:
        if (n > 29) return new TalosGyroMessage();
        break;
    case 0x3F:
        if (n > 29) return new TalosAccMessage();
        break;
    case 0x53:
        if (n > 49) return new TalosAoAMessage();
        break;
    case 0x47:
        if (n > 53) return new TalosAttitudeMessage();
        break;
    case 0x48:
        if (n > 81) return new TalosCompassMessage();
        break;
    default:
        break;
    }
    return new UnknownGDL90Message();
}

} // namespace

GDL90Parser::GDL90Parser() : frame(new uint8_t[FRAME_BUFFER_SIZE]()) {}

GDL90Parser::~GDL90Parser() = default;

bool GDL90Parser::parse(uint8_t byte) {
    if (writePos == 0) {
        if (byte == GDL90_FLAG) {
            frame[0] = GDL90_FLAG;
            writePos = 1;
        }
        return false;
    }
    if (byte == GDL90_FLAG && !escapePending) {
        if (writePos <= 3) {
            // Too short to hold an id and a check sequence: this flag opens the next frame.
            writePos = 1;
            return false;
        }
        const uint32_t p = writePos;
        frame[p] = GDL90_FLAG;
        lastFrameSize = p + 1;
        writePos = 0;
        const uint16_t stored = static_cast<uint16_t>(frame[p - 2] | frame[p - 1] << 8);
        if (stored == 0) return true; // senders without a check sequence
        const uint16_t computed = computeGDL90CRC(frame.get() + 1, p - 3);
        if (computed == stored) return true;
        reportBadChecksum(stored, computed);
        return false;
    }
    if (byte == GDL90_ESCAPE && !escapePending) {
        escapePending = true;
        return false;
    }
    frame[writePos++] = escapePending ? static_cast<uint8_t>(byte ^ GDL90_ESCAPE_XOR) : byte;
    escapePending = false;
    if (writePos >= FRAME_BUFFER_SIZE) {
        reportOverflow();
        writePos = 0;
    }
    return false;
}

IGDL90Message* GDL90Parser::createParsedMessage() {
    const uint32_t n = lastFrameSize;
    if (n <= 4) return new UnknownGDL90Message();
    // Several size conditions let a decoder read past the message (into the
    // check sequence, the flag and stale bytes of older frames). Zero those
    // bytes so a short message reads as if padded with zeros.
    uint8_t* m = frame.get() + 1;
    const uint32_t length = n - 4;
    if (length < MAX_MESSAGE_READ) std::memset(m + length, 0, MAX_MESSAGE_READ - length);
    IGDL90Message* message = createMessageFor(m, n);
    message->readFromRaw(m);
    return message;
}

void GDL90Parser::reportBadChecksum(uint16_t stored, uint16_t computed) {
    if (diagnostics.admit(std::cerr, getMilliSecs()))
        std::cerr << "Bad Checksum received: " << stored << " calculated: " << computed << std::endl;
}

void GDL90Parser::reportOverflow() {
    if (diagnostics.admit(std::cerr, getMilliSecs())) std::cerr << "GDL90 buffer overflow detected" << std::endl;
}
