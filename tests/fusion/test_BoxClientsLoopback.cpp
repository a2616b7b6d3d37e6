// Both box clients against the fake Veltrin box on the loopback net, over
// real sockets and the real command connection thread: discovery, the
// registration and keep-alive, sends while the connection is down, the
// waits of unregistering and of the shutdown request, a data port that is
// taken, a stray sender, damaged frames, and the radios.
#include "BoxClientTestSupport.h"
#include "support/LoopbackPorts.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "sensors/Acceleration_Data.h"
#include "veltrin-box/FakeVeltrinBox.h"

namespace {

using Clock = std::chrono::steady_clock;

// Client and box agree on free ports; nothing is announced unless asked.
struct Ports {
    uint16_t fusionData = freeUdpPort();
    uint16_t radioData = freeUdpPort();
    uint16_t discovery = freeUdpPort();

    FakeBoxOptions box(bool announce = false) const {
        FakeBoxOptions o;
        o.fusionDataPort = fusionData;
        o.radioDataPort = radioData;
        o.discoveryPort = announce ? discovery : 0;
        o.announceSeconds = 0.1;
        return o;
    }
};

// The real sockets and connection, kept on the loopback; messages and log recorded.
BoxLinkEnvironment loopbackEnvironment(FakeBoxWorld& world) {
    BoxLinkEnvironment env = BoxLinkEnvironment::standalone();
    const BoxLinkEnvironment fakes = world.environment();
    env.message = fakes.message;
    env.log = fakes.log;
    env.countdownFrame = fakes.countdownFrame;
    env.bindAddress = "127.0.0.1";
    return env;
}

std::unique_ptr<SensorFusionClient> fusionClient(BoxLinkEnvironment env, const Ports& ports, uint16_t commandPort,
                                                 int discoveryPort = 65536, double discoverySeconds = 2.0) {
    return std::make_unique<SensorFusionClient>(std::move(env), "127.0.0.1", commandPort, ports.fusionData,
                                                discoveryPort, discoverySeconds);
}

template <class Test>
bool within(double seconds, Test test) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!test()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Polls the client until a record arrives.
bool recordsArrive(SensorFusionClient& client, double seconds) {
    std::string message;
    int ms = 0;
    bool warning = false;
    return within(seconds, [&] { return client.Update(message, ms, warning); });
}

bool hasKind(const std::vector<FakeVeltrinBox::Received>& frames, FakeVeltrinBox::Link link, int kind,
             size_t times = 1) {
    size_t n = 0;
    for (const auto& f : frames) n += f.link == link && f.kind() == kind;
    return n >= times;
}

TEST(BoxClientsLoopback, DiscoveryFindsTheBoxByItsAnnouncement) {
    const Ports ports;
    FakeBoxOptions options = ports.box(true);
    options.boxAddress = "127.0.0.2";
    FakeVeltrinBox box(options);
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort(), ports.discovery);
    EXPECT_EQ(client->getIPAddress(), "127.0.0.2");
    ASSERT_EQ(world.messages->size(), 1u);
    EXPECT_EQ(world.messages->back().text,
              "Hint: Enter 127.0.0.2 in your browsers address line for Veltrin configuration.");
    EXPECT_EQ(world.messages->back().owner, client->secondMessageKey());
    EXPECT_EQ(world.messages->back().colour, 1);
    EXPECT_EQ(world.messages->back().durationMs, 120000);
    ASSERT_FALSE(world.log->empty());
    EXPECT_EQ(world.log->back(), "SensorFusionClient: the Veltrin announced itself at 127.0.0.2.\n");
    // The command connection goes to the box found, and its data, sent from there, is taken.
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 2); }, 10));
    EXPECT_TRUE(recordsArrive(*client, 10));
    EXPECT_EQ(client->getDroppedDatagrams(), 0u);
}

