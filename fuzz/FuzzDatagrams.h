// The fuzz input of a datagram receiver read as datagrams: each one a 16-bit
// big-endian length, then that many bytes (cut short at the input's end).
// The receiver's targets send them one by one and judge what arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Each>
void forEachFuzzDatagram(const uint8_t* data, size_t size, Each each) {
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        if (length > size - at) length = size - at;
        const std::vector<uint8_t> datagram(data + at, data + at + length);
        at += length;
        each(datagram);
    }
}
