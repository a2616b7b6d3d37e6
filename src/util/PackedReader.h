// Bounded little-endian reader for the packed forms of both record families:
// the sensor data records and the chart element records. Reading past the
// end yields zeros (or an empty string) and marks the reader failed, so a
// reader can parse a whole record first and decide afterwards; nothing is
// ever read beyond the given length, and a length field is checked against
// the bytes left before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class PackedReader {
public:
    // A null buffer or a negative length is an empty form.
    PackedReader(const unsigned char* data, int64_t length)
        : in(data), len(data != nullptr && length > 0 ? static_cast<uint64_t>(length) : 0) {}
    // The bytes [start, length) of a buffer of `length` bytes; a start beyond
    // the end is a reader that has already failed.
    PackedReader(const char* data, uint64_t length, uint64_t start)
        : in(reinterpret_cast<const unsigned char*>(data)), len(data != nullptr ? length : 0), pos(start) {
        if (pos > len) {
            pos = len;
            failed = true;
        }
    }

    bool has(uint64_t n) const { return n <= len - pos; }
    uint64_t remaining() const { return len - pos; }
    // Counted from the start of the buffer (not from `start`).
    uint64_t offset() const { return pos; }
    bool ok() const { return !failed; }

    uint8_t u8() { return static_cast<uint8_t>(le(1)); }
    uint16_t u16() { return static_cast<uint16_t>(le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(le(4)); }
    uint64_t u64() { return le(8); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    // A flag byte: anything but 0 is set (no bool is ever loaded from a raw byte).
    bool flag() { return u8() != 0; }
    float f32() {
        const uint32_t bits = static_cast<uint32_t>(le(4));
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double f64() {
        const uint64_t bits = le(8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A string: unsigned 32-bit byte count, then the bytes. Replaces the
    // target's content; a count that runs past the end empties the target.
    void string(std::string& target) {
        const uint32_t n = u32();
        const unsigned char* p = take(n);
        if (p == nullptr)
            target.clear();
        else
            target.assign(reinterpret_cast<const char*>(p), n);
    }
    // Pointer to the next n bytes (and skips them), or null when fewer remain.
    const unsigned char* take(uint64_t n) {
        if (!has(n)) {
            failed = true;
            pos = len;
            return nullptr;
        }
        const unsigned char* p = in + pos;
        pos += n;
        return p;
    }
    void skip(uint64_t n) { take(n); }

private:
    uint64_t le(int n) {
        const unsigned char* p = take(static_cast<uint64_t>(n));
        uint64_t v = 0;
        if (p != nullptr)
            for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
        return v;
    }

    const unsigned char* in;
    uint64_t len;
    uint64_t pos = 0;
    bool failed = false;
};
