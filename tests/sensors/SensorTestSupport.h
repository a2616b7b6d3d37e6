// Helpers shared by the sensor record tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"
#include "sensors/SensorDataFactories.h"

using Bytes = std::vector<unsigned char>;

inline Bytes packed(ISensorData& record) {
    int length = -1;
    const unsigned char* data = record.serialize(&length);
    EXPECT_GE(length, 0);
    if (length <= 0) return Bytes();
    return Bytes(data, data + length);
}

inline bool unpack(ISensorData& record, const Bytes& form) {
    return record.deserialize(form.data(), static_cast<int>(form.size()));
}

inline std::unique_ptr<ISensorData> createRecord(int type) {
    static const auto factories = createSensorDataFactories();
    return std::unique_ptr<ISensorData>(factories.at(static_cast<size_t>(type))->Create());
}

inline std::string printed(const ISensorData& record) {
    testing::internal::CaptureStdout();
    record.print();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Little-endian pieces for building expected forms by hand.
struct FormBuilder {
    Bytes bytes;
    FormBuilder& u8(unsigned v) { bytes.push_back(static_cast<unsigned char>(v)); return *this; }
    FormBuilder& u16(unsigned v) { return raw(static_cast<uint16_t>(v)); }
    FormBuilder& u32(uint32_t v) { return raw(v); }
    FormBuilder& i32(int32_t v) { return raw(v); }
    FormBuilder& f32(float v) { return raw(v); }
    FormBuilder& f64(double v) { return raw(v); }
    FormBuilder& text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); return *this; }
    FormBuilder& append(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); return *this; }
    FormBuilder& fill(size_t n, unsigned char v) { bytes.insert(bytes.end(), n, v); return *this; }

    // The test hosts are little-endian, like the forms.
    template <class T>
    FormBuilder& raw(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
        return *this;
    }
};

inline Bytes patternBytes(size_t n, unsigned seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 12345u;
    for (auto& v : b) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<unsigned char>(x >> 24);
    }
    return b;
}
