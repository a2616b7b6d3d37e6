// IPv4 and IPv6 stream sockets: connect or listen and accept under a time-out.
#pragma once

#include "util/ASocket.h"
#include "util/IPAddress.h"

#include <list>

class IPv4TCPSocket : public IPv4Socket {
public:
    IPv4TCPSocket();
    // Adopts an existing handle (for example one returned by accept).
    explicit IPv4TCPSocket(int existingHandle);

    // Connects within timeoutMs milliseconds; true when the connection stands.
    bool connect(const IPv4Address& peer, unsigned int timeoutMs);
    // Listens on the port bound before with bind.
    bool listen(int backlog);
    // Waits up to timeoutMs for a peer; a new socket (the caller owns it) or null.
    IPv4TCPSocket* accept(unsigned int timeoutMs, IPv4Address* peer);
    // Reconnects a client or re-listens a listener on a fresh handle.
    bool restore() override;

private:
    int connectTimeout = -1;
    IPv4Address peerAddress;
    int listenBacklog = -1;
};

class IPv6TCPSocket : public IPv6Socket {
public:
    // Dual stack: IPv4 peers reach it too.
    IPv6TCPSocket();
    explicit IPv6TCPSocket(int existingHandle);

    bool connect(const IPv6Address& peer, unsigned int timeoutMs);
    bool listen(int backlog);
    IPv6TCPSocket* accept(unsigned int timeoutMs, IPv6Address* peer);
    bool restore() override;

private:
    int connectTimeout = -1;
    IPv6Address peerAddress;
    int listenBacklog = -1;
};

// Connects to the first address of the list that answers within timeoutMs
// (each address gets its own wait); the connected socket (the caller owns it)
// or null. The list stays the caller's.
ISocket* connectSocketForAddressList(const std::list<IIPAddress*>& addresses, unsigned int timeoutMs);
