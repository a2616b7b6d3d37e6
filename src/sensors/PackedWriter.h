// Little-endian writer for the packed record forms. The caller sizes the
// buffer; the writer only advances its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8, "packed forms need IEEE-754 doubles");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "packed forms need IEEE-754 floats");

class PackedWriter {
public:
    explicit PackedWriter(unsigned char* buffer, size_t offset = 0) : out(buffer), pos(offset) {}

    void u8(uint8_t v) { out[pos++] = v; }
    void u16(uint16_t v) { le(v, 2); }
    void u32(uint32_t v) { le(v, 4); }
    void i32(int32_t v) { le(static_cast<uint32_t>(v), 4); }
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
    void bytes(const void* data, size_t n) {
        if (n > 0) std::memcpy(out + pos, data, n);
        pos += n;
    }
    void zeros(size_t n) {
        if (n > 0) std::memset(out + pos, 0, n);
        pos += n;
    }

    size_t offset() const { return pos; }

private:
    void le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out[pos++] = static_cast<unsigned char>(v >> (8 * i));
    }

    unsigned char* out;
    size_t pos;
};
