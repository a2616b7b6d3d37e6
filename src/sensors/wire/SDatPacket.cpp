#include "sensors/wire/SDatPacket.h"

#include <cstring>

#include "sensors/ISensorData.h"

const char* const SDat = "SDat";

namespace {

constexpr size_t MAGIC_SIZE = 4;
constexpr size_t CHECKSUM_OFFSET = 12;

int32_t readInt32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void writeInt32(unsigned char* p, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

unsigned sum(const unsigned char* bytes, size_t length) {
    unsigned total = 0;
    for (size_t i = 0; i < length; ++i) total += bytes[i];
    return total;
}

// A packet passes unless its number lies 11 to 127 steps ahead of the last
// accepted one across the wrap (129 to 245 below it); after 27 refusals in a
// row the next one passes whatever its number, so a restarted sender is
// followed again.
bool passesSequenceTest(uint8_t received, uint8_t lastAccepted, int32_t rejectCounter) {
    const int difference = static_cast<int8_t>(static_cast<uint8_t>(received - lastAccepted));
    if (received < lastAccepted && difference <= 10) return true;
    if (int(received) >= int(lastAccepted) - 2) return true;
    return rejectCounter > 26;
}

void write(const SDatLog& log, const std::string& line) {
    if (log) log(line);
}

} // namespace

int calcCheckSum(const char* buffer, int length, int leaveOut) {
    if (length <= 0) return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer);
    unsigned total = sum(bytes, static_cast<size_t>(length));
    if (leaveOut >= 0 && leaveOut < length) total -= bytes[leaveOut];
    return static_cast<int>(total & 0xFF);
}

uint8_t sdatSequenceNumber(uint64_t ms, int periodMs) {
    return static_cast<uint8_t>(ms / static_cast<uint64_t>(periodMs > 0 ? periodMs : 1));
}

void appendSDatPacket(std::vector<unsigned char>& datagram, int type, int warningLevel, uint8_t sequence,
                      const unsigned char* payload, int length) {
    if (length < 0) length = 0;
    const size_t at = datagram.size();
    datagram.resize(at + SDAT_HEADER_SIZE + static_cast<size_t>(length));
    unsigned char* packet = datagram.data() + at;
    std::memcpy(packet, SDat, MAGIC_SIZE);
    writeInt32(packet + 4, type);
    writeInt32(packet + 8, length);
    packet[13] = static_cast<unsigned char>(warningLevel);
    packet[14] = sequence;
    if (length > 0) std::memcpy(packet + SDAT_HEADER_SIZE, payload, static_cast<size_t>(length));
    packet[CHECKSUM_OFFSET] = 0;
    packet[CHECKSUM_OFFSET] = static_cast<unsigned char>(
        calcCheckSum(reinterpret_cast<const char*>(packet), SDAT_HEADER_SIZE + length, int(CHECKSUM_OFFSET)));
}

void appendSDatPacket(std::vector<unsigned char>& datagram, int type, ISensorData& record, int warningLevel,
                      uint8_t sequence) {
    int length = 0;
    const unsigned char* payload = record.serialize(&length);
    appendSDatPacket(datagram, type, warningLevel, sequence, payload, payload ? length : 0);
}

SDatPacket readSDatPacket(const unsigned char* datagram, size_t datagramLength, size_t offset,
                          SDatSequence& sequence, const SDatLog& log, size_t bufferCapacity) {
    SDatPacket packet;
    // The declared length is trusted only as far as the datagram goes: the
    // bytes past its end are left over from earlier datagrams.
    if (offset > datagramLength || datagramLength - offset < size_t(SDAT_HEADER_SIZE)) return packet;
    const unsigned char* p = datagram + offset;
    const int32_t length = readInt32(p + 8);
    if (length < 0) return packet;
    const uint64_t end = uint64_t(offset) + uint64_t(SDAT_HEADER_SIZE) + uint64_t(length);
    if (end > datagramLength) return packet;
    if (end >= bufferCapacity) {
        packet.outcome = SDatPacket::BEYOND_BUFFER;
        packet.consumed = bufferCapacity;
        return packet;
    }
    packet.consumed = size_t(SDAT_HEADER_SIZE) + size_t(length);

    const uint8_t received = p[14];
    const uint8_t lastAccepted = sequence.lastAccepted;
    sequence.lastReceived = received;
    if (!passesSequenceTest(received, lastAccepted, sequence.rejectCounter)) {
        ++sequence.rejectCounter;
        const int difference = static_cast<int8_t>(static_cast<uint8_t>(received - lastAccepted));
        write(log, "outOfOrder: seqNr=" + std::to_string(received) + " oldSeqNr=" + std::to_string(lastAccepted) +
                       " Diff=" + std::to_string(difference) + " Counter=" + std::to_string(sequence.rejectCounter) +
                       "\n");
        packet.outcome = SDatPacket::OUT_OF_ORDER;
        return packet;
    }
    sequence.lastAccepted = received;
    sequence.rejectCounter = 0;

    // Both sides as unsigned bytes: a signed checksum byte would refuse every
    // packet whose sum is 0x80 or more.
    const int checksum = calcCheckSum(reinterpret_cast<const char*>(p), int(packet.consumed), int(CHECKSUM_OFFSET));
    if (p[CHECKSUM_OFFSET] != checksum) {
        write(log, "Wrong checksum\n");
        packet.outcome = SDatPacket::WRONG_CHECKSUM;
        return packet;
    }
    packet.type = readInt32(p + 4);
    if (packet.type < 0 || packet.type >= ISensorData::TYPE_COUNT) {
        packet.outcome = SDatPacket::UNKNOWN_TYPE;
        return packet;
    }
    packet.outcome = SDatPacket::ACCEPTED;
    packet.warningLevel = static_cast<int8_t>(p[13]);
    packet.payload = p + SDAT_HEADER_SIZE;
    packet.length = length;
    return packet;
}

size_t scanSDatDatagram(const unsigned char* datagram, size_t datagramLength, SDatSequence& sequence,
                        const SDatLog& log, const std::function<void(const SDatPacket&)>& onPacket,
                        size_t bufferCapacity) {
    size_t found = 0;
    size_t p = 0;
    // A magic in the last four bytes is not read.
    while (p + MAGIC_SIZE < datagramLength) {
        if (datagram[p] != 'S' || std::memcmp(datagram + p, SDat, MAGIC_SIZE) != 0) {
            const void* next = std::memchr(datagram + p + 1, 'S', datagramLength - p - 1);
            if (!next) break;
            p = static_cast<size_t>(static_cast<const unsigned char*>(next) - datagram);
            continue;
        }
        const SDatPacket packet = readSDatPacket(datagram, datagramLength, p, sequence, log, bufferCapacity);
        ++found;
        if (onPacket) onPacket(packet);
        p += packet.consumed;
    }
    return found;
}
