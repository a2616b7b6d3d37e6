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

bool parseIPv4Endpoint(const std::string& text, std::string& address, uint16_t& port) {
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    in_addr parsed;
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
    uint16_t number = port;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long value = std::strtol(digits.c_str(), nullptr, 10);
        if (value < 1 || value > 65535) return false;
        number = static_cast<uint16_t>(value);
    }
    address = host;
    port = number;
    return true;
}

bool LinkEnvironment::setLevilTarget(const std::string& target) { return parseIPv4Endpoint(target, levilAddress, levilPort); }
