// The traffic targets known to a sensor, keyed and packed in ascending order
// of their key (the ICAO address).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "sensors/ISensorData.h"
#include "sensors/TrafficElement.h"

class Traffic_Data : public ISensorData {
public:
    uint8_t version = 0;
    std::map<uint32_t, std::unique_ptr<TrafficElement>> traffic;

    Traffic_Data();
    Traffic_Data(const Traffic_Data&) = delete;
    Traffic_Data& operator=(const Traffic_Data&) = delete;

    int getType() const override { return TRAFFIC; }
    // One version byte, then one 53-byte block per target.
    unsigned char* serialize(int* length) override;
    // Takes the version and the targets of a form of one byte plus whole
    // blocks; a later block with the same address replaces an earlier one.
    bool deserialize(const unsigned char* data, int length) override;
    void print() const override;

    // Releases all targets; version and buffer stay.
    void deleteTraffic();
    int getBufferCapacity() const { return capacity; }

private:
    std::unique_ptr<unsigned char[]> buffer;
    int32_t capacity = 0;
};
