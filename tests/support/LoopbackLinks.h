// Tests reach devices on this machine only: what tells a loopback address
// (127.0.0.0/8) from any other. A program run is given loopback device
// addresses (ProgramRun.h); LoopbackConnect.h guards a link's connect call.
#pragma once

#include <arpa/inet.h>

#include <string>

inline bool isLoopbackAddress(const std::string& address) {
    in_addr a{};
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// Whether every entry of an "address[:port],..." list is a loopback address.
inline bool loopbackAddressList(const std::string& list) {
    size_t begin = 0;
    do {
        const size_t end = list.find(',', begin);
        const std::string entry = list.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!isLoopbackAddress(entry.substr(0, entry.find(':')))) return false;
        begin = end == std::string::npos ? std::string::npos : end + 1;
    } while (begin != std::string::npos);
    return true;
}
