#include "sensors/gdl90/UATUplinkGDL90Message.h"

#include <cstdio>
#include <iostream>

#include "util/misc.h"
#include "weather/decoding/UplinkDump.h"

namespace {
constexpr uint32_t NO_TIME_OF_RECEPTION = 0xFFFFFF;
} // namespace

void UATUplinkGDL90Message::readFromRaw(const uint8_t* m) {
    tor = uint32_t(m[1]) | uint32_t(m[2]) << 8 | uint32_t(m[3]) << 16;
    torvalid = tor != NO_TIME_OF_RECEPTION;
    payload.assign(m + 4, m + 4 + PAYLOAD_LENGTH);
    payloadLength = PAYLOAD_LENGTH;
}

void UATUplinkGDL90Message::print() const {
    std::cout << "UATUplinkGDL90Message:\n"
              << "\t tor [80 ns]: " << tor << " torvalid: " << torvalid << "\n"
              << "\t payloadLength: " << payloadLength << "\n";
    hex_dump(std::cout, payload.data(), payload.size(), true);
    // The frame walk prints through C stdio; what the stream holds goes first.
    std::cout << std::flush;
    UATUplinkPackage package(payload);
    printUplinkFrames(package);
    std::fflush(stdout);
    std::cout << std::dec << std::endl;
}
