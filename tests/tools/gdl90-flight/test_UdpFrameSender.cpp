#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"

namespace {

// A datagram socket bound to a loopback address on a free port.
class LoopbackReceiver {
public:
    explicit LoopbackReceiver(int family) : family(family) {
        handle = ::socket(family, SOCK_DGRAM, 0);
        if (handle < 0) return;
        sockaddr_storage address{};
        socklen_t length;
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(*v4);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof(*v6);
        }
        if (::bind(handle, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(handle);
            handle = -1;
            return;
        }
        port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                       : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        // A lost datagram fails the test instead of hanging it.
        timeval limit{10, 0};
        setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~LoopbackReceiver() {
        if (handle >= 0) ::close(handle);
    }

    bool ok() const { return handle >= 0; }

    // The next datagram; empty after the time limit.
    std::vector<uint8_t> next() {
        std::vector<uint8_t> buffer(65536);
        const ssize_t n = ::recv(handle, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }

    // True when nothing more is waiting.
    bool drained() {
        uint8_t byte;
        return ::recv(handle, &byte, 1, MSG_DONTWAIT) < 0;
    }

    int family;
    int handle = -1;
    uint16_t port = 0;
};

} // namespace

// One update arrives as one datagram per frame, in order and unchanged.
TEST(UdpFrameSender, SendsEachFrameAsOneDatagram) {
    const struct {
        int family;
        const char* host;
    } cases[] = {{AF_INET, "127.0.0.1"}, {AF_INET6, "::1"}};
    FlightState state;
    state.latitude = 47.26;
    state.longitude = 11.35;
    state.altitudeFeet = 3000.0;
    state.rollDegrees = -30.0;
    const std::vector<GDL90FlightFrames::Frame> frames = GDL90FlightFrames::update(state, 3600u);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        LoopbackReceiver receiver(c.family);
        if (!receiver.ok()) {
            if (c.family == AF_INET6) continue; // no IPv6 loopback on this machine
            FAIL() << "cannot bind on 127.0.0.1";
        }
        UdpFrameSender sender(c.host, receiver.port);
        ASSERT_TRUE(sender.isOpen());
        ASSERT_TRUE(sender.send(frames));
        for (const auto& frame : frames) EXPECT_EQ(receiver.next(), frame);
        EXPECT_TRUE(receiver.drained());
    }
}

TEST(UdpFrameSender, AcceptsOnlyNumericAddressesAndAPort) {
    for (const char* host : {"127.0.0.1", "::1", "192.168.1.20", "fe80::1"})
        EXPECT_TRUE(UdpFrameSender::isNumericAddress(host)) << host;
    for (const char* host : {"", "localhost", "127.0.0", "127.0.0.1 ", "256.0.0.1", "::1::", "127.0.0.1:4000"})
        EXPECT_FALSE(UdpFrameSender::isNumericAddress(host)) << host;

    UdpFrameSender named("localhost", 4000);
    EXPECT_FALSE(named.isOpen());
    EXPECT_FALSE(named.send({GDL90FlightFrames::foreFlightId()}));
    EXPECT_FALSE(UdpFrameSender("127.0.0.1", 0).isOpen());
}
