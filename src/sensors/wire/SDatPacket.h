// The SDat packet: one sensor record in its serialized form, as one cockpit
// forwards it to another over UDP. Several packets go back to back in one
// datagram, with nothing before, between or after them.
//
//   offset  width  field
//   0       4      "SDat"
//   4       4      record type, 0 to 22 (signed, little-endian)
//   8       4      payload length L (signed, little-endian)
//   12      1      checksum: sum modulo 256 of every other byte of the packet
//   13      1      the sender's warning level for the type (signed)
//   14      1      sequence number
//   15      L      the record's serialized form
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ISensorData;

// The tag that starts every packet (no terminator on the wire).
extern const char* const SDat;

constexpr int SDAT_HEADER_SIZE = 15;
// What a receiver reads one datagram into.
constexpr size_t SDAT_RECEIVE_BUFFER_SIZE = 1048576;

// The 8-bit sum (0 to 255) of the first `length` bytes of `buffer` without the
// byte at `leaveOut`; 0 for a length of 0 or less.
int calcCheckSum(const char* buffer, int length, int leaveOut);

// The sequence number of packets written at `ms` of the sender's millisecond
// clock: one step per forward period (`periodMs`, positive), modulo 256.
uint8_t sdatSequenceNumber(uint64_t ms, int periodMs);

// Appends one packet to the datagram being built. `length` must not be negative.
void appendSDatPacket(std::vector<unsigned char>& datagram, int type, int warningLevel, uint8_t sequence,
                      const unsigned char* payload, int length);
// The same with the record's serialized form (an empty form gives an empty payload).
void appendSDatPacket(std::vector<unsigned char>& datagram, int type, ISensorData& record, int warningLevel,
                      uint8_t sequence);

// What a receiver keeps between packets for the sequence test; all types
// share it. Starting at 0, the first packet always passes.
struct SDatSequence {
    uint8_t lastAccepted = 0;
    uint8_t lastReceived = 0; // of the latest packet read, whatever became of it
    int32_t rejectCounter = 0; // packets refused in a row by the sequence test
};

// One packet read at an offset of a received datagram.
struct SDatPacket {
    enum Outcome {
        ACCEPTED,       // store type, warning level and payload
        OUT_OF_ORDER,   // refused by the sequence test
        WRONG_CHECKSUM, // passed the sequence test, so it is the new reference
        UNKNOWN_TYPE,   // intact, but of no type 0 to 22: nothing to store
        MALFORMED,      // negative length, or cut off by the datagram's end
        BEYOND_BUFFER,  // reaches past the receive buffer: ends the scan
    };
    Outcome outcome = MALFORMED;
    size_t consumed = 1; // what the scan adds to its position
    int type = -1;
    int warningLevel = 0;
    const unsigned char* payload = nullptr;
    int length = 0;

    bool store() const { return outcome == ACCEPTED; }
};

// Receives the receiver's log lines (each ended by a line break).
using SDatLog = std::function<void(const std::string&)>;

// Reads the packet whose magic stands at `offset` of a datagram of
// `datagramLength` bytes, read into a buffer of `bufferCapacity` bytes. A
// negative length or a packet cut off by the datagram's end changes nothing
// and consumes one byte, so the scan goes on with the next; otherwise the
// sequence test, then the checksum, then the type decide, and the packet's
// whole length is consumed. Refusals are written to `log` (may be empty).
SDatPacket readSDatPacket(const unsigned char* datagram, size_t datagramLength, size_t offset,
                          SDatSequence& sequence, const SDatLog& log,
                          size_t bufferCapacity = SDAT_RECEIVE_BUFFER_SIZE);

// Scans a datagram for packets: every magic before the last four bytes is
// read, in order, and handed to `onPacket` (accepted or not); other bytes are
// stepped over one at a time. Returns the number of magics read.
size_t scanSDatDatagram(const unsigned char* datagram, size_t datagramLength, SDatSequence& sequence,
                        const SDatLog& log, const std::function<void(const SDatPacket&)>& onPacket,
                        size_t bufferCapacity = SDAT_RECEIVE_BUFFER_SIZE);
