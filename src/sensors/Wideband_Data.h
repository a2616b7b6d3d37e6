// Opaque blocks of a wideband channel with a header; not interpreted here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sensors/ISensorData.h"

class Wideband_Data : public ISensorData {
public:
    static constexpr size_t MAX_BLOCK_LENGTH = 65535;

    uint32_t header = 0;
    // Each block holds at most MAX_BLOCK_LENGTH bytes; packing cuts longer ones.
    std::vector<std::vector<unsigned char>> blocks;

    int getType() const override { return WIDEBAND; }
    // uint32 header, uint32 count, then per block its uint16 length and bytes.
    unsigned char* serialize(int* length) override;
    // Bytes after the last counted block are ignored.
    bool deserialize(const unsigned char* data, int length) override;
    void print() const override;

private:
    std::vector<unsigned char> form;
};
