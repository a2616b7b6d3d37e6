// GDL90 frames: the check sequence, byte stuffing and the Levil autopilot
// message. The reader (GDL90Parser) uses the same constants and check.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t GDL90_FLAG = 0x7E;       // opens and closes every frame
constexpr uint8_t GDL90_ESCAPE = 0x7D;     // precedes a stuffed byte
constexpr uint8_t GDL90_ESCAPE_XOR = 0x20; // a stuffed byte is sent XOR this

// CRC-CCITT (polynomial 0x1021, most significant bit first) lookup table.
extern const std::array<uint16_t, 256> crc16Table;

// The 16-bit frame check sequence of the unstuffed message bytes; 0 for an
// empty (or null) buffer.
uint16_t computeGDL90CRC(const uint8_t* data, uint32_t length);

// 0x7E, the stuffed message, the stuffed check sequence (low byte first), 0x7E.
std::vector<uint8_t> createGDL90Message(const uint8_t* message, uint32_t length);

// The Levil message 0x4C 0x45 0x0B 0x09 carrying an NMEA sentence, framed:
// the 24-bit value (most significant byte first), the low 8 bits of the
// sentence length, then the sentence bytes as given.
std::vector<uint8_t> createLevilGDL90GPRMBMessage(uint32_t value, const std::string& sentence);
