// UDP ports on the loopback interface for tests that start a receiver: one
// that nothing uses right now, and whether one is taken (by a receiver bound to it).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A port of the socket type (SOCK_DGRAM, SOCK_STREAM) that nothing holds right now.
inline uint16_t freeLoopbackPort(int type) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

inline uint16_t freeUdpPort() { return freeLoopbackPort(SOCK_DGRAM); }

// A TCP port on the loopback interface that nothing listens on right now.
inline uint16_t freeTcpPort() { return freeLoopbackPort(SOCK_STREAM); }

inline bool udpPortTaken(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0;
    close(fd);
    return taken;
}
