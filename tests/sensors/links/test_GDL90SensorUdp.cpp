#include "GDL90SensorTestSupport.h"

#include <cmath>

#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/UATUplink_Data.h"
#include "util/mathUtils.h"
#include "util/matrix.h"

namespace {
constexpr double DEG = 57.29577950560105;
const uint32_t kN825VKey = 0xAB4549u; // address type 0
} // namespace

TEST_F(GDL90SensorTest, SilentSensorReportsConnectionLostAndWrong) {
    makeUdpSensor();
    EXPECT_FALSE(sensor->Update());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].text, L"Connection lost.");
    EXPECT_EQ(posts[0].colour, 3);
    EXPECT_EQ(posts[0].durationMs, -1);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(sensor->getWarning(static_cast<ISensorData::Type>(t)), ISensor::WRONG) << t;
    EXPECT_EQ(sensor->getSensorDetails(), " disconnected");
    EXPECT_EQ(sensor->getName(), "GDL90 compatible device");
    EXPECT_TRUE(sensor->isUsableForAutomaticLogging());
    EXPECT_EQ(sensor->getData(ISensorData::TEMPERATURE_INSIDE), nullptr);
    EXPECT_EQ(sensor->getData(ISensorData::RAW), nullptr);
}

TEST_F(GDL90SensorTest, TrafficExampleGivesOneTargetWithItsValues) {
    makeUdpSensor();
    ASSERT_TRUE(receive({kTrafficN825V}));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].text, L"Connection established.");
    EXPECT_EQ(posts[0].colour, 0);
    EXPECT_EQ(posts[0].durationMs, 10000);
    EXPECT_EQ(sensor->getSensorDetails(), " connected");

    auto& traffic = data<Traffic_Data>(ISensorData::TRAFFIC);
    ASSERT_EQ(traffic.traffic.size(), 1u);
    ASSERT_EQ(traffic.traffic.count(kN825VKey), 1u);
    const TrafficElement& t = *traffic.traffic.at(kN825VKey);
    EXPECT_EQ(t.icaoAddress, 0xAB4549u);
    EXPECT_NEAR(t.longitude, 360.0 - 122.99488, 2.15e-5); // west stored as 0..360
    EXPECT_NEAR(t.latitude, 44.90708, 2.15e-5);
    EXPECT_EQ(t.altitude, 5000);
    EXPECT_EQ(t.velocity, 123);
    EXPECT_EQ(t.climbRate, 64);
    EXPECT_EQ(t.squawk, 0);
    EXPECT_EQ(t.capabilityIndex, 100000); // NACp 9
    EXPECT_FLOAT_EQ(t.track, 45.0f);
    EXPECT_EQ(t.name, "N825V");
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::TRAFFIC));
    EXPECT_EQ(sensor->getWarning(ISensorData::TRAFFIC), ISensor::GOOD);
    // Own-ship data did not come from a traffic report.
    EXPECT_FALSE(sensor->lastTimeUpdated(ISensorData::POSITION));

    // Later datagrams do not repeat the message.
    now += 1.0;
    ASSERT_TRUE(receive({kTrafficN825V}));
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(GDL90SensorTest, TrafficTargetsByAddressTypeAndRangeClass) {
    makeUdpSensor();
    Bytes otherType = kTrafficN825V;
    otherType[1] = 0x01; // address type 1, same address
    Bytes noPosition = MessageBuilder(kTrafficN825V).at(1, {0x02}).at(2, {0x00, 0x00, 0x07}).bytes;
    for (size_t i = 5; i <= 10; ++i) noPosition[i] = 0; // latitude and longitude 0: no position
    noPosition[13] = 0x0E;                              // NIC 0, NACp 14
    ASSERT_TRUE(receive({kTrafficN825V, otherType, noPosition}));
    auto& traffic = data<Traffic_Data>(ISensorData::TRAFFIC).traffic;
    ASSERT_EQ(traffic.size(), 3u);
    ASSERT_EQ(traffic.count((1u << 24) | 0xAB4549u), 1u);
    ASSERT_EQ(traffic.count((2u << 24) | 7u), 1u);
    const TrafficElement& far = *traffic.at((2u << 24) | 7u);
    EXPECT_EQ(far.longitude, -360.0);
    EXPECT_EQ(far.latitude, -360.0);
    EXPECT_EQ(far.capabilityIndex, 9);
}

