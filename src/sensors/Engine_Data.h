// The raw engine and air-data buffer of the sensor box, carried uninterpreted;
// EngineDecoders.h reads quantities out of it.
#pragma once

#include <cstdint>
#include <memory>

#include "sensors/ISensorData.h"

class Engine_Data : public ISensorData {
public:
    // The buffer always holds at least `size` bytes.
    std::unique_ptr<unsigned char[]> data;
    uint16_t size = 0;
    // Counts the forms taken in: the buffer carries no time of its own, so
    // this tells a renewed record from one whose source went quiet.
    uint32_t renewals = 0;

    Engine_Data() {}
    Engine_Data(const Engine_Data&) = delete;
    Engine_Data& operator=(const Engine_Data&) = delete;

    int getType() const override { return ENGINE; }
    // The form is the buffer itself.
    unsigned char* serialize(int* length) override;
    // Forms longer than 65535 bytes cannot be held and are refused; every
    // form taken counts as a renewal.
    bool deserialize(const unsigned char* data, int length) override;
    void print() const override;

    // Replaces the buffer by a zeroed one of `bytes` bytes (never fewer than
    // `size`, so the buffer keeps covering it); `size` is not changed.
    void reserve(uint16_t bytes);

private:
    uint16_t capacity = 0;
};
