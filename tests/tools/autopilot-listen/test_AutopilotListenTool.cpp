// The autopilot listener: each Levil sentence frame as one line with the
// sentence's checksum verdict, what is no Levil sentence named as such, frames
// with a wrong check sequence counted; and the program on a loopback port.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "autopilot-listen/LevilSentenceLine.h"
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "support/LoopbackPorts.h"
#include "support/ToolRun.h"
#include "util/UDPSocket.h"

namespace {

std::vector<uint8_t> levil(const std::string& sentence) { return createLevilGDL90GPRMBMessage(0, sentence); }

std::vector<uint8_t> message(const std::vector<uint8_t>& bytes) {
    return createGDL90Message(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

struct Case {
    const char* what;
    std::vector<uint8_t> frame;
    std::string line;
};

TEST(AutopilotListenTool, EachFrameAsOneLine) {
    std::vector<uint8_t> longLength = {0x4C, 0x45, 0x0B, 0x09, 0, 0, 0, 30, '$', 'A', '*', '0', '0'};
    const std::vector<Case> cases = {
        {"a void sentence", levil("$GPXTE,V,A,0,L,N*57\r\n"), "ok GPXTE $GPXTE,V,A,0,L,N*57"},
        {"a wrong checksum", levil("$GPXTE,V,A,0,L,N*58\r\n"),
         "BAD-CHECKSUM GPXTE $GPXTE,V,A,0,L,N*58 (computed 57)"},
        {"a name above ASCII", levil("$GPRMB,A,M\xC3\x9C*19\r\n"), "ok GPRMB $GPRMB,A,M\\xC3\\x9C*19"},
        {"no checksum", levil("$GPXTE,V,A\r\n"), "BAD-SENTENCE $GPXTE,V,A"},
        {"no sentence", levil(""), "BAD-SENTENCE "},
        {"a length byte that lies", message(longLength), "BAD-LENGTH 30 of 5"},
        {"a heartbeat", message({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}), "other 0x00"},
    };
    for (const Case& c : cases) {
        LevilListener listener;
        const std::vector<std::string> lines = listener.feed(c.frame.data(), c.frame.size());
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0], c.line) << c.what;
    }
}

TEST(AutopilotListenTool, FramesSplitAndJoinedAndCorrupted) {
    std::vector<uint8_t> bytes = levil("$GPXTE,V,A,0,L,N*57\r\n");
    std::vector<uint8_t> bad = levil("$GPXTE,V,A,0,L,N*57\r\n");
    bad[12] ^= 0x01; // inside the sentence: the frame's check sequence fails
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    const std::vector<uint8_t> second = levil("$GPXTE,A,A,0.50,R,N*75\r\n");
    bytes.insert(bytes.end(), second.begin(), second.end());
    LevilListener listener;
    std::vector<std::string> lines;
    // Fed in pieces of 5 bytes, as datagrams might cut a stream.
    for (size_t i = 0; i < bytes.size(); i += 5) {
        const auto got = listener.feed(bytes.data() + i, std::min<size_t>(5, bytes.size() - i));
        lines.insert(lines.end(), got.begin(), got.end());
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ok GPXTE $GPXTE,V,A,0,L,N*57");
    EXPECT_EQ(lines[1], "ok GPXTE $GPXTE,A,A,0.50,R,N*75");
    EXPECT_EQ(listener.badFrames(), 1u);
}

TEST(AutopilotListenTool, TheProgramPrintsWhatArrivesOnItsPort) {
    const uint16_t port = freeUdpPort();
    ToolRun tool;
    ASSERT_TRUE(tool.start(QUARVEN_AUTOPILOT_LISTEN, {"--port", std::to_string(port), "--frames", "2", "--seconds", "20"}));
    for (int i = 0; i < 500 && !udpPortTaken(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    IPv4UDPSocket sender;
    sender.setUDPTarget(IPv4Address("127.0.0.1", port));
    const std::vector<uint8_t> frames[] = {levil("$GPXTE,V,A,0,L,N*57\r\n"), levil("$GPXTE,A,A,0.50,R,N*75\r\n")};
    for (const auto& f : frames) ASSERT_TRUE(sender.send(f.data(), static_cast<unsigned>(f.size())));
    EXPECT_EQ(tool.wait(20), 0) << tool.err();
    const std::string out = tool.out();
    EXPECT_NE(out.find("listening on 127.0.0.1 port " + std::to_string(port)), std::string::npos) << out;
    EXPECT_NE(out.find(" ok GPXTE $GPXTE,V,A,0,L,N*57\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" ok GPXTE $GPXTE,A,A,0.50,R,N*75\n"), std::string::npos) << out;
}

TEST(AutopilotListenTool, UsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--port"}, {"--port", "0"}, {"--port", "70000"}, {"--port", "x"}, {"--port", "4000", "--frames", "-1"},
             {"--what"}}) {
        ToolRun tool;
        ASSERT_TRUE(tool.start(QUARVEN_AUTOPILOT_LISTEN, args));
        EXPECT_EQ(tool.wait(10), 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(tool.err().find("usage:"), std::string::npos);
    }
}

} // namespace
