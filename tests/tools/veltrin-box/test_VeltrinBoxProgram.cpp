// quarven-veltrin-box: the frames it hears, in words, and the program on the
// loopback net printing what a fusion client sends it; it refuses addresses
// off the loopback net and arguments it does not know.
#include "support/BoxLinkFakes.h"
#include "support/LoopbackPorts.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "fusion/SensorFusionClient.h"
#include "util/PackedWriter.h"
#include "veltrin-box/CommandFrameText.h"

namespace {

BoxFrame frameOf(std::initializer_list<unsigned char> head, const std::function<void(PackedWriter&)>& rest = {}) {
    std::string payload(head.begin(), head.end());
    PackedWriter out(payload);
    if (rest) rest(out);
    return makeSFFrame(std::vector<unsigned char>(payload.begin(), payload.end()));
}

TEST(VeltrinBoxProgram, TheFramesItHearsInWords) {
    using Link = FakeVeltrinBox::Link;
    const struct {
        Link link;
        BoxFrame frame;
        const char* text;
    } cases[] = {
        {Link::FUSION, frameOf({2}), "fusion: register"},
        {Link::RADIO, frameOf({3}), "radio: unregister"},
        {Link::FUSION, frameOf({4}), "fusion: keep-alive"},
        {Link::FUSION, frameOf({1}, [](PackedWriter& w) { w.f64(120.0); }), "fusion: fallback speed 120.0 kt"},
        {Link::FUSION, frameOf({0, 1, 2}, [](PackedWriter& w) { w.f64(1.5), w.f64(-2); }),
         "fusion: calibration event 1 with 2 values 1.5 -2"},
        {Link::FUSION, frameOf({5}, [](PackedWriter& w) { w.u32(9600), w.u8(1); }),
         "fusion: autopilot serial settings: 9600 baud, direct 1"},
        {Link::FUSION, frameOf({6}, [](PackedWriter& w) { w.string("$GPRMB\r\n"); }), "fusion: pass on 8 bytes"},
        {Link::FUSION, frameOf({7, 0, 0, 0, 0}), "fusion: shutdown request"},
        {Link::RADIO, frameOf({0, 1, 2}, [](PackedWriter& w) { w.u64(110300000); }),
         "radio: receiver choice: radio 1, capability 2, 110300000 Hz"},
        {Link::RADIO, frameOf({9}), "radio: unknown command kind 9 (10 bytes)"},
        {Link::FUSION, frameOf({0x42}), "fusion: unknown command kind 66 (10 bytes)"},
        {Link::FUSION, BoxFrame{'P', 'R', 'E', 'A', 0, 'P', 'O', 'S', 'T'}, "fusion: frame of 9 bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(describeCommand(c.link, c.frame), c.text);
}

TEST(VeltrinBoxProgram, PrintsWhatTheClientSends) {
    TempDir dir;
    const uint16_t command = freeTcpPort(), radio = freeTcpPort(), data = freeUdpPort();
    ProgramRun run = start(QUARVEN_PROGRAM,
                           {"--command-port", std::to_string(command), "--radio-command-port", std::to_string(radio),
                            "--data-port", std::to_string(data), "--discovery-port", "0"},
                           {}, dir);
    BoxLinkEnvironment env = BoxLinkEnvironment::standalone();
    env.bindAddress = "127.0.0.1";
    std::string out;
    {
        SensorFusionClient client(env, "127.0.0.1", command, data, 65536, 2.0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!client.isConnected() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(client.isConnected()) << TempDir::read(run.errFile);
        client.setFallbackSpeed(120.0);
        // Until a keep-alive has come, about a second after the connection.
        while (TempDir::read(run.outFile).find("keep-alive") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(run.pid, SIGTERM);
    EXPECT_EQ(waitFor(run, 20), 0);
    out = TempDir::read(run.outFile);
    EXPECT_NE(out.find("Veltrin box at 127.0.0.1: commands on TCP " + std::to_string(command)), std::string::npos)
        << out;
    for (const char* line : {"fusion: register\n", "fusion: fallback speed 120.0 kt\n", "fusion: keep-alive\n",
                             "fusion: unregister\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_LT(out.find("fusion: register"), out.find("fusion: keep-alive")) << "the registration comes first";
}

TEST(VeltrinBoxProgram, RefusesAddressesOffTheLoopbackAndUnknownArguments) {
    TempDir dir;
    std::string out, err;
    EXPECT_EQ(runToEnd(QUARVEN_PROGRAM, {"--client-address", "192.168.3.2", "--command-port", "0"}, {}, dir, &out,
                       &err, 20),
              2) << "port 0 is no port";
    EXPECT_EQ(runToEnd(QUARVEN_PROGRAM, {"--client-address", "192.168.3.2"}, {}, dir, &out, &err, 20), 1);
    EXPECT_NE(err.find("not a loopback address: 192.168.3.2"), std::string::npos) << err;
    EXPECT_EQ(runToEnd(QUARVEN_PROGRAM, {"--box-address", "10.0.0.1"}, {}, dir, &out, &err, 20), 1);
    EXPECT_NE(err.find("not a loopback address: 10.0.0.1"), std::string::npos) << err;
    EXPECT_EQ(runToEnd(QUARVEN_PROGRAM, {"--no-such-thing"}, {}, dir, &out, &err, 20), 2);
    EXPECT_NE(err.find("Usage:"), std::string::npos);
}

}  // namespace
