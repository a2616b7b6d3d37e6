// Opening the receiving sockets: on the address the environment gives, and
// a failure said plainly to the pilot and once in the log.
#include "GDL90SensorTestSupport.h"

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

} // namespace

TEST_F(GDL90SensorTest, PortInUseIsSaidInTheConnectionMessageAndLoggedOnce) {
    HeldPort held;
    ASSERT_NE(held.port, 0);
    GDL90Sensor::Source source;
    source.port = held.port;
    sensor.reset(new GDL90Sensor(nullptr, source, &factory, &manager, GDL90Sensor::GENERIC, environment()));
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
    sensor.reset(new GDL90Sensor(nullptr, source, &factory, &manager, GDL90Sensor::GENERIC, env));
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
