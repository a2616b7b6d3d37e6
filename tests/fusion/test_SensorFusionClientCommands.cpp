// The remote fusion client's frames to the box on a recording link: the
// registration after every connection and on the way out, the keep-alive,
// the fallback speed, calibration events with the gyro calibration's
// countdown on a stepped clock, and the generic operations.
#include "BoxClientTestSupport.h"

#include <cmath>
#include <functional>

namespace {

const Bytes keepAlive = {0x50, 0x52, 0x45, 0x41, 0x04, 0x04, 0x50, 0x4F, 0x53, 0x54};

TEST_F(FusionClientTest, RegistersAfterEveryConnectionAndUnregistersOnTheWayOut) {
    {
        std::lock_guard<std::mutex> lock(world.link->mutex);
        EXPECT_EQ(world.link->connects, (std::vector<std::pair<std::string, int>>{{"127.0.0.1", 8639}}));
        EXPECT_EQ(world.link->keepAlive, std::vector<Bytes>{keepAlive});
        EXPECT_TRUE(world.link->sent.empty()) << "nothing before the first connection";
    }
    world.link->connect();
    world.link->disconnect();
    world.link->connect();
    client.reset();
    const std::vector<FakeLinkState::Sent> frames = sent();
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].frame, Payload(i < 2 ? 2 : 3).frame());
        EXPECT_TRUE(frames[i].force);
        EXPECT_FLOAT_EQ(frames[i].wait, i < 2 ? 0.0f : 1.0f) << "only the unregister frame is waited for";
    }
}

TEST_F(FusionClientTest, CommandsAndTheirSendModes) {
    double angles[3] = {1.0, -2.5, 90.0};
    struct Case {
        const char* name;
        std::function<void()> call;
        Bytes frame;
        bool force;
        float wait;
    };
    const std::vector<Case> cases = {
        {"fallback speed", [&] { client->setFallbackSpeed(95.5); }, Payload(1).f64(95.5).frame(), false, 0.0f},
        {"installation angles", [&] { client->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, angles, 3); },
         Payload(0).u8(1).u8(3).f64(1.0).f64(-2.5).f64(90.0).frame(), false, 0.0f},
        {"store", [&] { client->OnCalibrationEvent(ISensorFusion::STORE_INSTALLATION_CALIBRATION, nullptr, 4); },
         Payload(0).u8(3).u8(0).frame(), false, 0.0f},
        {"autopilot line", [&] { EXPECT_EQ(client->doGenericOp(0, AutopilotBoxSettings{19200, 1}), 0); },
         Payload(5).u32(19200).u8(1).frame(), true, 0.0f},
        {"sentences", [&] { EXPECT_EQ(client->doGenericOp(1, std::string("$GPRMB,A*00\r\n")), 0); },
         Payload(6).u32(13).text("$GPRMB,A*00\r\n").frame(), false, 0.0f},
        {"shutdown", [&] { EXPECT_EQ(client->doGenericOp(2, {}), 0); }, Payload(7).u32(0).frame(), false, 5.0f},
    };
    for (bool connected : {false, true}) {
        if (connected) world.link->connect();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (connected ? " (connected)" : " (down)"));
            const size_t before = sent().size();
            c.call();
            const std::vector<FakeLinkState::Sent> after = sent();
            ASSERT_EQ(after.size(), before + 1);
            EXPECT_EQ(after.back().frame, c.frame);
            EXPECT_EQ(after.back().force, c.force);
            EXPECT_FLOAT_EQ(after.back().wait, c.wait);
            EXPECT_EQ(after.back().queued, connected || c.force) << "normal sends are dropped while down";
        }
    }
    EXPECT_DOUBLE_EQ(client->getFallbackSpeed(), 95.5);
    EXPECT_EQ(client->getIPAddress(), "127.0.0.1");
}

TEST_F(FusionClientTest, UnknownOperationsAndArgumentsSendNothing) {
    world.link->connect();
    const size_t before = sent().size();
    EXPECT_EQ(client->doGenericOp(3, {}), -1);
    EXPECT_EQ(client->doGenericOp(99, std::string("x")), -1);
    EXPECT_EQ(client->doGenericOp(0, std::string("9600")), -1);
    EXPECT_EQ(client->doGenericOp(0, {}), -1);
    EXPECT_EQ(client->doGenericOp(1, AutopilotBoxSettings{}), -1);
    EXPECT_EQ(sent().size(), before);
}

TEST_F(FusionClientTest, TheGyroCalibrationCountsDownFifteenSecondsOnceItsFrameWentOut) {
    // While the link is down the frame is dropped: no countdown.
    client->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    EXPECT_TRUE(world.countdown->empty());
    EXPECT_TRUE(world.clock->sleeps.empty());

    world.link->connect();
    const double start = world.clock->now;
    client->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    EXPECT_EQ(sent().back().frame, Payload(0).u8(0).u8(0).frame());
    // A frame every half second for 15 s: 15 minus the rounded elapsed seconds.
    ASSERT_EQ(world.countdown->size(), 30u);
    for (size_t i = 0; i < world.countdown->size(); ++i) {
        const int remaining = 15 - static_cast<int>(std::round(i * 0.5));
        EXPECT_EQ((*world.countdown)[i],
                  L"Gyro rate calibration in progress...\nDo not touch, move or rotate the Veltrin.\n" +
                      std::to_wstring(remaining) + L" seconds remaining...")
            << i;
    }
    EXPECT_EQ(world.clock->sleeps, std::vector<uint32_t>(30, 500u));
    EXPECT_DOUBLE_EQ(world.clock->now - start, 15.0);

    // The other events show nothing.
    double angles[3] = {0, 0, 0};
    client->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, angles, 3);
    EXPECT_EQ(world.countdown->size(), 30u);
}

TEST(FusionClientDiscovery, ABindFailureSkipsTheDiscovery) {
    FakeBoxWorld world;
    world.net->refused = {27815};
    SensorFusionClient client(world.environment(), "127.0.0.1", 8639, kFusionData, 27815, 2.0);
    EXPECT_TRUE(world.clock->sleeps.empty()) << "no waiting for an announcement";
    EXPECT_EQ(client.getIPAddress(), "127.0.0.1");
    ASSERT_FALSE(world.log->empty());
    EXPECT_NE(world.log->back().find("no discovery"), std::string::npos) << world.log->back();
    EXPECT_TRUE(world.messages->empty());
}

}  // namespace
