// IPv4 and IPv6 UDP sockets: datagrams to a set target, from any sender.
#pragma once

#include "util/ASocket.h"
#include "util/IPAddress.h"

class IPv4UDPSocket : public IPv4Socket {
public:
    // Adopts the handle, or creates a socket when it is -1.
    explicit IPv4UDPSocket(int existingHandle = -1);

    using ISocket::recv;
    // One datagram to the UDP target.
    bool send(const unsigned char* data, unsigned int size) override;
    // One datagram (cut to the buffer); 0 until the socket was bound or used for sending.
    int recv(unsigned char* buffer, unsigned int size, bool blocking) override;
    bool bind(int port, bool reusePort) override;
    bool restore() override;

    // Adopts the handle (or creates a socket for -1) and applies the socket options.
    void init(int existingHandle);
    void setUDPTarget(const IPv4Address& target) { udpTarget = target; }
    const IPv4Address& getUDPTarget() const { return udpTarget; }
    const IPv4Address& getLastDatagramAddress() const { return lastDatagram; }

private:
    void applyOptions();

    IPv4Address udpTarget;
    IPv4Address lastDatagram;
};

class IPv6UDPSocket : public IPv6Socket {
public:
    // Adopts the handle, or creates a socket when it is -1; dual stack.
    explicit IPv6UDPSocket(int existingHandle = -1);

    using ISocket::recv;
    bool send(const unsigned char* data, unsigned int size) override;
    int recv(unsigned char* buffer, unsigned int size, bool blocking) override;
    bool bind(int port, bool reusePort) override;
    bool restore() override;

    void init(int existingHandle);
    void setUDPTarget(const IPv6Address& target) { udpTarget = target; }
    const IPv6Address& getUDPTarget() const { return udpTarget; }
    const IPv6Address& getLastDatagramAddress() const { return lastDatagram; }

    // Joins the all-nodes link-local group ff02::1 on the interface.
    void joinLinkLocalMulticastGroup(unsigned int interfaceIndex);

private:
    void applyOptions();

    IPv6Address udpTarget;
    IPv6Address lastDatagram;
};
