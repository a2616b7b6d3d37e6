// Bounded little-endian reader for the packed record forms. Reading past the
// end yields zeros and marks the reader failed, so a reader can parse first
// and decide afterwards; the record readers also check lengths up front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class PackedReader {
public:
    // A null buffer or a negative length is an empty form.
    PackedReader(const unsigned char* data, int64_t length)
        : in(data), len(data != nullptr && length > 0 ? static_cast<uint64_t>(length) : 0) {}

    bool has(uint64_t n) const { return n <= len - pos; }
    uint64_t remaining() const { return len - pos; }
    uint64_t offset() const { return pos; }
    bool ok() const { return !failed; }

    uint8_t u8() { return static_cast<uint8_t>(le(1)); }
    uint16_t u16() { return static_cast<uint16_t>(le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(le(4)); }
    int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(le(4))); }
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
