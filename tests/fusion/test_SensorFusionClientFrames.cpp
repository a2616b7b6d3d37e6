// The remote fusion client's frame handling on built frames, without sockets:
// status frames of each length class, record frames of every type (the
// engine record deriving airspeed, outside temperature and pressure),
// details and message texts inside and beyond their frame, ignored kinds and
// types, short record frames, and the link's state on a stepped clock.
#include "BoxClientTestSupport.h"

#include <cmath>
#include <cstring>

#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Heading_Data.h"

namespace {

// The payload of a status frame with `pairs` (type, level) pairs and `extra` bytes after them.
std::string statusPayload(const std::vector<std::pair<int, int>>& pairs, int extra = 0) {
    Payload p(0);
    p.u8(1).u8(7).u32(0xAABBCCDD).f64(1.5).f64(-2.25).f64(3.0);
    for (const auto& [type, level] : pairs) p.u8(static_cast<uint8_t>(type)).u8(static_cast<uint8_t>(level));
    for (int i = 0; i < extra; ++i) p.u8(0xEE);
    return p.bytes_;
}

Bytes status(const std::vector<std::pair<int, int>>& pairs, int extra = 0) {
    return boxFrame(statusPayload(pairs, extra));
}

Bytes record(int type, const Bytes& form) { return Payload(1).u8(static_cast<uint8_t>(type)).bytes(form).frame(); }

Bytes heading(double degrees) {
    Heading_Data h(degrees, 1234);
    return record(ISensorData::HEADING, formOf(h));
}

double headingOf(SensorFusionClient& client) {
    return static_cast<AOneValueData*>(client.getData(ISensorData::HEADING))->value;
}

// The box's 70-byte engine buffer with 900.0 hPa static, 916.2 hPa total and 5.5 degrees outside.
Bytes engineBuffer() {
    Bytes b(70, 0);
    PackedWriter(b.data(), 4).u16(9000);
    PackedWriter(b.data(), 8).u16(9162);
    PackedWriter(b.data(), 20).i16(55);
    return b;
}

TEST_F(FusionClientTest, StatusFramesOfEachLengthClass) {
    struct Case {
        const char* name;
        Bytes frame;
        bool applied;
        std::vector<int> levels;  // of types 0, 1, 2 afterwards
    };
    // Without pairs the payload is 31 bytes, the frame 40; cut to 26 it is 35 bytes long.
    const std::vector<Case> cases = {
        {"34 bytes", boxFrame(statusPayload({}).substr(0, 25)), false, {1, 1, 1}},
        {"35 bytes", boxFrame(statusPayload({}).substr(0, 26)), true, {1, 1, 1}},
        {"40 bytes", status({}), true, {1, 1, 1}},
        {"41 bytes", status({}, 1), true, {1, 1, 1}},
        {"42 bytes", status({{1, 0}}), true, {1, 0, 1}},
        {"44 bytes", status({{0, 2}, {2, 0}}), true, {2, 1, 0}},
        {"45 bytes", status({{0, 2}, {2, 0}}, 1), true, {2, 1, 0}},
        {"a type above 22, a level above 2", status({{23, 0}, {1, 9}}), true, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.reset();
        world = FakeBoxWorld();
        SetUp();
        deliver({c.frame});
        EXPECT_EQ(client->manualGyroCalibrationDone(), c.applied);
        EXPECT_EQ(client->getCalibrationVersion(), c.applied ? 7 : 0);
        if (c.frame.size() >= 40) {
            EXPECT_EQ(client->getInstallationCalibration(), irr::core::vector3d<double>(1.5, -2.25, 3.0));
        }
        for (int type = 0; type < 3; ++type)
            EXPECT_EQ(client->getWarning(static_cast<ISensorData::Type>(type)), c.levels[type]) << type;
    }
}

TEST_F(FusionClientTest, RecordFramesOfEveryTypeAreStoredInOrderOfArrival) {
    std::vector<ISensorData::Type> expected;
    for (int type = ISensorData::TYPE_COUNT - 1; type >= 0; --type) {
        SCOPED_TRACE(type);
        std::unique_ptr<ISensorData> sent = newRecord(type);
        const Out out = deliver({record(type, formOf(*sent))});
        EXPECT_TRUE(out.records);
        ISensorData* got = client->getData(static_cast<ISensorData::Type>(type));
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->getType(), type);
        EXPECT_EQ(formOf(*got), formOf(*sent));
        EXPECT_TRUE(client->isDataTypeSupported(static_cast<ISensorData::Type>(type)));
        expected.push_back(static_cast<ISensorData::Type>(type));
    }
    // The default engine buffer is empty: nothing is derived from it.
    EXPECT_EQ(client->getSupportedDataTypes(), expected);
    EXPECT_TRUE(client->dataReceived());

    // A record is updated in place.
    ISensorData* attitude = client->getData(ISensorData::ATTITUDE);
    Attitude_Data turned(createYawMatrix(1.0));
    EXPECT_TRUE(deliver({record(ISensorData::ATTITUDE, formOf(turned))}).records);
    EXPECT_EQ(client->getData(ISensorData::ATTITUDE), attitude);
    EXPECT_EQ(formOf(*attitude), formOf(turned));
    EXPECT_EQ(client->getSupportedDataTypes(), expected);
}

TEST_F(FusionClientTest, TheEngineRecordDerivesAirspeedOutsideTemperatureAndPressure) {
    world.clock->now = 250.0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(deliver({record(ISensorData::ENGINE, engineBuffer())}).records);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<ISensorData::Type> types = {ISensorData::ENGINE, ISensorData::AIR_SPEED,
                                                  ISensorData::TEMPERATURE_OUTSIDE, ISensorData::PRESSURE_OUTSIDE};
    EXPECT_EQ(client->getSupportedDataTypes(), types);
    const struct {
        ISensorData::Type type;
        double value;
    } derived[] = {{ISensorData::AIR_SPEED, 99.97}, {ISensorData::TEMPERATURE_OUTSIDE, 5.5},
                   {ISensorData::PRESSURE_OUTSIDE, 900.0}};
    for (const auto& d : derived) {
        auto* r = dynamic_cast<AOneValueData*>(client->getData(d.type));
        ASSERT_NE(r, nullptr) << d.type;
        EXPECT_EQ(r->getType(), d.type);
        EXPECT_NEAR(r->value, d.value, 0.01) << d.type;
        EXPECT_EQ(r->timeStamp, 250000u) << d.type;
    }

    // A buffer of another form is reported and changes nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(deliver({record(ISensorData::ENGINE, Bytes(69, 0))}).records);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad engine data format.\n");
    EXPECT_NEAR(static_cast<AOneValueData*>(client->getData(ISensorData::AIR_SPEED))->value, 99.97, 0.01);
}

TEST_F(FusionClientTest, ShortRecordFramesAreRefusedAndTheRecordKeepsItsValues) {
    Heading_Data h(123.0, 1);
    Bytes form = formOf(h);
    form.pop_back();
    EXPECT_FALSE(deliver({record(ISensorData::HEADING, form)}).records);
    EXPECT_EQ(client->getData(ISensorData::HEADING), nullptr) << "a type seen only in refused forms";
    EXPECT_TRUE(client->getSupportedDataTypes().empty());
    EXPECT_FALSE(client->dataReceived());

    EXPECT_TRUE(deliver({heading(123.0)}).records);
    Heading_Data other(321.0, 2);
    Bytes shortOther = formOf(other);
    shortOther.resize(shortOther.size() - 1);
    EXPECT_FALSE(deliver({record(ISensorData::HEADING, shortOther)}).records);
    EXPECT_DOUBLE_EQ(headingOf(*client), 123.0);
    // A longer form gives the record its own length's worth.
    Bytes longer = formOf(other);
    longer.push_back(0x77);
    EXPECT_TRUE(deliver({record(ISensorData::HEADING, longer)}).records);
    EXPECT_DOUBLE_EQ(headingOf(*client), 321.0);
    // A record frame too short to hold its type.
    EXPECT_FALSE(deliver({Payload(1).frame()}).records);
}

// The box's records are refused like short forms when they hold values no
// aircraft can have: the record keeps its last values.
TEST_F(FusionClientTest, RecordFramesWithValuesNoAircraftCanHaveAreRefused) {
    // The box says its heading is good; a refused record keeps the last value
    // but reads WRONG, whatever the box's level, until the next good one.
    EXPECT_FALSE(deliver({status({{ISensorData::HEADING, ISensor::GOOD}})}).records);
    for (const double bad : {std::nan(""), double(INFINITY), 1e308, 400.0}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(deliver({heading(123.0)}).records);
        EXPECT_EQ(client->getWarning(ISensorData::HEADING), ISensor::GOOD);
        Heading_Data beyond(bad, 2);
        EXPECT_FALSE(deliver({record(ISensorData::HEADING, formOf(beyond))}).records);
        EXPECT_DOUBLE_EQ(headingOf(*client), 123.0);
        EXPECT_EQ(client->getWarning(ISensorData::HEADING), ISensor::WRONG);
        EXPECT_FALSE(deliver({status({{ISensorData::HEADING, ISensor::GOOD}})}).records);
        EXPECT_EQ(client->getWarning(ISensorData::HEADING), ISensor::WRONG) << "the box's level does not clear it";
    }
    EXPECT_TRUE(deliver({heading(124.0)}).records);
    EXPECT_EQ(client->getWarning(ISensorData::HEADING), ISensor::GOOD);
    // A form too short for its record is no value a pilot could read: the type keeps its level.
    EXPECT_FALSE(deliver({record(ISensorData::HEADING, Bytes(3, 0))}).records);
    EXPECT_EQ(client->getWarning(ISensorData::HEADING), ISensor::GOOD);
    // A type whose first record is refused is not listed.
    Attitude_Data tilted(Matrix3x3(std::nan(""), 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_FALSE(deliver({record(ISensorData::ATTITUDE, formOf(tilted))}).records);
    EXPECT_EQ(client->getData(ISensorData::ATTITUDE), nullptr);
}

TEST_F(FusionClientTest, OtherKindsAndTypesAbove22AreIgnored) {
    const std::vector<Bytes> ignored = {
        record(23, formOf(*newRecord(ISensorData::HEADING))),
        record(255, Bytes(12, 1)),
        Payload(4).frame(),
        Payload(5).u32(9600).u8(0).frame(),
        Payload(9).text("anything").frame(),
        Payload(0xFF).frame(),
        boxFrame(std::string(1, '\0')),  // kind 0 with nothing after it
    };
    for (const Bytes& frame : ignored) {
        SCOPED_TRACE(kindOf(frame));
        const Out out = deliver({frame});
        EXPECT_FALSE(out.records);
        EXPECT_EQ(out.message, "");
        EXPECT_EQ(out.displayMs, 0);
        EXPECT_FALSE(out.warning);
    }
    EXPECT_TRUE(client->getSupportedDataTypes().empty());
    EXPECT_EQ(client->getData(static_cast<ISensorData::Type>(23)), nullptr);
    EXPECT_EQ(client->get(static_cast<ISensorData::Type>(23)), nullptr);
    EXPECT_FALSE(client->isDataTypeSupported(static_cast<ISensorData::Type>(31)));
    EXPECT_EQ(client->getWarning(static_cast<ISensorData::Type>(23)), ISensor::WRONG);
    EXPECT_FALSE(client->manualGyroCalibrationDone());
}

TEST_F(FusionClientTest, DetailsAndMessageTextsInsideAndBeyondTheirFrame) {
    // "abc" with its length claimed as given: the frame is 17 bytes, so a text may claim up to 8,
    // the checksum and "POST" included.
    const auto checksum = [](uint32_t claimed) { return std::string(1, char((2 + claimed + 'a' + 'b' + 'c') & 0xFF)); };
    struct Case {
        uint32_t claimed;
        std::string details;  // empty: unchanged
    };
    for (const Case& c : std::vector<Case>{{3, "External Veltrin:\nabc"},
                                           {0, "External Veltrin:\n"},
                                           {8, "External Veltrin:\nabc" + checksum(8) + "POST"},
                                           {9, ""},
                                           {0xFFFFFFFF, ""}}) {
        SCOPED_TRACE(c.claimed);
        const std::string before = client->getSensorDetails();
        deliver({Payload(2).u32(c.claimed).text("abc").frame()});
        EXPECT_EQ(client->getSensorDetails(), c.details.empty() ? before : c.details);
    }

    // "Hi" in a 21-byte message frame: up to 7 fit.
    struct MessageCase {
        uint32_t claimed;
        std::string text;
    };
    for (const MessageCase& c : std::vector<MessageCase>{{2, "Hi"}, {0, ""}, {8, ""}}) {
        SCOPED_TRACE(c.claimed);
        const Out out = deliver({Payload(3).u8(1).i32(4000).u32(c.claimed).text("Hi").frame()});
        EXPECT_EQ(out.message, c.text);
        EXPECT_EQ(out.displayMs, 4000);
        EXPECT_TRUE(out.warning);
    }
    // Up to the frame's end the text is taken as it stands.
    EXPECT_EQ(deliver({Payload(3).u8(0).i32(10).u32(7).text("Hi").frame()}).message.substr(0, 2), "Hi");
    EXPECT_EQ(deliver({Payload(3).u8(0).i32(10).u32(7).text("Hi").frame()}).message.size(), 7u);

    // 13 bytes are too short to be a message; 14 give the flag and the time.
    const Out thirteen = deliver({Payload(3).u8(1).u8(0).u8(0).frame()});
    EXPECT_FALSE(thirteen.warning);
    EXPECT_EQ(thirteen.displayMs, 0);
    const Out fourteen = deliver({Payload(3).u8(1).u8(0x10).u8(0).u8(0).frame()});
    EXPECT_TRUE(fourteen.warning);
    EXPECT_EQ(fourteen.message, "");

    // Two messages in one poll: the second one comes out; the next poll clears the outputs.
    const Out two = deliver({Payload(3).u8(1).i32(100).u32(5).text("first").frame(),
                             Payload(3).u8(0).i32(200).u32(6).text("second").frame()});
    EXPECT_EQ(two.message, "second");
    EXPECT_EQ(two.displayMs, 200);
    EXPECT_FALSE(two.warning);
    const Out after = poll();
    EXPECT_EQ(after.message, "");
    EXPECT_EQ(after.displayMs, 0);
    EXPECT_FALSE(after.warning);
}

// The link counts as up while frames come and as lost after 2 s without
// any; its return resends the fallback speed with a message.
TEST(FusionClientLink, ConnectedAndDisconnectedOnASteppedClock) {
    FakeBoxWorld world;
    world.clock->now = 1.0;
    SensorFusionClient client(world.environment(), "127.0.0.1", 8639, kFusionData, 65536, 2.0);
    std::string message;
    int ms = 0;
    bool warning = false;
    const auto poll = [&](double at) {
        world.clock->now = at;
        return client.Update(message, ms, warning);
    };
    const auto fallbackFrames = [&] {
        int count = 0;
        std::lock_guard<std::mutex> lock(world.link->mutex);
        for (const auto& s : world.link->sent) count += kindOf(s.frame) == SensorFusionClient::FALLBACK_SPEED;
        return count;
    };
    const std::string lost = "\nWarning: External Veltrin disconnected.\n";
    const std::string back =
        "External Veltrin connected.\nHint: Calibrate for the installation error (difference of the aircraft vs "
        "Veltrin orientation).";

    // The socket is bound once the clock is past 3 s, not before.
    EXPECT_FALSE(poll(2.9));
    EXPECT_TRUE(world.net->binds.empty());
    EXPECT_FALSE(poll(3.1));
    EXPECT_EQ(world.net->binds, std::vector<int>{kFusionData});
    EXPECT_TRUE(world.messages->empty());

    // The first poll with a socket and no frames: the link is lost from the start.
    poll(3.2);
    ASSERT_EQ(world.messages->size(), 1u);
    EXPECT_EQ(world.messages->back().text, lost);
    EXPECT_EQ(world.messages->back().owner, client.messageKey());
    EXPECT_EQ(world.messages->back().colour, 3);
    EXPECT_EQ(world.messages->back().durationMs, -1);
    EXPECT_EQ(client.getSensorDetails(), "External Veltrin: DISCONNECTED\n");
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type)
        EXPECT_EQ(client.getWarning(static_cast<ISensorData::Type>(type)), ISensor::WRONG);
    poll(4.0);
    EXPECT_EQ(world.messages->size(), 1u) << "told once";

    // Frames come: connected, and the box hears the fallback speed again.
    client.setFallbackSpeed(88.0);
    const int before = fallbackFrames();
    world.net->deliver(kFusionData, status({{1, 0}}));
    EXPECT_FALSE(poll(5.0));
    ASSERT_EQ(world.messages->size(), 2u);
    EXPECT_EQ(world.messages->back().text, back);
    EXPECT_EQ(world.messages->back().colour, 0);
    EXPECT_EQ(world.messages->back().durationMs, 30000);
    EXPECT_EQ(fallbackFrames(), before + 1);
    EXPECT_EQ(client.getWarning(ISensorData::ATTITUDE), ISensor::GOOD);

    // 2 s of silence are still connected; a little more is not.
    poll(7.0);
    EXPECT_EQ(world.messages->size(), 2u);
    poll(7.01);
    ASSERT_EQ(world.messages->size(), 3u);
    EXPECT_EQ(world.messages->back().text, lost);
    EXPECT_EQ(client.getWarning(ISensorData::ATTITUDE), ISensor::WRONG);

    // The return: the message once more and the speed resent, with the speed last set.
    world.net->deliver(kFusionData, heading(10.0));
    EXPECT_TRUE(poll(9.0));
    EXPECT_EQ(world.messages->back().text, back);
    EXPECT_EQ(fallbackFrames(), before + 2);
    std::lock_guard<std::mutex> lock(world.link->mutex);
    EXPECT_EQ(world.link->sent.back().frame, Payload(1).f64(88.0).frame());
    EXPECT_FALSE(world.link->sent.back().force);
}

TEST_F(FusionClientTest, DatagramsFromOtherSendersThanTheBoxAreDropped) {
    EXPECT_FALSE(deliver({heading(5.0)}, "127.0.0.2").records);
    EXPECT_FALSE(deliver({heading(6.0)}, "127.0.0.2").records);
    EXPECT_FALSE(deliver({heading(7.0)}, "10.0.0.9").records);
    EXPECT_EQ(client->getData(ISensorData::HEADING), nullptr);
    EXPECT_EQ(client->getDroppedDatagrams(), 3u);
    // One line per new sender.
    std::vector<std::string> lines;
    for (const std::string& line : *world.log)
        if (line.find("dropped") != std::string::npos) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SensorFusionClient: datagrams from 127.0.0.2 dropped: the box is 127.0.0.1.\n",
                         "SensorFusionClient: datagrams from 10.0.0.9 dropped: the box is 127.0.0.1.\n"}));
    EXPECT_TRUE(deliver({heading(8.0)}).records);
    EXPECT_DOUBLE_EQ(headingOf(*client), 8.0);
}

