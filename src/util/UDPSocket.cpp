#include "util/UDPSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Adopts a handle or creates one; a different handle held so far is closed.
int adoptOrCreate(int held, int existing, int family) {
    if (held != -1 && held != existing) ::close(held);
    if (existing != -1) return existing;
    const int created = ::socket(family, SOCK_DGRAM, IPPROTO_UDP);
    if (created == -1) handleErrorMessage(nullptr);
    return created;
}

void switchOffReceiveTimeout(int handle) {
    timeval none{0, 0};
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof(none));
}

template <class SocketAddress>
void copySender(const sockaddr_storage& sender, SocketAddress& target) {
    std::memcpy(&target, &sender, sizeof(target));
}

} // namespace

IPv4UDPSocket::IPv4UDPSocket(int existingHandle) {
    init(existingHandle);
}

void IPv4UDPSocket::init(int existingHandle) {
    handle = adoptOrCreate(handle, existingHandle, AF_INET);
    applyOptions();
}

void IPv4UDPSocket::applyOptions() {
    const int one = 1;
    if (setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0)
        handleErrorMessage(nullptr);
    switchOffReceiveTimeout(handle);
}

bool IPv4UDPSocket::send(const unsigned char* data, unsigned int size) {
    const sockaddr_in* target = udpTarget.getInternalRepresentation();
    return sendDatagram(data, size, reinterpret_cast<const sockaddr*>(target), sizeof(*target));
}

int IPv4UDPSocket::recv(unsigned char* buffer, unsigned int size, bool blocking) {
    sockaddr_storage sender;
    bool received = false;
    const int count = recvDatagram(buffer, size, blocking, sender, received);
    if (received && sender.ss_family == AF_INET) {
        sockaddr_in address;
        copySender(sender, address);
        lastDatagram.setInternalRepresentation(address);
    }
    return count;
}

bool IPv4UDPSocket::bind(int port, bool reuse) {
    ready = true;
    return IPv4Socket::bind(port, reuse);
}

bool IPv4UDPSocket::restore() {
    closeHandle();
    handle = adoptOrCreate(-1, -1, AF_INET);
    applyOptions();
    return IPv4Socket::restore();
}

IPv6UDPSocket::IPv6UDPSocket(int existingHandle) {
    init(existingHandle);
    ipv4Reception = true;
    applyIPv4Reception();
}

void IPv6UDPSocket::init(int existingHandle) {
    handle = adoptOrCreate(handle, existingHandle, AF_INET6);
    applyOptions();
}

void IPv6UDPSocket::applyOptions() {
    const int hops = 63;
    if (setsockopt(handle, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)) != 0)
        handleErrorMessage(nullptr);
    switchOffReceiveTimeout(handle);
}

bool IPv6UDPSocket::send(const unsigned char* data, unsigned int size) {
    const sockaddr_in6* target = udpTarget.getInternalRepresentation();
    return sendDatagram(data, size, reinterpret_cast<const sockaddr*>(target), sizeof(*target));
}

int IPv6UDPSocket::recv(unsigned char* buffer, unsigned int size, bool blocking) {
    sockaddr_storage sender;
    bool received = false;
    const int count = recvDatagram(buffer, size, blocking, sender, received);
    // An empty datagram counts as nothing received: its sender is not taken.
    if (received && count > 0 && sender.ss_family == AF_INET6) {
        sockaddr_in6 address;
        copySender(sender, address);
        lastDatagram.setInternalRepresentation(address);
    }
    return count;
}

bool IPv6UDPSocket::bind(int port, bool reuse) {
    ready = true;
    return IPv6Socket::bind(port, reuse);
}

bool IPv6UDPSocket::restore() {
    closeHandle();
    handle = adoptOrCreate(-1, -1, AF_INET6);
    applyOptions();
    return IPv6Socket::restore();
}

void IPv6UDPSocket::joinLinkLocalMulticastGroup(unsigned int interfaceIndex) {
    ipv6_mreq request;
    std::memset(&request, 0, sizeof(request));
    inet_pton(AF_INET6, "FF02::1", &request.ipv6mr_multiaddr);
    request.ipv6mr_interface = interfaceIndex;
    if (setsockopt(handle, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &request, sizeof(request)) != 0 &&
        errno != ENODEV)
        handleErrorMessage(nullptr);
}
