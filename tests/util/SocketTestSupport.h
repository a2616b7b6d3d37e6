// Loopback helpers for the socket tests: free ports, local ports, polling
// receives with a generous deadline (never a timing assertion).
#pragma once

#include "util/ICommunicationEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace sockettest {

// The port a handle is bound to (0 when unknown).
inline unsigned short localPort(int handle) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// A port that the system just handed out and nobody holds now.
inline unsigned short freePort(int type = SOCK_STREAM) {
    const int handle = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const unsigned short port = localPort(handle);
    close(handle);
    return port;
}

inline bool ipv6LoopbackAvailable() {
    const int handle = socket(AF_INET6, SOCK_DGRAM, 0);
    if (handle < 0) return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool ok = bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(handle);
    return ok;
}

// Polls a non-blocking receive until something arrives (or a generous deadline passes).
inline int receiveSoon(ISocket& socket, unsigned char* buffer, unsigned int size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const int count = socket.recv(buffer, size);
        if (count > 0) return count;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// Receives exactly size bytes from a stream (or fewer after the deadline).
inline std::string receiveExactly(ISocket& socket, size_t size) {
    std::string result;
    unsigned char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result.size() < size && std::chrono::steady_clock::now() < deadline) {
        const int count = socket.recv(buffer, sizeof(buffer));
        if (count > 0)
            result.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

inline const unsigned char* bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace sockettest
