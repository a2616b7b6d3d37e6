#include "sensors/Engine_Data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

unsigned char* Engine_Data::serialize(int* length) {
    if (length != nullptr) *length = size;
    return data.get();
}

bool Engine_Data::deserialize(const unsigned char* bytes, int length) {
    if (length < 0 || length > UINT16_MAX || (bytes == nullptr && length > 0)) return false;
    if (length != size || capacity < length) {
        data.reset(length > 0 ? new unsigned char[static_cast<size_t>(length)] : nullptr);
        capacity = static_cast<uint16_t>(length);
        size = static_cast<uint16_t>(length);
    }
    if (length > 0) std::memcpy(data.get(), bytes, static_cast<size_t>(length));
    ++renewals;
    return true;
}

void Engine_Data::print() const {
    std::printf("Engine Data package: Size: %u\n", static_cast<unsigned>(size));
}

void Engine_Data::reserve(uint16_t bytes) {
    capacity = std::max(bytes, size);
    data.reset(capacity > 0 ? new unsigned char[capacity]() : nullptr);
}
