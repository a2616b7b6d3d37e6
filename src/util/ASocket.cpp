#include "util/ASocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Errors that mean "nothing to read now": a poll that found no data, a reset
// or refused peer (an ICMP port-unreachable on UDP), an unreachable host.
bool isQuietReceiveError(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == ECONNRESET || err == ECONNREFUSED ||
           err == EHOSTUNREACH;
}

// How long a send waits for room when the handle is non-blocking.
constexpr unsigned int kSendWaitMs = 1000;

size_t clampSize(unsigned int size) {
    return size > static_cast<unsigned int>(INT_MAX) ? static_cast<size_t>(INT_MAX) : size;
}

} // namespace

ASocket::~ASocket() {
    closeHandle();
}

void ASocket::closeHandle() {
    if (handle == -1) return;
    if (::close(handle) != 0 && errno != EINTR && errno != EIO)
        handleErrorMessage(nullptr);
    handle = -1;
}

bool ASocket::tryRestoreOnce() {
    if (!restoreFlag) return false;
    restoreFlag = restore();
    return restoreFlag;
}

ssize_t ASocket::callRestoring(const std::function<ssize_t()>& call, bool& rebuilt) {
    ssize_t result;
    do result = call(); while (result < 0 && errno == EINTR);
    if (result >= 0 || errno != ENOTCONN || rebuilt) return result;
    if (!tryRestoreOnce()) {
        errno = ENOTCONN;
        return -1;
    }
    rebuilt = true;
    do result = call(); while (result < 0 && errno == EINTR);
    return result;
}

int ASocket::recv(unsigned char* buffer, unsigned int size, bool blocking) {
    const int flags = blocking ? 0 : MSG_DONTWAIT;
    const size_t length = clampSize(size);
    bool rebuilt = false;
    const ssize_t count = callRestoring([&] { return ::recv(handle, buffer, length, flags); }, rebuilt);
    if (count >= 0) return static_cast<int>(count);
    if (!isQuietReceiveError(errno)) errorReports.report();
    return 0;
}

bool ASocket::send(const unsigned char* data, unsigned int size) {
    // A stream socket may take only part of the buffer; the rest must follow
    // before anything else is written, or the peer sees a corrupted stream.
    size_t sent = 0;
    const size_t total = size;
    bool rebuilt = false; // at most one rebuild per call
    while (sent < total) {
        const ssize_t count = callRestoring(
            [&] { return ::send(getSocketHandle(), data + sent, total - sent, MSG_NOSIGNAL); }, rebuilt);
        if (count > 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        if (count == 0) return false;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Only a non-blocking handle gets here: wait a bounded time for room.
            if (waitForSocket(getSocketHandle(), POLLOUT, kSendWaitMs) > 0) continue;
            errorReports.report();
            return false;
        }
        if (errno == ENOTCONN && !rebuilt) return false;
        errorReports.report();
        return false;
    }
    return true;
}

unsigned int ASocket::getAvailableBytes() const {
    int available = 0;
    if (ioctl(handle, FIONREAD, &available) != 0) {
        errorReports.report();
        return 0;
    }
    return available > 0 ? static_cast<unsigned int>(available) : 0;
}

bool ASocket::setReceiveBufferSize(unsigned int size) {
    const int value = size > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    if (setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value)) != 0) return false;
    receiveBufferSize = value;
    return true;
}

bool ASocket::restore() {
    if (receiveBufferSize >= 0) return setReceiveBufferSize(static_cast<unsigned int>(receiveBufferSize));
    return true;
}

bool ASocket::restoreBinding() {
    if (boundPort >= 0 && !bind(boundPort, reusePort)) return false;
    return ASocket::restore();
}

bool ASocket::bindAddress(const sockaddr* address, socklen_t length, int port, bool reuse) {
    const int one = 1;
    if (addressReuse && setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0)
        handleErrorMessage(nullptr);
    if (reuse && setsockopt(handle, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one)) != 0)
        handleErrorMessage(nullptr);
    reusePort = reuse;
    if (::bind(handle, address, length) != 0) return false;
    boundPort = port;
    return true;
}

int ASocket::recvDatagram(unsigned char* buffer, unsigned int size, bool blocking,
                          sockaddr_storage& sender, bool& received) {
    received = false;
    if (!ready) return 0;
    const int flags = blocking ? 0 : MSG_DONTWAIT;
    const size_t length = clampSize(size);
    bool rebuilt = false;
    const ssize_t count = callRestoring(
        [&] {
            socklen_t senderLength = sizeof(sender);
            return ::recvfrom(handle, buffer, length, flags, reinterpret_cast<sockaddr*>(&sender), &senderLength);
        },
        rebuilt);
    if (count >= 0) {
        received = true;
        return static_cast<int>(count);
    }
    if (!isQuietReceiveError(errno)) errorReports.report();
    return 0;
}

bool ASocket::sendDatagram(const unsigned char* data, unsigned int size, const sockaddr* target,
                           socklen_t length) {
    ready = true;
    bool rebuilt = false;
    // Never wait for room: a full send buffer drops the datagram instead of
    // holding up the frame loop that polls and forwards.
    const ssize_t count = callRestoring(
        [&] { return ::sendto(handle, data, clampSize(size), MSG_DONTWAIT, target, length); }, rebuilt);
    if (count >= 0) return true;
    if (errno == ENOTCONN && !rebuilt) return false;
    errorReports.report();
    return false;
}

namespace {

bool isValidPort(int port) {
    return port >= 0 && port <= 65535;
}

} // namespace

bool IPv4Socket::bind(int port, bool reuse) {
    if (!isValidPort(port)) return false;
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bindAddressText.empty() && inet_pton(AF_INET, bindAddressText.c_str(), &address.sin_addr) != 1) {
        errno = EADDRNOTAVAIL;
        return false;
    }
    address.sin_port = htons(static_cast<uint16_t>(port));
    return bindAddress(reinterpret_cast<const sockaddr*>(&address), sizeof(address), port, reuse);
}

bool IPv4Socket::restore() {
    return restoreBinding();
}

bool IPv6Socket::bind(int port, bool reuse) {
    if (!isValidPort(port)) return false;
    sockaddr_in6 address;
    std::memset(&address, 0, sizeof(address));
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    if (!bindAddressText.empty() && inet_pton(AF_INET6, bindAddressText.c_str(), &address.sin6_addr) != 1) {
        in_addr v4;
        if (inet_pton(AF_INET, bindAddressText.c_str(), &v4) != 1) {
            errno = EADDRNOTAVAIL;
            return false;
        }
        // ::ffff:a.b.c.d
        std::memset(&address.sin6_addr, 0, sizeof(address.sin6_addr));
        address.sin6_addr.s6_addr[10] = 0xFF;
        address.sin6_addr.s6_addr[11] = 0xFF;
        std::memcpy(&address.sin6_addr.s6_addr[12], &v4, sizeof(v4));
    }
    address.sin6_port = htons(static_cast<uint16_t>(port));
    return bindAddress(reinterpret_cast<const sockaddr*>(&address), sizeof(address), port, reuse);
}

bool IPv6Socket::restore() {
    applyIPv4Reception();
    return restoreBinding();
}

void IPv6Socket::setIPv4ReceptionEnabled(bool enabled) {
    ipv4Reception = enabled;
    applyIPv4Reception();
}

void IPv6Socket::applyIPv4Reception() {
    const int v6only = ipv4Reception ? 0 : 1;
    // EINVAL: the option can no longer change (the socket is bound or connected).
    if (setsockopt(handle, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof(v6only)) != 0 && errno != EINVAL)
        handleErrorMessage(nullptr);
}
