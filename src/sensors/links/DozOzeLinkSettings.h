// Where and how the Dozoze connection thread reaches the device: the
// addresses it tries in order, the connect time-out per address, its clocks,
// the sleep between two passes and the connect call itself. The product's
// values come from product(); tests hand in stepped clocks, a sleep of their
// own and a connect that refuses every address off the loopback net.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

class IIPAddress;
class ISocket;

struct DozOzeAddress {
    std::string host; // IPv4 address text
    uint16_t port = 9876;
};

struct DozOzeLinkSettings {
    static constexpr uint16_t kDefaultPort = 9876;

    // The device's own address on its network, then this machine; the
    // program clock, 10 ms between passes, connectSocketForAddressList.
    static DozOzeLinkSettings product();

    std::vector<DozOzeAddress> addresses;
    unsigned connectTimeoutMs = 1000;
    // Seconds; read on the connection thread, so it must be safe there.
    std::function<double()> secs;
    // Milliseconds, the time stamps of the records.
    std::function<uint32_t()> milliSecs;
    std::function<void()> passSleep;
    // One line without its line end, from the connection thread; may be empty.
    std::function<void(const std::string&)> log;
    // Connects to the first address that answers; the caller owns the socket.
    std::function<ISocket*(const std::list<IIPAddress*>&, unsigned)> connect;
};

// The product's address list: "192.168.4.1", then "127.0.0.1", port 9876.
std::vector<DozOzeAddress> defaultDozOzeAddresses();

// Reads "address[:port]" entries separated by ","; an entry without port
// takes 9876. False, and `out` untouched, when any entry is no IPv4 address
// with a port of 1 to 65535, or there is none.
bool parseDozOzeAddresses(const std::string& text, std::vector<DozOzeAddress>& out);
