#include "sensors/Traffic_Data.h"
#include "sensors/RecordText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

Traffic_Data::Traffic_Data() : buffer(new unsigned char[1024]()), capacity(1024) {}

unsigned char* Traffic_Data::serialize(int* length) {
    const int64_t total = 1 + int64_t(TrafficElement::BLOCK_LENGTH) * int64_t(traffic.size());
    if (total > INT_MAX) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    buffer[0] = version;
    int64_t used = 1;
    for (auto& entry : traffic) {
        int blockLength = 0;
        const unsigned char* block = entry.second->serialize(version, &blockLength);
        if (used + blockLength > capacity) {
            // Grow geometrically, keeping what is written so far.
            const int64_t grown = std::min<int64_t>(std::max<int64_t>(2 * int64_t(capacity), used + blockLength), INT_MAX);
            std::unique_ptr<unsigned char[]> larger(new unsigned char[static_cast<size_t>(grown)]());
            std::memcpy(larger.get(), buffer.get(), static_cast<size_t>(used));
            buffer = std::move(larger);
            capacity = static_cast<int32_t>(grown);
        }
        std::memcpy(buffer.get() + used, block, static_cast<size_t>(blockLength));
        used += blockLength;
    }
    if (length != nullptr) *length = static_cast<int>(used);
    return buffer.get();
}

bool Traffic_Data::deserialize(const unsigned char* data, int length) {
    // A form is the version byte and whole blocks; anything else is refused as
    // a whole so that a truncated packet cannot drop or half-update targets.
    if (data == nullptr || length < 1 || (length - 1) % TrafficElement::BLOCK_LENGTH != 0) {
        reportRefusedForm("Error: Wrong traffic format.\n");
        return false;
    }
    std::map<uint32_t, std::unique_ptr<TrafficElement>> read;
    for (int position = 1; position < length; position += TrafficElement::BLOCK_LENGTH) {
        std::unique_ptr<TrafficElement> target(new TrafficElement());
        target->deserialize(data[0], data + position, length - position);
        const uint32_t key = target->icaoAddress;
        read[key] = std::move(target);
    }
    version = data[0];
    traffic.swap(read);
    return true;
}

void Traffic_Data::print() const {
    std::printf("Traffic data version: %i\n", version);
    for (const auto& entry : traffic) entry.second->print();
}

void Traffic_Data::deleteTraffic() {
    traffic.clear();
}
