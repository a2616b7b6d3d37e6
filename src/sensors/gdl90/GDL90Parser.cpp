#include "sensors/gdl90/GDL90Parser.h"

#include <cstring>
#include <iostream>

#include "sensors/gdl90/FFAHRSMessage.h"
#include "sensors/gdl90/FFIdMessage.h"
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/GDL90MessageIds.h"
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

// The smallest frame (flags and check sequence included) that is decoded as
// each message; a shorter one goes on to the Talos ids and then to the unknown
// message. Some decoders read further; the zero padding of createParsedMessage
// covers that.
constexpr uint32_t MIN_HEARTBEAT_FRAME = 9;
constexpr uint32_t MIN_TRAFFIC_FRAME = 30;
constexpr uint32_t MIN_OWNSHIP_FRAME = 30;
constexpr uint32_t MIN_OWNSHIP_GEO_ALT_FRAME = 7;
constexpr uint32_t MIN_STRATUX_AHRS_FRAME = 26;
constexpr uint32_t MIN_LEVIL_AOA_FRAME = 12;
constexpr uint32_t MIN_LEVIL_GPS_STATUS_FRAME = 14;
constexpr uint32_t MIN_UAT_UPLINK_FRAME = 436;
constexpr uint32_t MIN_TALOS_PRESSURE_FRAME = 39;
constexpr uint32_t MIN_TALOS_TEMPERATURE_FRAME = 23;
constexpr uint32_t MIN_TALOS_GPS_FRAME = 38;
constexpr uint32_t MIN_TALOS_GYRO_FRAME = 30;
constexpr uint32_t MIN_TALOS_ACC_FRAME = 30;
constexpr uint32_t MIN_TALOS_AOA_FRAME = 50;
constexpr uint32_t MIN_TALOS_ATTITUDE_FRAME = 54;
constexpr uint32_t MIN_TALOS_COMPASS_FRAME = 82;

// The message of the LE id (Stratux and Levil) from its signature, sub-id and version.
IGDL90Message* createLEMessageFor(const uint8_t* m, uint32_t n) {
    using namespace gdl90id;
    if (m[1] == LE_SIGNATURE) {
        if (m[2] == STRATUX_AHRS_SUB_ID && m[3] == STRATUX_AHRS_VERSION && n >= MIN_STRATUX_AHRS_FRAME)
            return new StratuxAHRSMessage();
        if (m[2] == LEVIL_AOA_SUB_ID && m[3] == LEVIL_AOA_VERSION && n >= MIN_LEVIL_AOA_FRAME)
            return new LevilAoAMessage();
        if (m[2] == LEVIL_GPS_STATUS_SUB_ID && n >= MIN_LEVIL_GPS_STATUS_FRAME) return new LevilGPSStatus();
    }
    return new UnknownGDL90Message();
}

// The Talos message for the id and frame size, else the unknown message.
IGDL90Message* createTalosMessageFor(const uint8_t* m, uint32_t n) {
    using namespace gdl90id;
    switch (m[0]) {
    case TALOS_PRESSURE:
        if (n >= MIN_TALOS_PRESSURE_FRAME) return new TalosPressureMessage();
        break;
    case TALOS_TEMPERATURE:
        if (n >= MIN_TALOS_TEMPERATURE_FRAME) return new TalosTemperatureMessage();
        break;
    case TALOS_GPS:
        if (n >= MIN_TALOS_GPS_FRAME) return new TalosGPSMessage();
        break;
    case TALOS_GYRO:
        if (n >= MIN_TALOS_GYRO_FRAME) return new TalosGyroMessage();
        break;
    case TALOS_ACC:
        if (n >= MIN_TALOS_ACC_FRAME) return new TalosAccMessage();
        break;
    case TALOS_AOA:
        if (n >= MIN_TALOS_AOA_FRAME) return new TalosAoAMessage();
        break;
    case TALOS_ATTITUDE:
        if (n >= MIN_TALOS_ATTITUDE_FRAME) return new TalosAttitudeMessage();
        break;
    case TALOS_COMPASS:
        if (n >= MIN_TALOS_COMPASS_FRAME) return new TalosCompassMessage();
        break;
    default: break;
    }
    return new UnknownGDL90Message();
}

// The class for message m of a frame of n bytes (flags and check sequence
// included), not yet decoded. A standard id whose frame is too short goes on
// to the Talos ids.
IGDL90Message* createMessageFor(const uint8_t* m, uint32_t n) {
    using namespace gdl90id;
    switch (m[0]) {
    case HEARTBEAT:
        if (n >= MIN_HEARTBEAT_FRAME) return new HeartbeatGDL90Message();
        break;
    case TRAFFIC:
        if (n >= MIN_TRAFFIC_FRAME) return new TrafficGDL90Message();
        break;
    case OWNSHIP:
        if (n >= MIN_OWNSHIP_FRAME) return new OwnShipGDL90Message();
        break;
    case OWNSHIP_GEO_ALT:
        if (n >= MIN_OWNSHIP_GEO_ALT_FRAME) return new OwnShipGeoAltGDL90Message();
        break;
    case STRATUX_HEARTBEAT: return new StratuxHeartbeatMessage();
    case LE: return createLEMessageFor(m, n);
    case UAT_UPLINK:
        if (n >= MIN_UAT_UPLINK_FRAME) return new UATUplinkGDL90Message();
        break;
    case FOREFLIGHT:
        if (m[1] == FOREFLIGHT_ID_SUB_ID) return new FFIdMessage();
        if (m[1] == FOREFLIGHT_AHRS_SUB_ID) return new FFAHRSMessage();
        return new UnknownGDL90Message();
    default: break;
    }
    return createTalosMessageFor(m, n);
}

} // namespace

