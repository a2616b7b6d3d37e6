#include "util/IPAddress.h"

#include "util/SocketSupport.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

// Fills the address part from text; invalid text is reported and leaves it all-zero.
void parseAddress(int family, const std::string& text, void* target) {
    if (inet_pton(family, text.c_str(), target) != 1)
        handleErrorMessage("Invalid IP address");
}

std::string formatAddress(int family, const void* source, const char* fallback) {
    char buffer[INET6_ADDRSTRLEN];
    const socklen_t size = family == AF_INET ? INET_ADDRSTRLEN : INET6_ADDRSTRLEN;
    if (!inet_ntop(family, source, buffer, size)) {
        handleErrorMessage(nullptr);
        return fallback;
    }
    return buffer;
}

} // namespace

IPv4Address::IPv4Address(const std::string& address, unsigned short port) {
    std::memset(&addr, 0, sizeof(addr));
    parseAddress(AF_INET, address, &addr.sin_addr);
    addr.sin_port = htons(port);
    addr.sin_family = AF_INET;
}

std::string IPv4Address::getAddressAsString() const {
    return formatAddress(AF_INET, &addr.sin_addr, "0.0.0.0");
}

unsigned short IPv4Address::getPort() const { return ntohs(addr.sin_port); }

void IPv4Address::setPort(unsigned short port) { addr.sin_port = htons(port); }

IIPAddress* IPv4Address::createNewCopy() const { return new IPv4Address(*this); }

bool IPv4Address::operator<(const IPv4Address& other) const {
    const uint32_t a = addr.sin_addr.s_addr, b = other.addr.sin_addr.s_addr;
    if (a != b) return a < b;
    return static_cast<uint16_t>(addr.sin_port) < static_cast<uint16_t>(other.addr.sin_port);
}

IPv6Address::IPv6Address(const std::string& address, unsigned short port) {
    std::memset(&addr, 0, sizeof(addr));
    parseAddress(AF_INET6, address, &addr.sin6_addr);
    addr.sin6_port = htons(port);
    addr.sin6_family = AF_INET6;
}

std::string IPv6Address::getAddressAsString() const {
    return formatAddress(AF_INET6, &addr.sin6_addr, "::");
}

unsigned short IPv6Address::getPort() const { return ntohs(addr.sin6_port); }

void IPv6Address::setPort(unsigned short port) { addr.sin6_port = htons(port); }

IIPAddress* IPv6Address::createNewCopy() const { return new IPv6Address(*this); }

bool IPv6Address::operator<(const IPv6Address& other) const {
    const int order = std::memcmp(&addr.sin6_addr, &other.addr.sin6_addr, sizeof(addr.sin6_addr));
    if (order != 0) return order < 0;
    return static_cast<uint16_t>(addr.sin6_port) < static_cast<uint16_t>(other.addr.sin6_port);
}
