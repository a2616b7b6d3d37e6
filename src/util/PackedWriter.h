// Little-endian writer for the packed forms of both record families (sensor
// data records and chart element records). It writes either into a buffer
// that the caller has sized (the writer only advances its offset) or onto
// the end of a string, which grows as needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8, "packed forms need IEEE-754 doubles");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "packed forms need IEEE-754 floats");

class PackedWriter {
public:
    explicit PackedWriter(unsigned char* buffer, size_t offset = 0) : out(buffer), pos(offset) {}
    // Appends to the string; offset() counts the bytes appended.
    explicit PackedWriter(std::string& sink) : sink(&sink) {}

    void u8(uint8_t v) { le(v, 1); }
    void u16(uint16_t v) { le(v, 2); }
    void u32(uint32_t v) { le(v, 4); }
    void u64(uint64_t v) { le(v, 8); }
    void i16(int16_t v) { le(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { le(static_cast<uint32_t>(v), 4); }
    void i64(int64_t v) { le(static_cast<uint64_t>(v), 8); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        le(bits, 4);
    }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        le(bits, 8);
    }
    // Unsigned 32-bit byte count, then the bytes (no terminator).
    void string(const std::string& text) {
        u32(static_cast<uint32_t>(text.size()));
        bytes(text.data(), text.size());
    }
    void bytes(const void* data, size_t n) {
        if (n == 0) return;
        if (sink != nullptr)
            sink->append(static_cast<const char*>(data), n);
        else
            std::memcpy(out + pos, data, n);
        pos += n;
    }
    void zeros(size_t n) {
        if (n == 0) return;
        if (sink != nullptr)
            sink->append(n, '\0');
        else
            std::memset(out + pos, 0, n);
        pos += n;
    }

    size_t offset() const { return pos; }

private:
    void le(uint64_t v, int n) {
        unsigned char b[8];
        for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        bytes(b, static_cast<size_t>(n));
    }

    unsigned char* out = nullptr;
    std::string* sink = nullptr;
    size_t pos = 0;
};
