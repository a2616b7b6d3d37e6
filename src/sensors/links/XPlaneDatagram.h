// The X-Plane simulator's UDP data output: a 5-byte header, then records of
// a 32-bit index and eight 32-bit floats, all little-endian. Reading and
// writing of it, on its own so that the sender in tools/ can write it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xplane {

constexpr size_t HEADER_SIZE = 5;
constexpr size_t RECORD_SIZE = 36;

struct Record {
    int32_t index = 0;
    std::array<float, 8> values{};
};

// True when a datagram of n bytes holds whole records after the header, at least one.
constexpr bool isUsableLength(size_t n) { return n > HEADER_SIZE && (n - HEADER_SIZE) % RECORD_SIZE == 0; }
constexpr size_t recordCount(size_t n) { return isUsableLength(n) ? (n - HEADER_SIZE) / RECORD_SIZE : 0; }

// Record k of a datagram of usable length with more than k records.
Record readRecord(const uint8_t* datagram, size_t k);
// "DATA", the simulator's own fifth byte (0 here, never read), then the records.
std::vector<uint8_t> encode(const std::vector<Record>& records);

} // namespace xplane