TEST(BoxClientsLoopback, WithoutAnAnnouncementTheGivenAddressIsUsedAfterTheDiscoveryTime) {
    const Ports ports;
    FakeBoxWorld world;
    BoxLinkEnvironment env = loopbackEnvironment(world);
    const BoxLinkEnvironment stepped = world.environment();
    env.secs = stepped.secs;
    env.sleepMs = stepped.sleepMs;
    // A datagram that is no announcement changes nothing.
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(ports.discovery);
    std::thread noise([&] {
        for (int i = 0; i < 20; ++i) {
            sendto(sender, "Quarven-Veltri", 14, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const double start = world.clock->now;
    auto client = fusionClient(env, ports, freeTcpPort(), ports.discovery, 2.0);
    noise.join();
    close(sender);
    EXPECT_EQ(client->getIPAddress(), "127.0.0.1");
    EXPECT_GE(world.clock->now - start, 2.0);
    EXPECT_LT(world.clock->now - start, 2.02);
    EXPECT_EQ(world.clock->sleeps, std::vector<uint32_t>(200, 10u)) << "one poll each 10 ms of the clock";
    EXPECT_TRUE(world.messages->empty()) << "no hint";
}

TEST(BoxClientsLoopback, RegisterFirstAKeepAliveEachSecondAndRegisteringAgainAfterAReconnect) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort());
    ASSERT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 4, 3); }, 15));
    const std::vector<unsigned char> kinds = box.kinds(FakeVeltrinBox::FUSION);
    EXPECT_EQ(kinds.front(), 2) << "the register frame comes first";
    std::vector<double> times;
    for (const auto& f : box.received())
        if (f.kind() == 4) times.push_back(f.seconds);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.95) << "about one per second";
    EXPECT_TRUE(client->isConnected());

    // The box drops the connection: the client connects again and registers again.
    box.dropCommandConnections();
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 2, 2); }, 15));
    EXPECT_TRUE(recordsArrive(*client, 10));
}

// The real command connection, with a main thread that stalls inside
// connect until the link's thread has connected: whatever the channel sets
// up after connecting comes too late for that first connection.
class StallingCommandLink : public IBoxCommandLink {
public:
    StallingCommandLink() : real(BoxLinkEnvironment::standalone().makeCommandLink()) {}
    void connect(const std::string& host, int port) override {
        real->connect(host, port);
        stalledUntilUp = within(10, [&] { return real->isConnected(); });
    }
    void setKeepAlive(const std::vector<unsigned char>& frame, float interval) override {
        real->setKeepAlive(frame, interval);
    }
    void addCallback(ISimpleTCPCallback* callback) override { real->addCallback(callback); }
    bool send(const std::vector<unsigned char>& frame, bool force, float wait) override {
        return real->send(frame, force, wait);
    }
    bool isConnected() override { return real->isConnected(); }
    void discardReceived() override { real->discardReceived(); }

    bool stalledUntilUp = false;

private:
    std::unique_ptr<IBoxCommandLink> real;
};

TEST(BoxClientsLoopback, TheFirstConnectionRegistersThoughTheMainThreadStalls) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    auto link = std::make_unique<StallingCommandLink>();
    StallingCommandLink* stalling = link.get();
    BoxCommandChannel channel(std::move(link), "127.0.0.1", box.fusionCommandPort());
    ASSERT_TRUE(stalling->stalledUntilUp) << "the link came up while the main thread stalled";
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 4); }, 10));
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 2); }, 5))
        << "no register frame went out on the first connection";
    EXPECT_TRUE(channel.isConnected());
}

TEST(BoxClientsLoopback, TheBoxFeedsEveryGaugeIncludingTheAccelerationAndTheTurnRate) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort());
    // The g-meter, the slip strip and the turn coordinator read these two:
    // each must arrive, and its stamp must move on, or the gauge shows NO DATA.
    uint32_t firstStamp = 0;
    std::string message;
    int ms = 0;
    bool warning = false;
    auto accelerationStamp = [&]() -> long {
        client->Update(message, ms, warning);
        auto* a = dynamic_cast<Acceleration_Data*>(client->getData(ISensorData::ACCELERATION));
        return client->isDataTypeSupported(ISensorData::ACCELERATION) && a && a->timeStamp != 0 ? long(a->timeStamp) : -1;
    };
    ASSERT_TRUE(within(15, [&] { return accelerationStamp() >= 0; })) << "no acceleration record";
    firstStamp = static_cast<uint32_t>(accelerationStamp());
    EXPECT_TRUE(within(10, [&] { return accelerationStamp() > long(firstStamp); })) << "the stamp moves on";
    auto* a = dynamic_cast<Acceleration_Data*>(client->getData(ISensorData::ACCELERATION));
    ASSERT_NE(a, nullptr);
    EXPECT_LT(a->y, -9.0) << "about one g or more down";
    EXPECT_TRUE(client->isDataTypeSupported(ISensorData::TURN_RATE));
}

