// One traffic target. -360 marks a missing position or track, invalidInt an
// unknown altitude, speed or climb rate.
#pragma once

#include <cstdint>
#include <string>

class TrafficElement {
public:
    static constexpr int invalidInt = -100000;
    static constexpr int BLOCK_LENGTH = 53;
    static constexpr int NAME_LENGTH = 9;

    std::string name; // call sign, UTF-8; packed as its first 9 bytes
    uint32_t icaoAddress = 0;
    double longitude = -360.0;
    double latitude = -360.0;
    int32_t altitude = invalidInt;  // pressure altitude, feet
    int32_t velocity = invalidInt;  // ground speed, knots
    int32_t climbRate = invalidInt; // feet per minute
    int32_t squawk = 0;
    // For a target without position: 8 closer than 2 NM, 9 closer than 1 NM,
    // 10 closer than 0.5 NM; 100000 when none.
    int32_t capabilityIndex = 100000;
    float track = -360.0f; // degrees

    bool hasPosition() const;

    // Packs the 53-byte block into the element's own buffer. The version is
    // the record's and does not change the block.
    unsigned char* serialize(uint8_t version, int* length);
    // Reads one block and returns the bytes used (53). With fewer bytes it
    // prints an error, keeps its values and returns the bytes present.
    int deserialize(uint8_t version, const unsigned char* data, int length);
    void print() const;
    void corrEndian() {}

private:
    unsigned char block[BLOCK_LENGTH] = {};
};
