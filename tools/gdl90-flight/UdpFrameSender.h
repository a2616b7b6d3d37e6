// Sends GDL90 frames as UDP datagrams to one numeric IPv4 or IPv6 address,
// one frame per datagram, as receivers expect them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ASocket;

class UdpFrameSender {
public:
    // Opens a socket for the address; host names are not resolved.
    UdpFrameSender(const std::string& host, uint16_t port);
    ~UdpFrameSender();
    UdpFrameSender(const UdpFrameSender&) = delete;
    UdpFrameSender& operator=(const UdpFrameSender&) = delete;

    // False for a host that is no numeric address, port 0 or a failed socket.
    bool isOpen() const { return socket != nullptr; }
    // Each frame in order; false when the sender is not open or any send failed.
    bool send(const std::vector<std::vector<uint8_t>>& frames);

    // True for IPv4 ("127.0.0.1") and IPv6 ("::1") address text.
    static bool isNumericAddress(const std::string& host);

private:
    std::unique_ptr<ASocket> socket;
};