TEST(BoxClientsLoopback, WhileDownNormalSendsAreDroppedAndForcedOnesGoOutAfterConnecting) {
    const Ports ports;
    FakeBoxWorld world;
    FakeBoxOptions options = ports.box();
    options.fusionCommandPort = freeTcpPort();
    auto client = fusionClient(loopbackEnvironment(world), ports, options.fusionCommandPort);
    client->setFallbackSpeed(77.0);
    double angles[3] = {1, 2, 3};
    client->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, angles, 3);
    EXPECT_EQ(client->doGenericOp(0, AutopilotBoxSettings{4800, 1}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    FakeVeltrinBox box(options);
    ASSERT_TRUE(box.waitFor(
        [](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 2) && hasKind(f, FakeVeltrinBox::FUSION, 4); },
        15));
    const std::vector<FakeVeltrinBox::Received> frames = box.received();
    EXPECT_FALSE(hasKind(frames, FakeVeltrinBox::FUSION, 1)) << "the fallback speed was dropped";
    EXPECT_FALSE(hasKind(frames, FakeVeltrinBox::FUSION, 0)) << "the calibration event was dropped";
    ASSERT_TRUE(hasKind(frames, FakeVeltrinBox::FUSION, 5));
    for (const auto& f : frames) {
        if (f.kind() == 5) {
            EXPECT_EQ(f.frame, Payload(5).u32(4800).u8(1).frame());
        }
    }

    // Connected, a normal send goes out.
    client->setFallbackSpeed(66.0);
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 1); }, 10));
}

TEST(BoxClientsLoopback, TheUnregisterFrameLeavesBeforeTheClientIsGone) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort());
    ASSERT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 2); }, 10));
    ASSERT_TRUE(within(10, [&] { return client->isConnected(); }));
    client.reset();
    // The destructor waited for the frame to leave; the connection closes behind it.
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 3); }, 5));
    EXPECT_EQ(box.kinds(FakeVeltrinBox::FUSION).back(), 3);
    EXPECT_TRUE(within(5, [&] { return !box.isConnected(FakeVeltrinBox::FUSION); }));
}

TEST(BoxClientsLoopback, TheShutdownRequestIsWaitedForWhileConnected) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort());
    ASSERT_TRUE(within(10, [&] { return client->isConnected(); }));
    EXPECT_EQ(client->doGenericOp(2, {}), 0);
    // Once the call returns the frame has left: the box has it moments later.
    EXPECT_TRUE(box.waitFor([](const auto& f) { return hasKind(f, FakeVeltrinBox::FUSION, 7); }, 2));
    for (const auto& f : box.received()) {
        if (f.kind() == 7) {
            EXPECT_EQ(f.frame, Payload(7).u32(0).frame());
        }
    }
}

TEST(BoxClientsLoopback, ADataPortThatIsTakenIsBoundThreeSecondsLater) {
    const Ports ports;
    // Another program holds the port, without sharing it.
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(ports.fusionData);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    BoxLinkEnvironment env = loopbackEnvironment(world);
    env.secs = world.environment().secs;
    auto client = fusionClient(env, ports, box.fusionCommandPort());
    std::string message;
    int ms = 0;
    bool warning = false;
    EXPECT_FALSE(client->Update(message, ms, warning));
    ASSERT_FALSE(world.log->empty());
    EXPECT_EQ(world.log->back(), "SensorFusionClient: Bind UDP Socket failed.\n");
    close(holder);
    world.clock->now += 2.9;
    client->Update(message, ms, warning);
    EXPECT_EQ(world.log->size(), 1u) << "no new attempt before 3 s";
    world.clock->now += 0.2;
    EXPECT_FALSE(client->Update(message, ms, warning));
    EXPECT_EQ(world.log->size(), 1u) << "bound";
    EXPECT_TRUE(within(10, [&] { return client->Update(message, ms, warning); }));
}

TEST(BoxClientsLoopback, AStraySenderIsDroppedAndNamedOnce) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    box.setStraySender("127.0.0.2");
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort());
    EXPECT_TRUE(recordsArrive(*client, 10));
    EXPECT_TRUE(within(5, [&] {
        recordsArrive(*client, 0.1);
        return client->getDroppedDatagrams() >= 3;
    }));
    size_t named = 0;
    for (const std::string& line : *world.log)
        named += line == "SensorFusionClient: datagrams from 127.0.0.2 dropped: the box is 127.0.0.1.\n";
    EXPECT_EQ(named, 1u);
}

