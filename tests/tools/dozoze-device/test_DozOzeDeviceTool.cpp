// The Dozoze stand-in: its sentences as the cockpit's link reads them (the
// flight state's angles, heading, altitude, speeds and fix), and the program
// on a loopback port: it plays to the connection it takes and prints every
// line it receives.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <thread>

#include "dozoze-device/DozOzeDeviceSentences.h"
#include "gdl90-flight/FlightScript.h"
#include "sensors/Heading_Data.h"
#include "sensors/links/DozOzeConnection.h"
#include "sensors/links/DozOzeParser.h"
#include "sensors/wire/NMEA_Parser.h"
#include "support/LoopbackPorts.h"
#include "support/ToolRun.h"

namespace {

constexpr double kDeg = 57.29577950560105;

bool awaitCondition(const std::function<bool()>& test, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (test()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return test();
}

TEST(DozOzeDeviceSentences, TheLinkReadsTheFlightStateBack) {
    const FlightScript script = FlightScript::demo();
    for (double t : {0.0, 17.0, 33.5, 51.0}) {
        const FlightState s = script.stateAt(t);
        SCOPED_TRACE(t);
        DozOzeParser device;
        NMEA_Parser parser(NMEA_Parser::TALKER_ANY, 5000, [] { return 0.0; });
        parser.setAdditionalParser(&device);
        int fixes = 0;
        for (char c : dozOzeFix(s, 1766150000, 250) + "\r\n") fixes += parser.doStep(c) ? 1 : 0;
        EXPECT_FALSE(device.newSentence);
        for (char c : dozOzePfbx(s) + "\r\n") parser.doStep(c);
        ASSERT_TRUE(device.newSentence);
        EXPECT_NEAR(-device.roll * kDeg, s.rollDegrees, 0.006) << "the cockpit's sense: left wing down positive";
        EXPECT_NEAR(-device.pitch * kDeg, s.pitchDegrees, 0.006);
        EXPECT_NEAR(device.heading * kDeg, normalizeDegrees360(s.headingDegrees), 0.001);
        EXPECT_NEAR(device.altitude, s.altitudeFeet * 0.3048, 0.16);
        EXPECT_NEAR(device.verticalSpeed, s.verticalSpeedFpm * 0.00508, 0.003);
        EXPECT_EQ(device.qnh, 1013.25);
        EXPECT_NEAR(device.airspeed, s.indicatedAirspeedKnots, 0.05);
        EXPECT_EQ(fixes, 3) << "GGA, GSA and RMC";
        const GPS_Data fix = parser.getGPSData();
        EXPECT_NEAR(fix.latitude, s.latitude, 1e-6);
        EXPECT_NEAR(fix.longitude, s.longitude, 1e-6);
        EXPECT_NEAR(fix.groundTrack, normalizeDegrees360(s.trackDegrees), 0.05);
        EXPECT_NEAR(fix.groundSpeed, s.groundSpeedKnots, 0.05);
        EXPECT_GT(fix.satellites, 3);
        EXPECT_TRUE(fix.positionAvailable && fix.altitudeAvailable && fix.groundTrackAvailable);
    }
}

int connectTo(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    return -1;
}

TEST(DozOzeDeviceTool, PlaysToTheCockpitAndPrintsWhatItSends) {
    const uint16_t port = freeTcpPort();
    ToolRun tool;
    ASSERT_TRUE(tool.start(QUARVEN_DOZOZE_DEVICE, {"--port", std::to_string(port), "--duration", "60"}));
    ASSERT_TRUE(awaitCondition([&] { return tool.out().find("listening on 127.0.0.1 port") != std::string::npos; }, 10))
        << tool.err();
    const int cockpit = connectTo(port);
    ASSERT_GE(cockpit, 0);
    const std::string sent = "$GPRMB,A,0.50,R,---,LOWI,4715.6000,N,01120.6400,E,005.0,086.0,100.0,V*00\n$ALT,3000,-12\n";
    ASSERT_EQ(send(cockpit, sent.data(), sent.size(), MSG_NOSIGNAL), ssize_t(sent.size()));
    // A second of the flight, read as the link reads it.
    DozOzeLinkSettings link;
    double now = 0.0;
    link.secs = [&] { return now; };
    link.milliSecs = [&] { return uint32_t(now * 1000); };
    DozOzeConnectState state(link);
    DozOzeConnection reader(&state);
    // Read for a second and a half, and on until a fix has come in a chunk
    // of its own, as a device that sends it apart from the attitude does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const auto latest = until + std::chrono::seconds(10);
    bool fixApart = false;
    while (std::chrono::steady_clock::now() < (fixApart ? until : latest)) {
        pollfd p{cockpit, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) continue;
        unsigned char chunk[4096];
        const ssize_t n = recv(cockpit, chunk, sizeof chunk, 0);
        ASSERT_GT(n, 0);
        const std::string text(reinterpret_cast<const char*>(chunk), size_t(n));
        fixApart = fixApart || (text.rfind("$GPGGA", 0) == 0 && text.find("PFBX") == std::string::npos);
        now += 0.05;
        reader.feed(chunk, size_t(n), now);
    }
    EXPECT_TRUE(fixApart) << "the fix goes out in a write of its own";
    EXPECT_TRUE(reader.working().updated[ISensorData::HEADING]);
    EXPECT_TRUE(reader.working().updated[ISensorData::GPS]);
    // The demo flight starts east-bound.
    EXPECT_NEAR(static_cast<const Heading_Data&>(*reader.working().records[ISensorData::HEADING]).value, 90.0, 5.0);
    close(cockpit);
    EXPECT_TRUE(awaitCondition([&] { return tool.out().find("cockpit disconnected") != std::string::npos; }, 10));
    tool.stop(5);
    const std::string out = tool.out();
    EXPECT_NE(out.find("cockpit connected\n"), std::string::npos) << out;
    const size_t route = out.find("received: $GPRMB,A,0.50,R,---,LOWI,");
    EXPECT_NE(route, std::string::npos) << out;
    EXPECT_NE(out.find("received: $ALT,3000,-12\n", route), std::string::npos) << out;
}

TEST(DozOzeDeviceTool, ATakenPortIsAnError) {
    const uint16_t port = freeTcpPort();
    ToolRun first, second;
    ASSERT_TRUE(first.start(QUARVEN_DOZOZE_DEVICE, {"--port", std::to_string(port), "--duration", "20"}));
    ASSERT_TRUE(awaitCondition([&] { return first.out().find("listening") != std::string::npos; }, 10));
    ASSERT_TRUE(second.start(QUARVEN_DOZOZE_DEVICE, {"--port", std::to_string(port), "--duration", "5"}));
    EXPECT_EQ(second.wait(10), 1);
    EXPECT_NE(second.err().find("cannot listen"), std::string::npos) << second.err();
    first.stop(5);
}

} // namespace
