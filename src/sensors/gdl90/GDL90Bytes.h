// Field readers for GDL90 message bytes. The standard fields are big-endian;
// the Talos values are little-endian IEEE floats and doubles.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "util/StringHelpers.h"

struct GDL90Bytes {
    // The words that mark a 16-bit field as not available, in a signed and in
    // an unsigned field.
    static constexpr uint16_t NO_VALUE_SIGNED = 0x7FFF;
    static constexpr uint16_t NO_VALUE_UNSIGNED = 0xFFFF;

    static uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
    static int16_t sbe16(const uint8_t* p) { return static_cast<int16_t>(be16(p)); }
    static uint32_t be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
    // Sign-extends the 24-bit two's-complement value.
    static int32_t sbe24(const uint8_t* p) {
        const uint32_t v = be24(p);
        return (v & 0x800000u) ? static_cast<int32_t>(v) - 0x1000000 : static_cast<int32_t>(v);
    }
    static uint32_t be32(const uint8_t* p) { return uint32_t(be16(p)) << 16 | be16(p + 2); }
    static uint64_t be64(const uint8_t* p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }
    static uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

    static float leFloat(const uint8_t* p) {
        const uint32_t bits = uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    static double leDouble(const uint8_t* p) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // A signed 16-bit big-endian value times `scale`; the word `marker` means
    // not available (valid false, value 0).
    static double marked(const uint8_t* p, uint16_t marker, double scale, bool& valid) {
        valid = be16(p) != marker;
        return valid ? sbe16(p) * scale : 0.0;
    }

    // A fixed-width text field: cut at the first NUL, outer blanks removed.
    static std::string text(const uint8_t* p, std::size_t width) {
        std::size_t n = 0;
        while (n < width && p[n] != 0) ++n;
        return stripSpaces(std::string(reinterpret_cast<const char*>(p), n));
    }
};