// The aircraft moves, so its position record changes with every frame that is taken.
TEST(BoxClientsLoopback, ShortAndDamagedFramesChangeNoRecord) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    auto client = fusionClient(loopbackEnvironment(world), ports, box.fusionCommandPort());
    ASSERT_TRUE(recordsArrive(*client, 10));
    const std::vector<ISensorData::Type> types = client->getSupportedDataTypes();
    ISensorData* position = client->getData(ISensorData::POSITION);
    ASSERT_NE(position, nullptr);
    for (auto fault : {&FakeVeltrinBox::setShortRecords, &FakeVeltrinBox::setDamagedFrames}) {
        const uint64_t faulty = box.faultyFusionDatagrams();
        (box.*fault)(true);
        // Once a faulty datagram has gone, every good one lies ahead of it in the socket: one poll takes them
        // all, however long the box's thread or this one waited for a processor.
        ASSERT_TRUE(within(10, [&] { return box.faultyFusionDatagrams() > faulty; }));
        recordsArrive(*client, 0.1);  // what was on its way
        const Bytes before = formOf(*position);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        recordsArrive(*client, 1.0);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(formOf(*position), before);
        (box.*fault)(false);
        EXPECT_TRUE(within(10, [&] {
            recordsArrive(*client, 0.1);
            return formOf(*position) != before;
        }));
    }
    EXPECT_EQ(client->getSupportedDataTypes(), types);
    // The flight and the engine run, with what follows from the engine buffer.
    for (ISensorData::Type t : {ISensorData::GPS, ISensorData::ATTITUDE, ISensorData::POSITION, ISensorData::ENGINE,
                                ISensorData::AIR_SPEED, ISensorData::PRESSURE_OUTSIDE,
                                ISensorData::TEMPERATURE_OUTSIDE})
        EXPECT_TRUE(client->isDataTypeSupported(t)) << t;
}

TEST(BoxClientsLoopback, TheRadioClientListsTheReceiversAndTakesTheirRecords) {
    const Ports ports;
    FakeVeltrinBox box(ports.box());
    FakeBoxWorld world;
    RadioClient radios(loopbackEnvironment(world), "127.0.0.1", box.radioCommandPort(), ports.radioData);
    const auto update = [&] {
        radios.Update();
        return true;
    };
    ASSERT_TRUE(within(10, [&] {
        update();
        return radios.getRadioCount() == 2 && radios.getUsedFrequency(1) == 110300000u &&
               radios.getReceiverData(0, 0) && radios.getReceiverData(1, 0);
    }));
    EXPECT_EQ(radios.getReceiverData(0, 0)->getType(), ISensorData::TRAFFIC);
    EXPECT_EQ(radios.getReceiverData(1, 0)->getType(), ISensorData::LOCALIZER);
    EXPECT_EQ(radios.getUsedFrequency(1), 110300000u);
    EXPECT_TRUE(world.messages->empty());

    box.setWeakSignal(true);
    EXPECT_TRUE(within(10, [&] {
        update();
        return !world.messages->empty();
    }));
    EXPECT_EQ(world.messages->back().text, "Bad LOC signal!");

    // A choice reaches the box, and its next table says so.
    testing::internal::CaptureStdout();
    radios.setUsedReceiverCapability(1, IRadioManager::GLIDESLOPE, 332600000ul);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(within(10, [&] {
        update();
        return radios.getUsedCapability(1) == IRadioManager::GLIDESLOPE;
    }));
    EXPECT_EQ(radios.getUsedFrequency(1), 332600000u);
    EXPECT_TRUE(within(10, [&] {
        update();
        return radios.getReceiverData(1, 0) && radios.getReceiverData(1, 0)->getType() == ISensorData::GLIDESLOPE;
    }));

    // The box falls silent: the records go after 2 s, the radios stay while the connection stands.
    box.setSilent(true);
    EXPECT_TRUE(within(10, [&] {
        update();
        return !radios.getReceiverData(0, 0) && !radios.getReceiverData(1, 0);
    }));
    EXPECT_EQ(radios.getRadioCount(), 2u);
}

}  // namespace
