#include "sensors/gdl90/GDL90FrameWriter.h"

#include "sensors/gdl90/GDL90MessageIds.h"

namespace {

constexpr unsigned CRC_POLYNOMIAL = 0x1021u; // CRC-CCITT, most significant bit first
constexpr unsigned CRC_TOP_BIT = 0x8000u;

constexpr std::array<uint16_t, 256> buildCrcTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & CRC_TOP_BIT) ? ((crc << 1) ^ CRC_POLYNOMIAL) : (crc << 1);
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

void putStuffed(std::vector<uint8_t>& frame, uint8_t byte) {
    if (byte == GDL90_FLAG || byte == GDL90_ESCAPE) {
        frame.push_back(GDL90_ESCAPE);
        frame.push_back(static_cast<uint8_t>(byte ^ GDL90_ESCAPE_XOR));
    } else {
        frame.push_back(byte);
    }
}

} // namespace

// Constant-initialised: ready before any static constructor could use it.
constexpr std::array<uint16_t, 256> crc16Table = buildCrcTable();

uint16_t computeGDL90CRC(const uint8_t* data, uint32_t length) {
    if (data == nullptr) return 0;
    uint16_t crc = 0;
    for (uint32_t i = 0; i < length; ++i) crc = static_cast<uint16_t>(crc16Table[crc >> 8] ^ (crc << 8) ^ data[i]);
    return crc;
}

std::vector<uint8_t> createGDL90Message(const uint8_t* message, uint32_t length) {
    if (message == nullptr) length = 0;
    const uint16_t crc = computeGDL90CRC(message, length);
    std::vector<uint8_t> frame;
    frame.reserve(length + 4 + length / 8);
    frame.push_back(GDL90_FLAG);
    for (uint32_t i = 0; i < length; ++i) putStuffed(frame, message[i]);
    putStuffed(frame, static_cast<uint8_t>(crc & 0xFF));
    putStuffed(frame, static_cast<uint8_t>(crc >> 8));
    frame.push_back(GDL90_FLAG);
    return frame;
}

std::vector<uint8_t> createLevilGDL90GPRMBMessage(uint32_t value, const std::string& sentence) {
    std::vector<uint8_t> message = {gdl90id::LE,
                                    gdl90id::LE_SIGNATURE,
                                    gdl90id::LEVIL_AUTOPILOT_SUB_ID,
                                    gdl90id::LEVIL_AUTOPILOT_VERSION,
                                    static_cast<uint8_t>(value >> 16),
                                    static_cast<uint8_t>(value >> 8),
                                    static_cast<uint8_t>(value),
                                    static_cast<uint8_t>(sentence.size())};
    message.insert(message.end(), sentence.begin(), sentence.end());
    return createGDL90Message(message.data(), static_cast<uint32_t>(message.size()));
}
