// UDP ports on the loopback interface for tests that start a receiver: one
// that nothing uses right now, and whether one is taken (by a receiver bound to
// it); and where a program's receivers listen, read from the kernel's tables.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A socket of the type (SOCK_DGRAM, SOCK_STREAM) bound to a free loopback
// port, which is written to `port`.
inline int boundLoopbackSocket(int type, uint16_t& port) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A port of the socket type that nothing holds right now.
inline uint16_t freeLoopbackPort(int type) {
    uint16_t port = 0;
    close(boundLoopbackSocket(type, port));
    return port;
}

inline uint16_t freeUdpPort() { return freeLoopbackPort(SOCK_DGRAM); }

// A bound loopback TCP socket listening with the backlog unless that is
// negative (then connections are refused until the caller listens).
inline int boundLoopbackTcpSocket(uint16_t& port, int backlog) {
    const int fd = boundLoopbackSocket(SOCK_STREAM, port);
    if (backlog >= 0) listen(fd, backlog);
    return fd;
}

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

// A UDP socket of a process: its local port and whether it is bound to the
// loopback interface rather than to a network or every interface.
struct UdpListener {
    int port = 0;
    bool loopback = false;
    std::string address;  // as the kernel writes it (hexadecimal)
};

// The UDP sockets that process `pid` holds open, from /proc.
inline std::vector<UdpListener> udpListenersOf(pid_t pid) {
    namespace fs = std::filesystem;
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string link = fs::read_symlink(fd.path(), error).string();
        if (link.rfind("socket:[", 0) == 0) inodes.insert(link.substr(8, link.size() - 9));
    }
    std::vector<UdpListener> found;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the column names
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (!inodes.count(inode)) continue;
            const size_t colon = local.find(':');
            UdpListener listener;
            listener.address = local.substr(0, colon);
            listener.port = static_cast<int>(std::strtol(local.c_str() + colon + 1, nullptr, 16));
            // 127.0.0.1, ::1, and 127.0.0.1 as an IPv4-mapped IPv6 address.
            listener.loopback = listener.address == "0100007F" ||
                                listener.address == "00000000000000000000000001000000" ||
                                listener.address == "0000000000000000FFFF00000100007F";
            found.push_back(listener);
        }
    }
    return found;
}

// The process whose first command-line word is `program`; 0 when none runs.
inline pid_t processStartedAs(const std::string& program) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline");
        std::string first;
        std::getline(in, first, '\0');
        if (first == program) return static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    }
    return 0;
}
