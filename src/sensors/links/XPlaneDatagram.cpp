#include "sensors/links/XPlaneDatagram.h"

#include <cstring>

namespace xplane {

namespace {

uint32_t readWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void writeWord(uint32_t word, uint8_t* at) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(word >> (8 * i));
}

} // namespace

Record readRecord(const uint8_t* datagram, size_t k) {
    const uint8_t* at = datagram + HEADER_SIZE + RECORD_SIZE * k;
    Record record;
    const uint32_t index = readWord(at);
    std::memcpy(&record.index, &index, 4);
    for (size_t i = 0; i < record.values.size(); ++i) {
        const uint32_t word = readWord(at + 4 + 4 * i);
        std::memcpy(&record.values[i], &word, 4);
    }
    return record;
}

std::vector<uint8_t> encode(const std::vector<Record>& records) {
    std::vector<uint8_t> bytes(HEADER_SIZE + RECORD_SIZE * records.size(), 0);
    std::memcpy(bytes.data(), "DATA", 4);
    uint8_t* at = bytes.data() + HEADER_SIZE;
    for (const Record& record : records) {
        uint32_t word;
        std::memcpy(&word, &record.index, 4);
        writeWord(word, at);
        for (size_t i = 0; i < record.values.size(); ++i) {
            std::memcpy(&word, &record.values[i], 4);
            writeWord(word, at + 4 + 4 * i);
        }
        at += RECORD_SIZE;
    }
    return bytes;
}

} // namespace xplane