TEST_F(FusionClientTest, ReadingIsBoundedPerPoll) {
    for (unsigned i = 0; i < BoxDataReceiver::MAX_READS_PER_POLL + 5; ++i)
        world.net->deliver(kFusionData, heading(static_cast<double>(i)));
    EXPECT_TRUE(poll().records);
    EXPECT_DOUBLE_EQ(headingOf(*client), BoxDataReceiver::MAX_READS_PER_POLL - 1.0);
    EXPECT_EQ(world.net->waiting.size(), 5u) << "the rest waits for the next poll";
    EXPECT_TRUE(poll().records);
    EXPECT_DOUBLE_EQ(headingOf(*client), BoxDataReceiver::MAX_READS_PER_POLL + 4.0);
}

TEST_F(FusionClientTest, AFailedBindIsLoggedAndRetriedAfterThreeSeconds) {
    client.reset();
    world = FakeBoxWorld();
    world.net->refused = {kFusionData};
    client = std::make_unique<SensorFusionClient>(world.environment(), "127.0.0.1", 8639, kFusionData, 65536, 2.0);
    const double start = world.clock->now;
    EXPECT_FALSE(poll().records);
    ASSERT_FALSE(world.log->empty());
    EXPECT_EQ(world.log->back(), "SensorFusionClient: Bind UDP Socket failed.\n");
    world.net->refused.clear();
    world.clock->now = start + 3.0;
    poll();
    EXPECT_EQ(world.net->binds.size(), 1u) << "not before 3 s";
    world.clock->now = start + 3.01;
    poll();
    EXPECT_EQ(world.net->binds.size(), 2u);
    world.clock->now += 0.1;
    EXPECT_TRUE(deliver({heading(1.0)}).records);
}

}  // namespace
