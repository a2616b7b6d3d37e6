// The Levil device's autopilot output: the GPRMB slot wrapped into a GDL90
// frame, one datagram per build, to a target on loopback; no other flavor and
// no serial line sends anything.
#include "sensors/links/GDL90SensorTestSupport.h"

#include <unistd.h>

#include "sensors/gdl90/GDL90Parser.h"
#include "util/SocketSupport.h"

namespace {

const std::string kSentence = "$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20\r\n";

class GDL90AutopilotTest : public GDL90SensorTest {
protected:
    GDL90AutopilotTest() {
        target.setBindAddress("127.0.0.1");
        EXPECT_TRUE(target.bind(0, false));
        targetPort = localEndpointOf(target.getSocketHandle()).second;
    }

    void makeSensor(GDL90Sensor::Flavor flavor, bool serial = false) {
        GDL90Sensor::Source source;
        source.port = 0;
        source.useSerial = serial;
        source.deviceNode = "/nonexistent/tty";
        GDL90Sensor::Environment env = environment();
        env.levilPort = targetPort;
        sensor.reset(new GDL90Sensor(source, &factory, &manager, flavor, env));
    }

    // Every datagram waiting at the target.
    std::vector<Bytes> received() {
        std::vector<Bytes> datagrams;
        unsigned char buffer[2048];
        for (int tries = 0; tries < 50; ++tries) {
            const int n = target.recv(buffer, sizeof buffer, false);
            if (n > 0) {
                datagrams.emplace_back(buffer, buffer + n);
                tries = 40; // once one came, the rest are already there
            } else {
                usleep(2000);
            }
        }
        return datagrams;
    }

    IPv4UDPSocket target;
    uint16_t targetPort = 0;
};

} // namespace

TEST_F(GDL90AutopilotTest, LevilSendsOneFrameCarryingTheSentencePerBuild) {
    makeSensor(GDL90Sensor::LEVIL);
    EXPECT_EQ(sensor->getAutopilotTarget(), "127.0.0.1:" + std::to_string(targetPort));
    sensor->sentences[ASensorWithAutopilot::GPRMB] = kSentence;
    sensor->handleAutopilotPackages();
    sensor->handleAutopilotPackages();
    const std::vector<Bytes> datagrams = received();
    ASSERT_EQ(datagrams.size(), 2u);
    for (const Bytes& datagram : datagrams) {
        GDL90Parser parser;
        int frames = 0;
        for (size_t i = 0; i < datagram.size(); ++i) {
            if (!parser.parse(datagram[i])) continue;
            ++frames;
            EXPECT_EQ(i + 1, datagram.size()) << "the frame fills the datagram";
            const uint8_t* m = parser.getLastMessage();
            const uint32_t length = parser.getLastFrameSize() - GDL90Parser::FRAME_OVERHEAD;
            ASSERT_EQ(length, 8 + kSentence.size());
            EXPECT_EQ((Bytes(m, m + 4)), (Bytes{0x4C, 0x45, 0x0B, 0x09}));
            EXPECT_EQ(m[7], kSentence.size());
            EXPECT_EQ(std::string(m + 8, m + length), kSentence);
        }
        EXPECT_EQ(frames, 1);
    }
}

TEST_F(GDL90AutopilotTest, LevilOffersOnlyGprmbEverySecondFromTheFirstUpdate) {
    makeSensor(GDL90Sensor::LEVIL);
    sensor->Update();
    for (int slot = 0; slot < ASensorWithAutopilot::SENTENCE_COUNT; ++slot) {
        const bool gprmb = slot == ASensorWithAutopilot::GPRMB;
        EXPECT_EQ(sensor->sentenceSupported[slot], gprmb) << ASensorWithAutopilot::autopilotPackageNames[slot];
        EXPECT_EQ(sensor->sentenceSettings[slot].enabled, gprmb) << slot;
        EXPECT_EQ(sensor->sentenceSettings[slot].sendPeriod, 1.0) << slot;
    }
}

TEST_F(GDL90AutopilotTest, OtherFlavorsAndASerialLevilSendNothing) {
    struct Case {
        const char* name;
        GDL90Sensor::Flavor flavor;
        bool serial;
    };
    const Case cases[] = {
        {"generic", GDL90Sensor::GENERIC, false}, {"Talos", GDL90Sensor::TALOS, false},
        {"PilotAware", GDL90Sensor::PILOTAWARE, false}, {"uAvionix", GDL90Sensor::UAVIONIX, false},
        {"Levil on a serial line", GDL90Sensor::LEVIL, true},
    };
    for (const Case& c : cases) {
        makeSensor(c.flavor, c.serial);
        EXPECT_EQ(sensor->getAutopilotTarget(), "") << c.name;
        sensor->sentences[ASensorWithAutopilot::GPRMB] = kSentence;
        sensor->handleAutopilotPackages();
        sensor->Update();
        if (c.flavor != GDL90Sensor::LEVIL) {
            // The base's set-up stands: every slot offered.
            for (bool offered : sensor->sentenceSupported) EXPECT_TRUE(offered) << c.name;
        }
        EXPECT_TRUE(received().empty()) << c.name;
    }
}

TEST(LinkEnvironment, LevilTargetTakesAnIPv4AddressWithAnOptionalPort) {
    struct Case {
        const char* text;
        bool taken;
        const char* address;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:2001", true, "127.0.0.1", 2001},
        {"127.0.0.1", true, "127.0.0.1", 2000},
        {"10.0.0.7:65535", true, "10.0.0.7", 65535},
        {"", false, "192.168.1.1", 2000},
        {"localhost:2000", false, "192.168.1.1", 2000},
        {"127.0.0.1:", false, "192.168.1.1", 2000},
        {"127.0.0.1:0", false, "192.168.1.1", 2000},
        {"127.0.0.1:65536", false, "192.168.1.1", 2000},
        {"127.0.0.1:20x0", false, "192.168.1.1", 2000},
        {"127.0.0.1:-5", false, "192.168.1.1", 2000},
        {"::1", false, "192.168.1.1", 2000},
    };
    for (const Case& c : cases) {
        LinkEnvironment env;
        EXPECT_EQ(env.setLevilTarget(c.text), c.taken) << c.text;
        EXPECT_EQ(env.levilAddress, c.address) << c.text;
        EXPECT_EQ(env.levilPort, c.port) << c.text;
    }
}