TEST_F(GDL90SensorTest, TrafficExpiresTwentySecondsAfterItsLastReport) {
    makeUdpSensor();
    Bytes second = MessageBuilder(kTrafficN825V).at(2, {0x00, 0x00, 0x05}).bytes;
    ASSERT_TRUE(receive({kTrafficN825V, second}));
    now += 10.0;
    ASSERT_TRUE(receive({second}));
    now += 10.5; // the first is 20.5 s old, the second 10.5 s
    sensor->Update();
    auto& traffic = data<Traffic_Data>(ISensorData::TRAFFIC).traffic;
    EXPECT_EQ(traffic.count(kN825VKey), 0u);
    EXPECT_EQ(traffic.count(5u), 1u);
    now += 10.0;
    sensor->Update();
    EXPECT_TRUE(traffic.empty());
}

TEST_F(GDL90SensorTest, OwnshipGivesPositionSpeedsAndPressure) {
    makeUdpSensor();
    ASSERT_TRUE(receive({withId(kTrafficN825V, 0x0A)}));
    auto& position = data<Position_Data>(ISensorData::POSITION);
    EXPECT_NEAR(position.longitude, 360.0 - 122.99488, 2.15e-5);
    EXPECT_NEAR(position.latitude, 44.90708, 2.15e-5);
    EXPECT_EQ(position.timeStamp, static_cast<uint32_t>(now * 1000.0));
    EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::GOOD);
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::POSITION));
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::GROUND_SPEED).value, 123.0);
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::VERTICAL_SPEED).value, 0.32512);
    EXPECT_GT(data<AOneValueData>(ISensorData::PRESSURE_INSIDE).value, 800.0);
    EXPECT_LT(data<AOneValueData>(ISensorData::PRESSURE_INSIDE).value, 850.0);
    // True track 45 from the own-ship report is the heading source.
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::HEADING).value, 45.0);
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::GOOD);
    EXPECT_TRUE(data<Traffic_Data>(ISensorData::TRAFFIC).traffic.empty());

    // Without a current own-ship report the position degrades.
    now += 10.0;
    ASSERT_TRUE(receive({heartbeat()}));
    EXPECT_FALSE(sensor->lastTimeUpdated(ISensorData::POSITION));
    EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::MAYBE_WRONG);
}

TEST_F(GDL90SensorTest, ForeFlightAhrsGivesAttitudeAndHeading) {
    makeUdpSensor();
    ASSERT_TRUE(receive({ffAhrs(100, 50, 900)})); // roll 10, pitch 5, true heading 90
    auto& attitude = data<Attitude_Data>(ISensorData::ATTITUDE);
    const Matrix3x3 expected = createYawMatrix(90.0 / DEG) * createPitchMatrix(-5.0 / DEG) * createRollMatrix(-10.0 / DEG);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(attitude.matrix.m[i], expected.m[i], 1e-12) << i;
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::GOOD);
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::ATTITUDE));
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::HEADING).value, 90.0);
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::GOOD);

    // A magnetic heading is usable but not vouched for.
    now += 0.5;
    ASSERT_TRUE(receive({ffAhrs(100, 50, 0x8000 | 900)}));
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::MAYBE_WRONG);
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::MAYBE_WRONG);
}

TEST_F(GDL90SensorTest, WithoutAttitudeMessagesAttitudeIsUpdatedButWrong) {
    makeUdpSensor();
    ASSERT_TRUE(receive({heartbeat()}));
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::ATTITUDE));
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::WRONG);
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::WRONG);
}

TEST_F(GDL90SensorTest, HeadingAndAttitudeDegradeWhenTheirMessagesStop) {
    makeUdpSensor();
    ASSERT_TRUE(receive({ffAhrs(0, 0, 900)}));
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::GOOD);
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::GOOD);
    now += gdl90PacketTimeout[IGDL90Message::FFAHRS] + 0.5;
    ASSERT_TRUE(receive({heartbeat()})); // still connected, the AHRS fell silent
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::HEADING).value, 90.0); // last value kept
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::WRONG);
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::WRONG);
}

