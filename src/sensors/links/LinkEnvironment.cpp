#include "sensors/links/LinkEnvironment.h"

#include <arpa/inet.h>

#include <cstdlib>

#include "util/timing.h"

LinkEnvironment LinkEnvironment::standalone() {
    LinkEnvironment env;
    env.secs = [] { return getSecs(); };
    env.milliSecs = [] { return static_cast<uint32_t>(getMilliSecs()); };
    env.message = [](void*, const std::wstring&, int, int) {};
    env.wifiBroadcastAddress = [] { return std::string("255.255.255.255"); };
    return env;
}

bool LinkEnvironment::setLevilTarget(const std::string& target) {
    const size_t colon = target.find(':');
    const std::string address = target.substr(0, colon);
    in_addr parsed;
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
    uint16_t port = levilPort;
    if (colon != std::string::npos) {
        const std::string digits = target.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long value = std::strtol(digits.c_str(), nullptr, 10);
        if (value < 1 || value > 65535) return false;
        port = static_cast<uint16_t>(value);
    }
    levilAddress = address;
    levilPort = port;
    return true;
}
