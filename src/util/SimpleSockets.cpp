#include "util/SimpleSockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

std::list<IIPAddress*> queryIPAddressesForHostName(const std::string& host, unsigned short port) {
    std::list<IIPAddress*> result;
    addrinfo* entries = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, nullptr, &entries) != 0) return result;
    for (const addrinfo* entry = entries; entry; entry = entry->ai_next) {
        if (!entry->ai_addr) continue;
        const bool v4 = entry->ai_addr->sa_family == AF_INET;
        const void* raw = v4 ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr)
                             : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        char text[INET6_ADDRSTRLEN];
        if (!inet_ntop(v4 ? AF_INET : AF_INET6, raw, text, sizeof(text))) {
            handleErrorMessage(nullptr);
            break;
        }
        if (v4)
            result.push_back(new IPv4Address(text, port));
        else
            result.push_back(new IPv6Address(text, port));
    }
    freeaddrinfo(entries);
    return result;
}

std::list<IPv4Address> queryIPv4BroadcastAdresses(unsigned short port) {
    std::list<IPv4Address> result;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
            if (!(entry->ifa_flags & IFF_BROADCAST) || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            const sockaddr* broadcast = entry->ifa_broadaddr;
            if (!broadcast || broadcast->sa_family != AF_INET) continue;
            IPv4Address address;
            address.setInternalRepresentation(*reinterpret_cast<const sockaddr_in*>(broadcast));
            address.setPort(port);
            result.push_back(address);
        }
        freeifaddrs(interfaces);
    }
    if (result.empty()) result.push_back(IPv4Address("255.255.255.255", port));
    return result;
}
