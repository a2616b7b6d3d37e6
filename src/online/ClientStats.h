// Device facts sent once per start to the account server. Not built yet: the
// object value made from them holds nothing.
#pragma once

#include <cstdint>
#include <string>

class ObjectValue;

struct ClientStats {
    std::string deviceID;
    std::string os;
    uint64_t memory = 0;
    uint32_t cpuCount = 0;

    // A new object value; the caller owns it.
    static ObjectValue* create(const ClientStats& stats);
};
