#include "gdl90-flight/UdpFrameSender.h"

#include <arpa/inet.h>

#include "util/UDPSocket.h"

namespace {

bool parses(int family, const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(family, host.c_str(), address) == 1;
}

} // namespace

bool UdpFrameSender::isNumericAddress(const std::string& host) {
    return parses(AF_INET, host) || parses(AF_INET6, host);
}

UdpFrameSender::UdpFrameSender(const std::string& host, uint16_t port) {
    if (port == 0) return;
    if (parses(AF_INET, host)) {
        auto v4 = std::make_unique<IPv4UDPSocket>();
        v4->setUDPTarget(IPv4Address(host, port));
        socket = std::move(v4);
    } else if (parses(AF_INET6, host)) {
        auto v6 = std::make_unique<IPv6UDPSocket>();
        v6->setUDPTarget(IPv6Address(host, port));
        socket = std::move(v6);
    }
    if (socket && socket->getSocketHandle() == -1) socket.reset();
}

UdpFrameSender::~UdpFrameSender() = default;

bool UdpFrameSender::send(const std::vector<std::vector<uint8_t>>& frames) {
    if (!socket) return false;
    bool all = true;
    for (const auto& frame : frames)
        if (!socket->send(frame.data(), static_cast<unsigned>(frame.size()))) all = false;
    return all;
}