GDL90Parser::GDL90Parser() : frame(new uint8_t[FRAME_BUFFER_SIZE]()) {}

GDL90Parser::~GDL90Parser() = default;

uint32_t GDL90Parser::fixedMessageLength(const uint8_t* m, uint32_t length) {
    using namespace gdl90id;
    if (length == 0) return 0;
    switch (m[0]) {
    case HEARTBEAT: return 7;
    case UAT_UPLINK: return 436;
    case OWNSHIP:
    case TRAFFIC: return 28;
    case OWNSHIP_GEO_ALT: return 5;
    case STRATUX_HEARTBEAT: return 2;
    case FOREFLIGHT:
        if (length < 2) return 0;
        if (m[1] == FOREFLIGHT_ID_SUB_ID) return 39;
        if (m[1] == FOREFLIGHT_AHRS_SUB_ID) return 12;
        return 0;
    case LE:
        if (length >= 4 && m[1] == LE_SIGNATURE && m[2] == STRATUX_AHRS_SUB_ID && m[3] == STRATUX_AHRS_VERSION)
            return 24;
        return 0;
    default: return 0; // Talos, Levil and unknown ids: no length of their own to check against
    }
}

uint16_t GDL90Parser::messageKind(const uint8_t* m, uint32_t length) {
    using namespace gdl90id;
    uint8_t sub = 0;
    if (m[0] == FOREFLIGHT && length >= 2) sub = m[1];
    if (m[0] == LE && length >= 3) sub = m[2]; // byte 1 is the signature
    return static_cast<uint16_t>(m[0] << 8 | sub);
}

bool GDL90Parser::parse(uint8_t byte) {
    if (writePos == 0) {
        if (byte == GDL90_FLAG) {
            frame[0] = GDL90_FLAG;
            writePos = MESSAGE_START;
        }
        return false;
    }
    if (byte == GDL90_FLAG && !escapePending) {
        // Every flag ends the frame before it and opens the next one, so a
        // sender that writes one flag between frames loses none of them.
        const uint32_t p = writePos;
        writePos = MESSAGE_START;
        if (p < MESSAGE_START + 1 + FCS_SIZE) return false; // too short for an id and a check sequence
        frame[p] = GDL90_FLAG;
        lastFrameSize = p + 1;
        return frameIsIntact(p - MESSAGE_START - FCS_SIZE);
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

bool GDL90Parser::frameIsIntact(uint32_t length) {
    const uint8_t* m = frame.get() + MESSAGE_START;
    const uint16_t stored = static_cast<uint16_t>(m[length] | m[length + 1] << 8);
    const uint16_t computed = computeGDL90CRC(m, length);
    const uint16_t kind = messageKind(m, length);
    lastKind = kind;
    lastUnchecked = false;
    if (computed == stored) {
        // A sequence that happens to be zero proves nothing about the sender.
        if (stored != 0) checkedKinds.set(kind);
        return true;
    }
    if (stored == 0) {
        // Some senders write no check sequence. A damaged frame whose last
        // two bytes happen to be zero looks the same, so only a frame of
        // exactly its message's length is taken unchecked, and only from an
        // input that has never sent its kind with a real sequence.
        const uint32_t expected = fixedMessageLength(m, length);
        UncheckedRefusal why = UncheckedRefusal::NONE;
        if (checkedKinds.test(kind))
            why = UncheckedRefusal::CHECKING_INPUT;
        else if (expected == 0 || expected != length)
            why = UncheckedRefusal::LENGTH;
        if (why == UncheckedRefusal::NONE) {
            lastUnchecked = true;
            return true;
        }
        ++refusedUnchecked;
        lastRefusal = why;
        lastRefusedId = m[0];
        lastRefusedLength = length;
        reportRefusedUnchecked(m[0], length, why);
        return false;
    }
    ++badChecksums;
    reportBadChecksum(stored, computed);
    return false;
}

IGDL90Message* GDL90Parser::createParsedMessage() {
    const uint32_t n = lastFrameSize;
    if (n <= FRAME_OVERHEAD) return new UnknownGDL90Message(); // no frame yet
    // Several size conditions let a decoder read past the message (into the
    // check sequence, the flag and stale bytes of older frames). Zero those
    // bytes so a short message reads as if padded with zeros.
    uint8_t* m = frame.get() + MESSAGE_START;
    const uint32_t length = n - FRAME_OVERHEAD;
    if (length < MAX_MESSAGE_READ) std::memset(m + length, 0, MAX_MESSAGE_READ - length);
    IGDL90Message* message = createMessageFor(m, n);
    message->readFromRaw(m);
    return message;
}

void GDL90Parser::reportBadChecksum(uint16_t stored, uint16_t computed) {
    if (diagnostics.admit(std::cerr, getMilliSecs()))
        std::cerr << "Bad Checksum received: " << stored << " calculated: " << computed << std::endl;
}

void GDL90Parser::reportRefusedUnchecked(uint8_t id, uint32_t length, UncheckedRefusal why) {
    if (diagnostics.admit(std::cerr, getMilliSecs()))
        std::cerr << "Frame without check sequence refused: id " << int(id) << ", " << length << " bytes"
                  << (why == UncheckedRefusal::CHECKING_INPUT ? " (this input sends check sequences)" : "")
                  << std::endl;
}

void GDL90Parser::reportOverflow() {
    if (diagnostics.admit(std::cerr, getMilliSecs())) std::cerr << "GDL90 buffer overflow detected" << std::endl;
}
