// Device facts sent once per start to the account server.
#pragma once

#include <cstdint>
#include <string>

class ObjectValue;

struct ClientStats {
    std::string deviceID;
    std::string os;
    uint64_t memory = 0;
    uint32_t cpuCount = 0;

    // A new object value with the members "deviceID", "os", "memory" and
    // "cpuCount"; the caller owns it.
    static ObjectValue* create(const ClientStats& stats);
};
