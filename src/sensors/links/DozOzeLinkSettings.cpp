#include "sensors/links/DozOzeLinkSettings.h"

#include <chrono>
#include <thread>

#include "sensors/links/LinkEnvironment.h"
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
        DozOzeAddress address;
        if (!parseIPv4Endpoint(text.substr(begin, end - begin), address.host, address.port)) return false;
        parsed.push_back(address);
        begin = end + 1;
    }
    if (parsed.empty()) return false;
    out = parsed;
    return true;
}
