// The UDP forwarder with scripted sensors on a stepped clock, sending to a
// loopback port with broadcast off: the first call, the period gate, what is
// sent and in which order, how packets are packed into datagrams, pause, the
// sequence number and the destination it chooses.
#include "UDPTestSupport.h"

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/links/UDPForwarder.h"

namespace {

class UDPForwarderTest : public UDPLinkTest {
protected:
    // A forwarder to the loopback receiver for the sensor's mapped types, its socket already made.
    std::unique_ptr<UDPForwarder> forwarderFor(const std::map<ISensorData::Type, ISensor*>& mapping) {
        auto f = std::make_unique<UDPForwarder>(environment(), false, false, "127.0.0.1", receiver.port, mapping);
        f->forward(&sensor);
        EXPECT_TRUE(f->hasSocket());
        EXPECT_TRUE(receiver.datagrams().empty());
        return f;
    }
    std::map<ISensorData::Type, ISensor*> mapAll(ISensor* s, std::initializer_list<ISensorData::Type> types) {
        std::map<ISensorData::Type, ISensor*> m;
        for (ISensorData::Type t : types) m[t] = s;
        return m;
    }

    LoopbackReceiver receiver;
    ScriptedSensor sensor;
};

TEST_F(UDPForwarderTest, TheFirstCallOnlyMakesTheSocketAndTheNoticeIsPostedAtOnce) {
    sensor.setForm(ISensorData::GPS, sampleForm(ISensorData::GPS, 1));
    sensor.fresh = {ISensorData::GPS};
    UDPForwarder forwarder(environment(), false, false, "127.0.0.1", receiver.port, mapAll(&sensor, {ISensorData::GPS}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].owner, forwarder.noticeKey());
    EXPECT_EQ(notices[0].text, udpNetworkNotice);
    EXPECT_EQ(notices[0].colour, 1);
    EXPECT_EQ(notices[0].durationMs, 40000);
    EXPECT_FALSE(forwarder.hasSocket());

    forwarder.forward(&sensor);
    EXPECT_TRUE(forwarder.hasSocket());
    EXPECT_TRUE(receiver.datagrams().empty());
    EXPECT_EQ(logLines, (std::vector<std::string>{"Creating server socket...", "finalTargetAddress: 127.0.0.1"}));

    forwarder.forward(&sensor);
    EXPECT_EQ(receiver.datagrams().size(), 1u);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(UDPForwarderTest, EachSensorIsSentAtMostOncePerPeriodByItsOwnTime) {
    ScriptedSensor other;
    for (ScriptedSensor* s : {&sensor, &other}) {
        s->setForm(ISensorData::HEADING, sampleForm(ISensorData::HEADING, 2));
        s->fresh = {ISensorData::HEADING};
    }
    other.setForm(ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 3));
    other.fresh = {ISensorData::ALTITUDE};
    auto f = forwarderFor({{ISensorData::HEADING, &sensor}, {ISensorData::ALTITUDE, &other}});

    struct Step {
        uint32_t atMs;
        ISensor* who;
        size_t datagrams;
    } steps[] = {
        {100000, &sensor, 1},  // 100 s since the start value 0
        {100020, &sensor, 0},  // 20 ms later
        {100020, &other, 1},   // the other sensor keeps its own time
        {100037, &sensor, 0},  // exactly one period
        {100038, &sensor, 1},  // just past it
        {100050, &other, 0},
        {100058, &other, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        nowMs = s.atMs;
        f->forward(s.who);
        EXPECT_EQ(receiver.datagrams().size(), s.datagrams);
    }
    // A sensor that is the default of nothing sends nothing, but its time is still taken.
    ScriptedSensor unmapped;
    unmapped.setForm(ISensorData::GPS, sampleForm(ISensorData::GPS, 1));
    unmapped.fresh = {ISensorData::GPS};
    EXPECT_TRUE(f->getTypes(&unmapped).empty());
    nowMs = 200000;
    f->forward(&unmapped);
    EXPECT_TRUE(receiver.datagrams().empty());
}

TEST_F(UDPForwarderTest, OnlyTheFreshMappedTypesGoInAscendingOrderWithTheirWarnings) {
    for (ISensorData::Type t : {ISensorData::GPS, ISensorData::ATTITUDE, ISensorData::HEADING, ISensorData::POSITION})
        sensor.setForm(t, sampleForm(t, 4));
    // Attitude is fresh, heading not; position is fresh but another sensor's type.
    sensor.fresh = {ISensorData::ATTITUDE, ISensorData::GPS, ISensorData::POSITION};
    sensor.warnings[ISensorData::ATTITUDE] = ISensor::MAYBE_WRONG;
    auto f = forwarderFor(mapAll(&sensor, {ISensorData::HEADING, ISensorData::ATTITUDE, ISensorData::GPS}));
    EXPECT_EQ(f->getTypes(&sensor),
              (std::vector<ISensorData::Type>{ISensorData::GPS, ISensorData::ATTITUDE, ISensorData::HEADING}));

    f->forward(&sensor);
    const std::vector<Bytes> sent = receiver.datagrams();
    ASSERT_EQ(sent.size(), 1u);
    const int sequence = static_cast<int>((nowMs / 37) % 256);
    EXPECT_EQ(packetsOf(sent[0]), (std::vector<ReadPacket>{
                                      {ISensorData::GPS, 0, sequence, sensor.formOf(ISensorData::GPS)},
                                      {ISensorData::ATTITUDE, 1, sequence, sensor.formOf(ISensorData::ATTITUDE)}}));
}

TEST_F(UDPForwarderTest, PacketsAreNeverSplitEveryDatagramIsSmallerThanTheBufferAndTheBufferGrows) {
    struct Case {
        const char* name;
        std::vector<size_t> payloads;      // one record per type, from type 0 up
        std::vector<size_t> datagramSizes; // what arrives
        int bufferAfter;
    } cases[] = {
        {"two fill a datagram, the third goes alone", {385, 385, 285}, {800, 300}, 1024},
        {"exactly the buffer size is too much", {497, 497}, {512, 512}, 1024},
        {"one byte less fits", {496, 497}, {1023}, 1024},
        {"a large record widens the buffer by one step", {1085}, {1100}, 2048},
        {"a small one first goes out alone", {10, 1085}, {25, 1100}, 2048},
        {"a very large record widens it far enough", {5000}, {5015}, 5120},
        {"an empty record is a header", {0}, {15}, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSensor s;
        std::map<ISensorData::Type, ISensor*> mapping;
        for (size_t i = 0; i < c.payloads.size(); ++i) {
            const auto type = static_cast<ISensorData::Type>(i);
            s.setBlob(type, c.payloads[i]);
            s.fresh.insert(type);
            mapping[type] = &s;
        }
        UDPForwarder f(environment(), false, false, "127.0.0.1", receiver.port, mapping);
        f.forward(&s);
        nowMs += 1000;
        f.forward(&s);
        const std::vector<Bytes> sent = receiver.datagrams();
        std::vector<size_t> sizes;
        std::vector<int> types;
        for (const Bytes& d : sent) {
            sizes.push_back(d.size());
            EXPECT_LT(d.size(), static_cast<size_t>(f.getBufferSize()));
            for (const ReadPacket& p : packetsOf(d)) {
                types.push_back(p.type);
                EXPECT_EQ(p.payload, s.formOf(static_cast<ISensorData::Type>(p.type)));
            }
        }
        EXPECT_EQ(sizes, c.datagramSizes);
        EXPECT_EQ(types.size(), c.payloads.size());
        EXPECT_EQ(f.getBufferSize(), c.bufferAfter);
        // It only grows: small records afterwards keep the size.
        s.setBlob(ISensorData::GPS, 10);
        s.fresh = {ISensorData::GPS};
        nowMs += 1000;
        f.forward(&s);
        EXPECT_EQ(receiver.datagrams().size(), 1u);
        EXPECT_EQ(f.getBufferSize(), c.bufferAfter);
    }
}

TEST_F(UDPForwarderTest, PausedItSendsNothingAndResumesWithTheNextCall) {
    sensor.setForm(ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 5));
    sensor.fresh = {ISensorData::ALTITUDE};
    auto f = forwarderFor(mapAll(&sensor, {ISensorData::ALTITUDE}));
    f->setPause(true);
    f->forward(&sensor);
    EXPECT_TRUE(receiver.datagrams().empty());
    f->setPause(false);
    f->forward(&sensor);
    EXPECT_EQ(receiver.datagrams().size(), 1u);
}

TEST_F(UDPForwarderTest, TheSequenceNumberIsTheClockInPeriodsAndAPeriodMustBePositive) {
    sensor.setForm(ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 5));
    sensor.fresh = {ISensorData::ALTITUDE};
    auto f = forwarderFor(mapAll(&sensor, {ISensorData::ALTITUDE}));
    struct Step {
        int period;    // set before the call; the forwarder keeps its old one for 0 and less
        int kept;      // the period afterwards
        uint32_t atMs;
        int sequence;
    } steps[] = {
        {37, 37, 100000, 2702 % 256},   // 100000 / 37 = 2702
        {37, 37, 109472, 2958 % 256},   // 256 periods later: the same number again
        {0, 37, 109472 + 38, 2959 % 256},
        {-5, 37, 109472 + 76, 2960 % 256},
        {100, 100, 200000, 2000 % 256},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        f->setForwardPeriod(s.period);
        EXPECT_EQ(f->getForwardPeriod(), s.kept);
        nowMs = s.atMs;
        f->forward(&sensor);
        const std::vector<Bytes> sent = receiver.datagrams();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(packetsOf(sent[0]).size(), 1u);
        EXPECT_EQ(packetsOf(sent[0])[0].sequence, s.sequence);
    }
}

// Only the first call is made: nothing is ever sent to these destinations.
TEST(UDPForwarderDestination, BroadcastOnIPv4IsTheWifiAddressOnIPv6AllNodesElseTheTarget) {
    struct Case {
        bool ipv6, broadcast;
        const char* target;
        const char* destination;
        bool invalidText;  // the address class reports it on the console
    } cases[] = {
        {false, true, "127.0.0.1", "10.1.2.255", false},
        {true, true, "::1", "FF02::1", false},
        {false, false, "127.0.0.1", "127.0.0.1", false},
        {true, false, "::1", "::1", false},
        {true, false, "255.255.255.255", "255.255.255.255", true},
        {false, false, "no address", "no address", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        std::vector<std::string> lines;
        LinkEnvironment env = LinkEnvironment::standalone();
        env.log = [&](const std::string& line) { lines.push_back(line); };
        env.wifiBroadcastAddress = [] { return std::string("10.1.2.255"); };
        UDPForwarder f(env, c.ipv6, c.broadcast, c.target, 1991, {});
        testing::internal::CaptureStdout();
        ScriptedSensor s;
        f.forward(&s);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(f.getDestination(), c.destination);
        EXPECT_EQ(f.getDestinationPort(), 1991);
        EXPECT_EQ(lines.back(), std::string("finalTargetAddress: ") + c.destination);
        EXPECT_EQ(console.find("Invalid IP address") != std::string::npos, c.invalidText) << console;
        EXPECT_TRUE(f.hasSocket());
    }
}

} // namespace
