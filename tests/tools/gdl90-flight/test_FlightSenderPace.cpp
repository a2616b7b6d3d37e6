// The GDL90 sender played faster than the wall clock (--pace): the receiver's
// clock, the heartbeats' UTC time, runs with the flight, not with the wall
// clock, so that a flight of minutes takes its minutes in a cockpit's logbook
// while the test that plays it waits seconds. The heartbeats are read here
// from the datagrams with a reader of this file's own.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "support/ToolRun.h"

namespace {

// The UTC seconds of the day of every heartbeat in one datagram of frames
// (flag, escaped message, two CRC bytes, flag); the CRC is not checked here.
std::vector<uint32_t> heartbeatStamps(const uint8_t* bytes, size_t size) {
    std::vector<uint32_t> stamps;
    std::vector<uint8_t> message;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == 0x7E) {
            // Message id 0, status 2 bit 0 "UTC OK"; bit 7 is bit 16 of the stamp.
            if (message.size() == 9 && message[0] == 0x00 && (message[2] & 0x01))
                stamps.push_back((message[2] & 0x80 ? 0x10000u : 0u) | message[3] | uint32_t(message[4]) << 8);
            message.clear();
        } else if (bytes[i] == 0x7D && i + 1 < size) {
            message.push_back(bytes[++i] ^ 0x20);
        } else {
            message.push_back(bytes[i]);
        }
    }
    return stamps;
}

} // namespace

// Twelve seconds of the flight at twenty times the wall clock: the stamps span
// the flight's twelve seconds (a sender that stamped the wall clock's time
// would span less than one), and none goes back.
TEST(FlightSenderPace, TheHeartbeatsTimeRunsWithTheFlightNotWithTheWallClock) {
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(receiver, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length), 0);

    ToolRun sender;
    ASSERT_TRUE(sender.start(QUARVEN_GDL90_FLIGHT, {"--port", std::to_string(ntohs(address.sin_port)), "--pace",
                                                    "20", "--rate", "20", "--duration", "12"}));
    std::vector<uint32_t> stamps;
    // Until the sender has ended and its last datagrams are read (a minute at most: it plays 0.6 s).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int quiet = 0; quiet < 10 && std::chrono::steady_clock::now() < deadline;) {
        pollfd ready{receiver, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1) {
            if (!sender.running()) ++quiet;
            continue;
        }
        uint8_t datagram[2048];
        const ssize_t n = recv(receiver, datagram, sizeof datagram, 0);
        ASSERT_GT(n, 0);
        for (uint32_t stamp : heartbeatStamps(datagram, size_t(n))) stamps.push_back(stamp);
    }
    close(receiver);
    ASSERT_EQ(sender.wait(10), 0) << sender.err();
    EXPECT_NE(sender.out().find("  12.0 s "), std::string::npos) << "the last state is the twelfth second's\n"
                                                                 << sender.out();
    // One update for each second of the flight (20 a second at twenty times the wall clock), and the last.
    ASSERT_GE(stamps.size(), 12u) << "one heartbeat with each of the flight's updates";
    // A day's turn between two stamps counts as the day's seconds on.
    auto later = [](uint32_t from, uint32_t to) { return (to + 86400u - from) % 86400u; };
    for (size_t i = 1; i < stamps.size(); ++i) EXPECT_LE(later(stamps[i - 1], stamps[i]), 2u) << "update " << i;
    const uint32_t span = later(stamps.front(), stamps.back());
    EXPECT_GE(span, 11u);
    EXPECT_LE(span, 13u);
}
