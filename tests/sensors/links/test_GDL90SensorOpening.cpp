// Opening the receiving sockets: on the address the environment gives, and
// a failure said plainly to the pilot and once in the log.
#include "GDL90SensorTestSupport.h"

#include "sensors/Traffic_Data.h"
#include "support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A UDP port on loopback held by another program (no address or port reuse).
class HeldPort {
public:
    HeldPort() : handle(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(handle, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~HeldPort() { ::close(handle); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int handle;
    uint16_t port = 0;
};

// A UDP receiver on loopback that shares its port where the system lets it:
// IPv4 or IPv6 dual stack, with address and port reuse as given.
class SharingReceiver {
public:
    SharingReceiver(uint16_t port, bool ipv6, bool reuseAddress, bool reusePort)
        : handle(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0)) {
        const int one = 1, zero = 0;
        if (reuseAddress) setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        if (reusePort) setsockopt(handle, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one));
        if (ipv6) {
            setsockopt(handle, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof(zero));
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            inet_pton(AF_INET6, "::ffff:127.0.0.1", &address.sin6_addr);
            address.sin6_port = htons(port);
            bound = ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            bound = ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        }
    }
    ~SharingReceiver() { ::close(handle); }
    SharingReceiver(const SharingReceiver&) = delete;
    SharingReceiver& operator=(const SharingReceiver&) = delete;

    // Datagrams waiting, taken.
    int drain() {
        unsigned char buffer[2048];
        int count = 0;
        while (::recv(handle, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) ++count;
        return count;
    }

    int handle;
    bool bound = false;
};

} // namespace

TEST_F(GDL90SensorTest, ASecondReceiverOnThePortIsReportedAsATakenPort) {
    // Port reuse would let the sensor bind beside the other receiver, and the
    // sender's datagrams would be split between them without a word.
    const struct {
        const char* name;
        bool ipv6, reuseAddress, reusePort;
    } others[] = {
        {"a program with address reuse", false, true, false},
        {"a program with address and port reuse", false, true, true},
        {"an IPv6 dual-stack program with port reuse", true, true, true},
        {"an IPv6 dual-stack program with address reuse only", true, true, false},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        posts.clear();
        logLines.clear();
        const uint16_t port = freeUdpPort();
        SharingReceiver holder(port, other.ipv6, other.reuseAddress, other.reusePort);
        ASSERT_TRUE(holder.bound);
        GDL90Sensor::Source source;
        source.port = port;
        sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, environment()));
        const std::string reason = "UDP port " + std::to_string(port) + " is already in use by another program";
        EXPECT_EQ(sensor->getOpenFailure(), std::wstring(reason.begin(), reason.end()));
        EXPECT_EQ(logLines, std::vector<std::string>{"GDL90: " + reason});
        IPv4UDPSocket to;
        to.setUDPTarget(IPv4Address("127.0.0.1", port));
        const Bytes frame = frameOf(heartbeat());
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(to.send(frame.data(), static_cast<unsigned>(frame.size())));
        EXPECT_FALSE(sensor->Update());
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts.back().text, L"Connection lost: " + std::wstring(reason.begin(), reason.end()) + L".");
        EXPECT_EQ(holder.drain(), 20) << "every datagram reaches the receiver that was there first";
    }
}

TEST_F(GDL90SensorTest, ASecondCopyOfTheReceiverIsToldThePortIsTaken) {
    const uint16_t port = freeUdpPort();
    GDL90Sensor::Source source;
    source.port = port;
    GDL90Sensor first(source, &factory, &manager, GDL90Sensor::GENERIC, environment());
    ASSERT_TRUE(first.getOpenFailure().empty());
    sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, environment()));
    EXPECT_EQ(sensor->getOpenFailure(), L"UDP port " + std::to_wstring(port) + L" is already in use by another program");
    sender.reset(new IPv4UDPSocket());
    sender->setUDPTarget(IPv4Address("127.0.0.1", port));
    for (unsigned i = 1; i <= 20; ++i) send(MessageBuilder(kTrafficN825V).at(2, {0x00, 0x00, uint8_t(i)}).bytes);
    EXPECT_FALSE(sensor->Update());
    ASSERT_TRUE(first.Update());
    EXPECT_EQ(dynamic_cast<Traffic_Data*>(first.getData(ISensorData::TRAFFIC))->traffic.size(), 20u);
}

TEST_F(GDL90SensorTest, PortInUseIsSaidInTheConnectionMessageAndLoggedOnce) {
    HeldPort held;
    ASSERT_NE(held.port, 0);
    GDL90Sensor::Source source;
    source.port = held.port;
    sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, environment()));
    const std::string reason = "UDP port " + std::to_string(held.port) + " is already in use by another program";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(sensor->Update());
        now += 1.0;
    }
    ASSERT_EQ(posts.size(), 3u);
    for (const Posted& p : posts) {
        EXPECT_EQ(p.text, L"Connection lost: " + std::wstring(reason.begin(), reason.end()) + L".");
        EXPECT_EQ(p.colour, 3);
    }
    EXPECT_EQ(logLines, std::vector<std::string>{"GDL90: " + reason});
}

TEST_F(GDL90SensorTest, AnUnusableBindAddressIsReported) {
    GDL90Sensor::Environment env = environment();
    env.bindAddress = "not an address";
    GDL90Sensor::Source source;
    source.port = 0;
    sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, env));
    sensor->Update();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("GDL90: cannot listen on UDP port 0: ", 0), 0u) << logLines[0];
    EXPECT_EQ(posts.back().text.rfind(L"Connection lost: cannot listen on UDP port 0: ", 0), 0u);
}

TEST_F(GDL90SensorTest, ReceivingSocketsBindTheGivenAddress) {
    makeUdpSensor(GDL90Sensor::TALOS);
    // The dual-stack UDP sockets bind the IPv4-mapped loopback address.
    EXPECT_EQ(sensor->getLocalEndpoint(0).first, "::ffff:127.0.0.1");
    EXPECT_EQ(sensor->getLocalEndpoint(1).first, "::ffff:127.0.0.1");
    EXPECT_EQ(sensor->getLocalEndpoint(-1).first, "127.0.0.1");
    EXPECT_NE(sensor->getLocalPort(-1), 0);
    EXPECT_TRUE(logLines.empty());
    ASSERT_TRUE(receive({heartbeat()}));
    EXPECT_EQ(posts.back().text, L"Connection established.");
}
