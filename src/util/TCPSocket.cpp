#include "util/TCPSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

int createStreamSocket(int family) {
    return ::socket(family, SOCK_STREAM, IPPROTO_TCP);
}

bool clearNonBlocking(int handle) {
    const int flags = fcntl(handle, F_GETFL, 0);
    return flags >= 0 && fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// 0 when the connection stands within the time-out; the handle is blocking afterwards.
int connectWithTimeout(int handle, unsigned int timeoutMs, const sockaddr* address, socklen_t length) {
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0) return -1;
    int result = -1;
    // EINTR: the connection goes on in the background; wait for it like EINPROGRESS.
    if (::connect(handle, address, length) == 0 || errno == EINPROGRESS || errno == EINTR) {
        if (waitForSocket(handle, POLLOUT, timeoutMs) > 0) {
            int pending = 0;
            socklen_t size = sizeof(pending);
            if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &pending, &size) == 0) result = pending;
        }
    }
    // Blocking again on every path, also after an immediate failure.
    if (!clearNonBlocking(handle)) return -1;
    return result;
}

// A new handle for a waiting peer, or -1 after the time-out or an error.
int acceptWithTimeout(int handle, unsigned int timeoutMs, sockaddr_storage& peer) {
    const int events = waitForSocket(handle, POLLIN, timeoutMs);
    if (events <= 0 || !(events & POLLIN)) return -1;
    // The peer may vanish between the wait and the accept: never block here.
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0) return -1;
    socklen_t length = sizeof(peer);
    int accepted;
    do accepted = ::accept4(handle, reinterpret_cast<sockaddr*>(&peer), &length, 0);
    while (accepted < 0 && errno == EINTR);
    fcntl(handle, F_SETFL, flags);
    return accepted;
}

int storedTimeout(unsigned int timeoutMs) {
    return timeoutMs > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
}

// Brings a rebuilt handle back into its role: a client connects again to its
// peer, a listener listens again, anything else stays unconnected.
bool reestablish(int handle, int connectTimeout, int& backlog, const sockaddr* peer, socklen_t length) {
    if (connectTimeout == -1) {
        if (backlog >= 0 && ::listen(handle, backlog) != 0) return false;
        return true;
    }
    if (connectWithTimeout(handle, static_cast<unsigned int>(connectTimeout), peer, length) != 0) return false;
    backlog = -1;
    return true;
}

template <class Socket, class Address, class RawAddress>
Socket* acceptAs(int handle, unsigned int timeoutMs, Address* peer, int family) {
    sockaddr_storage from;
    std::memset(&from, 0, sizeof(from));
    const int accepted = acceptWithTimeout(handle, timeoutMs, from);
    if (accepted < 0) return nullptr;
    if (peer && from.ss_family == family) {
        RawAddress raw;
        std::memcpy(&raw, &from, sizeof(raw));
        peer->setInternalRepresentation(raw);
    }
    return new Socket(accepted);
}

template <class RawAddress>
int connectTo(int handle, const RawAddress& peer, unsigned int timeoutMs) {
    return connectWithTimeout(handle, timeoutMs, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
}

} // namespace

IPv4TCPSocket::IPv4TCPSocket() {
    handle = createStreamSocket(AF_INET);
    if (handle == -1) handleErrorMessage(nullptr);
}

IPv4TCPSocket::IPv4TCPSocket(int existingHandle) {
    handle = existingHandle;
}

bool IPv4TCPSocket::connect(const IPv4Address& peer, unsigned int timeoutMs) {
    if (connectTo(handle, *peer.getInternalRepresentation(), timeoutMs) != 0) return false;
    connectTimeout = storedTimeout(timeoutMs);
    peerAddress.setInternalRepresentation(*peer.getInternalRepresentation());
    listenBacklog = -1;
    return true;
}

bool IPv4TCPSocket::listen(int backlog) {
    if (::listen(handle, backlog) != 0) return false;
    listenBacklog = backlog;
    connectTimeout = -1;
    return true;
}

IPv4TCPSocket* IPv4TCPSocket::accept(unsigned int timeoutMs, IPv4Address* peer) {
    return acceptAs<IPv4TCPSocket, IPv4Address, sockaddr_in>(getSocketHandle(), timeoutMs, peer, AF_INET);
}

bool IPv4TCPSocket::restore() {
    closeHandle();
    handle = createStreamSocket(AF_INET);
    if (!IPv4Socket::restore()) return false;
    const sockaddr_in* peer = peerAddress.getInternalRepresentation();
    return reestablish(handle, connectTimeout, listenBacklog, reinterpret_cast<const sockaddr*>(peer),
                       sizeof(*peer));
}

IPv6TCPSocket::IPv6TCPSocket() : IPv6TCPSocket(createStreamSocket(AF_INET6)) {
    if (handle == -1) handleErrorMessage(nullptr);
}

IPv6TCPSocket::IPv6TCPSocket(int existingHandle) {
    handle = existingHandle;
    ipv4Reception = true;
    applyIPv4Reception();
}

bool IPv6TCPSocket::connect(const IPv6Address& peer, unsigned int timeoutMs) {
    if (connectTo(handle, *peer.getInternalRepresentation(), timeoutMs) != 0) return false;
    connectTimeout = storedTimeout(timeoutMs);
    peerAddress.setInternalRepresentation(*peer.getInternalRepresentation());
    listenBacklog = -1;
    return true;
}

bool IPv6TCPSocket::listen(int backlog) {
    if (::listen(handle, backlog) != 0) return false;
    listenBacklog = backlog;
    connectTimeout = -1;
    return true;
}

IPv6TCPSocket* IPv6TCPSocket::accept(unsigned int timeoutMs, IPv6Address* peer) {
    return acceptAs<IPv6TCPSocket, IPv6Address, sockaddr_in6>(getSocketHandle(), timeoutMs, peer, AF_INET6);
}

bool IPv6TCPSocket::restore() {
    closeHandle();
    handle = createStreamSocket(AF_INET6);
    if (!IPv6Socket::restore()) return false;
    const sockaddr_in6* peer = peerAddress.getInternalRepresentation();
    return reestablish(handle, connectTimeout, listenBacklog, reinterpret_cast<const sockaddr*>(peer),
                       sizeof(*peer));
}

namespace {

template <class Socket, class Address>
ISocket* connectAs(const IIPAddress* address, unsigned int timeoutMs) {
    const Address* typed = dynamic_cast<const Address*>(address);
    if (!typed) return nullptr;
    Socket* socket = new Socket();
    if (socket->connect(*typed, timeoutMs)) return socket;
    delete socket;
    return nullptr;
}

} // namespace

ISocket* connectSocketForAddressList(const std::list<IIPAddress*>& addresses, unsigned int timeoutMs) {
    for (const IIPAddress* address : addresses) {
        if (!address) continue;
        ISocket* socket = address->getIPVersion() == 1
                              ? connectAs<IPv6TCPSocket, IPv6Address>(address, timeoutMs)
                              : connectAs<IPv4TCPSocket, IPv4Address>(address, timeoutMs);
        if (socket) return socket;
    }
    return nullptr;
}
