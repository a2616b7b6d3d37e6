// Receives the FlightGear simulator's datagrams on a UDP port, without
// blocking, and decodes those of the protocol's size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sensors/links/FlightGearData.h"

class IPv4UDPSocket;

class FlightGearSocket {
public:
    static constexpr unsigned BUFFER_SIZE = 1680; // ten datagrams, also the kernel's receive buffer

    // Binds the port on the bind address (empty: every interface). A port that
    // another socket holds is not shared: the bind fails and is logged.
    FlightGearSocket(uint16_t port, const std::string& bindAddress, std::function<void(const std::string&)> log);
    ~FlightGearSocket();
    FlightGearSocket(const FlightGearSocket&) = delete;
    FlightGearSocket& operator=(const FlightGearSocket&) = delete;

    // One waiting datagram: true when it had the protocol's size and was
    // decoded into `data`; a datagram of another size is logged and dropped
    // (false, `data` untouched). False when nothing waits or the socket is closed.
    bool recv(FlightGearData& data);

    bool isOpen() const { return open; }
    uint16_t getLocalPort() const { return getLocalEndpoint().second; }
    // Address and port the socket is bound to; port 0 when it is not.
    std::pair<std::string, uint16_t> getLocalEndpoint() const;

private:
    std::unique_ptr<IPv4UDPSocket> socket;
    bool open = false;
    std::vector<uint8_t> buffer;
    std::function<void(const std::string&)> log;
};
