#include "sensors/links/DozOzeLinkSettings.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "util/TCPSocket.h"
#include "util/timing.h"

std::vector<DozOzeAddress> defaultDozOzeAddresses() {
    return {{"192.168.4.1", DozOzeLinkSettings::kDefaultPort}, {"127.0.0.1", DozOzeLinkSettings::kDefaultPort}};
}

DozOzeLinkSettings DozOzeLinkSettings::product() {
    DozOzeLinkSettings s;
    s.addresses = defaultDozOzeAddresses();
    s.secs = [] { return getSecs(); };
    s.milliSecs = [] { return static_cast<uint32_t>(getMilliSecs()); };
    s.passSleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    s.connect = connectSocketForAddressList;
    return s;
}

bool parseDozOzeAddresses(const std::string& text, std::vector<DozOzeAddress>& out) {
    std::vector<DozOzeAddress> parsed;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(begin, end - begin);
        const size_t colon = entry.find(':');
        DozOzeAddress address;
        address.host = entry.substr(0, colon);
        in_addr check;
        if (inet_pton(AF_INET, address.host.c_str(), &check) != 1) return false;
        if (colon != std::string::npos) {
            const std::string digits = entry.substr(colon + 1);
            if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
                return false;
            const long port = std::strtol(digits.c_str(), nullptr, 10);
            if (port < 1 || port > 65535) return false;
            address.port = static_cast<uint16_t>(port);
        }
        parsed.push_back(address);
        begin = end + 1;
    }
    if (parsed.empty()) return false;
    out = parsed;
    return true;
}