TEST_F(GDL90SensorTest, StratuxAhrsGivesTurnRate) {
    makeUdpSensor();
    // roll 5, pitch 2, heading 180, yaw rate 3.0 deg/s
    ASSERT_TRUE(receive({stratuxAhrs({{4, 50}, {6, 20}, {8, 1800}, {12, 30}})}));
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::TURN_RATE).value, 3.0);
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::TURN_RATE));
    EXPECT_EQ(sensor->getWarning(ISensorData::TURN_RATE), ISensor::GOOD);
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::GOOD);
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::HEADING).value, 180.0);
}

TEST_F(GDL90SensorTest, ConnectionLostAfterTwoSilentSeconds) {
    makeUdpSensor();
    ASSERT_TRUE(receive({kTrafficN825V}));
    now += 1.9;
    EXPECT_FALSE(sensor->Update());
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(sensor->getWarning(ISensorData::TRAFFIC), ISensor::GOOD);
    now += 0.2;
    sensor->Update();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].text, L"Connection lost.");
    EXPECT_EQ(posts[1].colour, 3);
    EXPECT_EQ(posts[1].durationMs, -1);
    EXPECT_EQ(sensor->getWarning(ISensorData::TRAFFIC), ISensor::WRONG);
    ASSERT_TRUE(receive({kTrafficN825V}));
    EXPECT_EQ(posts.back().text, L"Connection established.");
}

TEST_F(GDL90SensorTest, ReadingIsBoundedPerFrame) {
    makeUdpSensor();
    const unsigned total = GDL90Sensor::MAX_READS_PER_UPDATE + 20;
    for (unsigned i = 1; i <= total; ++i)
        send(MessageBuilder(kTrafficN825V).at(2, {0x00, uint8_t(i >> 8), uint8_t(i)}).bytes);
    ASSERT_TRUE(sensor->Update());
    auto& traffic = data<Traffic_Data>(ISensorData::TRAFFIC).traffic;
    EXPECT_EQ(traffic.size(), GDL90Sensor::MAX_READS_PER_UPDATE);
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(traffic.size(), total);
}

TEST_F(GDL90SensorTest, UplinkRecordHoldsOnlyThisFramesPackages) {
    makeUdpSensor();
    Bytes uplink(436, 0);
    uplink[0] = 0x07;
    uplink[4] = 0x42;
    ASSERT_TRUE(receive({uplink, uplink}));
    auto& packages = data<UATUplink_Data>(ISensorData::UAT_UPLINK).packages;
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].length(), 432u);
    EXPECT_EQ(packages[0].data[0], 0x42);
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::UAT_UPLINK));
    ASSERT_TRUE(receive({heartbeat()}));
    EXPECT_TRUE(packages.empty());
    EXPECT_FALSE(sensor->lastTimeUpdated(ISensorData::UAT_UPLINK));
}

TEST_F(GDL90SensorTest, LevilIgnoresItsInvalidGeometricAltitude) {
    const auto geoAlt = [](int fiveFeet) {
        return Bytes{0x0B, uint8_t(fiveFeet >> 8), uint8_t(fiveFeet), 0x00, 0x0A};
    };
    const int levilMarker = static_cast<int>(std::lround(6240.78 / 0.3048 / 5.0)); // 4095 * 5 ft
    for (GDL90Sensor::Flavor flavor : {GDL90Sensor::LEVIL, GDL90Sensor::GENERIC}) {
        makeUdpSensor(flavor);
        sensor->altitudeInterpretation = 1; // MSL
        ASSERT_TRUE(receive({geoAlt(levilMarker)}));
        EXPECT_EQ(sensor->lastTimeUpdated(ISensorData::ALTITUDE), flavor != GDL90Sensor::LEVIL) << flavor;
        now += 1.0;
        ASSERT_TRUE(receive({geoAlt(200)}));
        EXPECT_NEAR(data<AOneValueData>(ISensorData::ALTITUDE).value, 1000 * 0.3048, 1e-9);
    }
}
