// The FlightGear link on loopback: datagrams into records, their order and
// size, the turn rate, the notice, the warning and the factory.
#include "sensors/SensorTestSupport.h"
#include "sensors/links/FlightGearTestSupport.h"

#include <cmath>

#include "sensors/manager/SensorFactoryNames.h"
#include "util/SocketSupport.h"
#include "util/matrix.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

void expectMatrixNear(const Matrix3x3& a, const Matrix3x3& b, const char* what) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-12) << what << " element " << i;
}

} // namespace

TEST(FlightGearData, EveryFieldAtItsBigEndianOffset) {
    // Each field, written big-endian at its offset, lands in its member.
    struct Field {
        size_t offset;
        bool isInt;
        double value;
        double (*read)(const FlightGearData&);
    };
    const Field fields[] = {
        {0, false, 0.125, [](const FlightGearData& d) { return d.pitch; }},
        {8, false, 1.5, [](const FlightGearData& d) { return d.heading; }},
        {16, false, -0.25, [](const FlightGearData& d) { return d.roll; }},
        {24, false, 3.0, [](const FlightGearData& d) { return d.rotationRates[0]; }},
        {32, false, 4.0, [](const FlightGearData& d) { return d.rotationRates[1]; }},
        {40, false, 5.0, [](const FlightGearData& d) { return d.rotationRates[2]; }},
        {48, false, 9.81, [](const FlightGearData& d) { return d.acceleration[0]; }},
        {56, false, -1.5, [](const FlightGearData& d) { return d.acceleration[1]; }},
        {64, false, 2.5, [](const FlightGearData& d) { return d.acceleration[2]; }},
        {72, false, 271.0, [](const FlightGearData& d) { return d.groundTrack; }},
        {80, false, 110.5, [](const FlightGearData& d) { return d.groundSpeed; }},
        {88, false, 2345.5, [](const FlightGearData& d) { return d.altitude; }},
        {96, false, -33.75, [](const FlightGearData& d) { return d.latitude; }},
        {104, false, -70.5, [](const FlightGearData& d) { return d.longitude; }},
        {112, false, 3.25, [](const FlightGearData& d) { return d.verticalSpeed; }},
        {120, false, -12.5, [](const FlightGearData& d) { return d.outsideTemperature; }},
        {128, true, 23, [](const FlightGearData& d) { return double(d.hour); }},
        {132, true, 59, [](const FlightGearData& d) { return double(d.minute); }},
        {136, true, 58, [](const FlightGearData& d) { return double(d.second); }},
        {140, true, 31, [](const FlightGearData& d) { return double(d.day); }},
        {144, true, 12, [](const FlightGearData& d) { return double(d.month); }},
        {148, true, -2026, [](const FlightGearData& d) { return double(d.year); }},
        {152, false, 1013.25, [](const FlightGearData& d) { return d.outsidePressure; }},
        {160, false, 87.5, [](const FlightGearData& d) { return d.indicatedAirspeed; }},
    };
    for (const Field& f : fields) {
        uint8_t bytes[FlightGearData::DATAGRAM_SIZE] = {};
        uint64_t word;
        if (f.isInt) {
            const int32_t v = static_cast<int32_t>(f.value);
            word = static_cast<uint32_t>(v);
            for (int i = 0; i < 4; ++i) bytes[f.offset + i] = uint8_t(word >> (24 - 8 * i));
        } else {
            std::memcpy(&word, &f.value, 8);
            for (int i = 0; i < 8; ++i) bytes[f.offset + i] = uint8_t(word >> (56 - 8 * i));
        }
        const FlightGearData d = FlightGearData::decode(bytes);
        EXPECT_EQ(f.read(d), f.value) << "offset " << f.offset;
        // The others stay 0.
        for (const Field& other : fields)
            if (other.offset != f.offset) {
                EXPECT_EQ(other.read(d), 0.0) << other.offset << " with " << f.offset;
            }
        uint8_t again[FlightGearData::DATAGRAM_SIZE];
        d.encode(again);
        EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0) << "offset " << f.offset;
    }
}

TEST_F(FlightGearSensorTest, ADatagramFillsEveryRecord) {
    makeSensor();
    const FlightGearData d = sampleFlightGearState();
    send(d);
    nowMs = 123456;
    ASSERT_TRUE(sensor->Update());
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_TRUE(sensor->lastTimeUpdated(static_cast<ISensorData::Type>(t))) << t;

    const auto& acc = data<Acceleration_Data>(ISensorData::ACCELERATION);
    EXPECT_EQ(acc.x, 0.4);
    EXPECT_EQ(acc.y, -1.5);
    EXPECT_EQ(acc.z, 9.7);
    EXPECT_EQ(acc.timeStamp, 123456u);
    const auto& att = data<Attitude_Data>(ISensorData::ATTITUDE);
    expectMatrixNear(att.matrix, createYawMatrix(1.2) * createPitchMatrix(-0.05) * createRollMatrix(0.3), "attitude");
    EXPECT_EQ(att.reset, 0);

    struct OneValue {
        ISensorData::Type type;
        double value;
    };
    const OneValue values[] = {
        {ISensorData::HEADING, 1.2 * 57.29577950560105}, {ISensorData::ALTITUDE, 1523.5},
        {ISensorData::GROUND_SPEED, 104.25},             {ISensorData::VERTICAL_SPEED, -2.75},
        {ISensorData::AIR_SPEED, 98.5},                  {ISensorData::PRESSURE_OUTSIDE, 845.25},
        {ISensorData::TEMPERATURE_OUTSIDE, -4.5},
    };
    for (const OneValue& v : values) {
        const auto& r = data<AOneValueData>(v.type);
        EXPECT_DOUBLE_EQ(r.value, v.value) << v.type;
        EXPECT_EQ(r.timeStamp, 123456u) << v.type;
    }
    EXPECT_FALSE(data<Pressure_Data>(ISensorData::PRESSURE_OUTSIDE).inside);
    EXPECT_FALSE(data<Temperature_Data>(ISensorData::TEMPERATURE_OUTSIDE).inside);
    const auto& pos = data<Position_Data>(ISensorData::POSITION);
    EXPECT_EQ(pos.longitude, 11.3439);
    EXPECT_EQ(pos.latitude, 47.2603);

    const auto& gps = data<GPS_Data>(ISensorData::GPS);
    EXPECT_EQ((std::vector<int>{gps.hour, gps.minute, gps.second, gps.day, gps.month, gps.year}),
              (std::vector<int>{13, 42, 7, 19, 12, 2026}));
    EXPECT_EQ(gps.millisecond, 456) << "from the program clock, not from the simulator";
    EXPECT_EQ(gps.latitude, 47.2603);
    EXPECT_EQ(gps.longitude, 11.3439);
    EXPECT_EQ(gps.altitude, 1523.5);
    EXPECT_EQ(gps.groundSpeed, 104.25);
    EXPECT_EQ(gps.groundTrack, 71.5);
    EXPECT_EQ(gps.fixQuality, 1);
    EXPECT_EQ(gps.satellites, 99);
    EXPECT_EQ(gps.fixType, 3);
    EXPECT_EQ(gps.status, 1);
    EXPECT_EQ((std::vector<double>{gps.pdop, gps.hdop, gps.vdop}), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ((std::vector<int>{gps.timeAvailable, gps.positionAvailable, gps.altitudeAvailable, gps.dopAvailable,
                                gps.dateAvailable, gps.speedAvailable, gps.groundTrackAvailable,
                                gps.magneticVariationAvailable}),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));

    // Nothing waiting: no new data, the records keep their values.
    EXPECT_FALSE(sensor->Update());
    EXPECT_FALSE(sensor->lastTimeUpdated(ISensorData::GPS));
    EXPECT_EQ(data<AOneValueData>(ISensorData::ALTITUDE).value, 1523.5);
}

TEST_F(FlightGearSensorTest, HeadingEastIsTheYawMatrixAlone) {
    makeSensor();
    FlightGearData d;
    d.heading = M_PI / 2;
    send(d);
    ASSERT_TRUE(sensor->Update());
    EXPECT_NEAR(data<Heading_Data>(ISensorData::HEADING).value, 90.0, 1e-7);
    expectMatrixNear(data<Attitude_Data>(ISensorData::ATTITUDE).matrix, createYawMatrix(M_PI / 2), "east");
}

TEST_F(FlightGearSensorTest, TwoDatagramsInOneFrameLeaveTheSecondAndOneHeadingSample) {
    makeSensor();
    FlightGearData first = sampleFlightGearState(), second = first;
    first.heading = 10.0 / 57.29577950560105;
    second.heading = 50.0 / 57.29577950560105;
    second.altitude = 2000.0;
    send(first);
    send(second);
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(data<AOneValueData>(ISensorData::ALTITUDE).value, 2000.0);
    EXPECT_DOUBLE_EQ(data<Heading_Data>(ISensorData::HEADING).value, 50.0);
    // One second later at 12 degrees: the turn comes from 10 to 12, the
    // second heading of the first frame took no sample.
    nowMs += 1000;
    first.heading = 12.0 / 57.29577950560105;
    send(first);
    ASSERT_TRUE(sensor->Update());
    EXPECT_NEAR(data<TurnRate_Data>(ISensorData::TURN_RATE).value, 2.0, 1e-9);
}

TEST_F(FlightGearSensorTest, TurnRateFoldsAcrossNorthAndStartsFromTwoHeadings) {
    makeSensor();
    FlightGearData d;
    d.heading = 359.0 / 57.29577950560105;
    send(d);
    ASSERT_TRUE(sensor->Update());
    EXPECT_NEAR(data<TurnRate_Data>(ISensorData::TURN_RATE).value, 0.0, 1e-6)
        << "one heading is no turn (not the jump from a made-up 0 at time 0)";
    nowMs += 1000;
    d.heading = 1.0 / 57.29577950560105;
    send(d);
    ASSERT_TRUE(sensor->Update());
    EXPECT_NEAR(data<TurnRate_Data>(ISensorData::TURN_RATE).value, 2.0, 1e-9) << "not -358";
    // A turn to the left across north the other way.
    nowMs += 1000;
    d.heading = 357.0 / 57.29577950560105;
    send(d);
    ASSERT_TRUE(sensor->Update());
    const double mean = data<TurnRate_Data>(ISensorData::TURN_RATE).value;
    EXPECT_LT(mean, 0.0);
    EXPECT_GT(mean, -4.0) << "a weighted mean of +2 and -4";
}

TEST_F(FlightGearSensorTest, AWrongSizeIsLoggedAndEndsTheFrame) {
    makeSensor();
    for (size_t size : {169u, 167u, 1u}) {
        logLines.clear();
        sendBytes(std::vector<uint8_t>(size, 0x41));
        send(sampleFlightGearState());
        EXPECT_FALSE(sensor->Update()) << size;
        EXPECT_EQ(logLines, std::vector<std::string>{"FlightGearSocket #read bytes does not match the protocol: " +
                                                     std::to_string(size)});
        EXPECT_TRUE(sensor->Update()) << "the good one in the next frame, after " << size;
        EXPECT_EQ(data<AOneValueData>(ISensorData::ALTITUDE).value, 1523.5);
    }
}

TEST_F(FlightGearSensorTest, UnsupportedTypesHaveNoRecord) {
    makeSensor();
    const std::vector<ISensorData::Type> supported = factory->getSupportedDataTypes();
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        const bool expected = std::find(supported.begin(), supported.end(), type) != supported.end();
        EXPECT_EQ(sensor->getData(type) != nullptr, expected) << t;
        EXPECT_EQ(sensor->isDataTypeSupported(type), expected) << t;
        EXPECT_EQ(factory->isDataTypeSupported(type), expected) << t;
        if (sensor->getData(type)) {
            EXPECT_EQ(sensor->getData(type)->getType(), t);
        }
    }
    EXPECT_EQ(sensor->getSupportedDataTypes(), supported);
}

TEST_F(FlightGearSensorTest, TheNoticeComesOnceOnTheFirstPoll) {
    makeSensor();
    EXPECT_TRUE(notices.empty()) << "not at construction";
    sensor->Update();
    sensor->Update();
    send(sampleFlightGearState());
    sensor->Update();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              L"FlightGear Sensor Interface is in use.\nThe visualizations do NOT represent the actual situation.");
}

TEST_F(FlightGearSensorTest, WarningFollowsTheLastDatagramOnASteppedClock) {
    makeSensor();
    nowMs = 10; // young program: still no data
    sensor->Update();
    EXPECT_EQ(sensor->getWarning(ISensorData::GPS), ISensor::WRONG) << "wrong until the first datagram";
    send(sampleFlightGearState());
    sensor->Update();
    struct Step {
        uint32_t ms;
        ISensor::WarningLevel level;
    };
    const Step steps[] = {{10, ISensor::GOOD}, {1009, ISensor::GOOD}, {1010, ISensor::WRONG}, {50000, ISensor::WRONG}};
    for (const Step& s : steps) {
        nowMs = s.ms;
        for (ISensorData::Type type : factory->getSupportedDataTypes())
            EXPECT_EQ(sensor->getWarning(type), s.level) << s.ms << " type " << type;
    }
    send(sampleFlightGearState());
    sensor->Update();
    EXPECT_EQ(sensor->getWarning(ISensorData::ALTITUDE), ISensor::GOOD) << "back with the next datagram";
}

TEST_F(FlightGearSensorTest, ATakenPortIsLoggedAndNeverGivesData) {
    IPv4UDPSocket holder;
    holder.setBindAddress("127.0.0.1");
    ASSERT_TRUE(holder.bind(0, false));
    LinkEnvironment env = environment();
    env.flightGearPort = localEndpointOf(holder.getSocketHandle()).second;
    FlightGearSensor taken(nullptr, env, env.flightGearPort);
    EXPECT_EQ(taken.getLocalPort(), 0);
    EXPECT_EQ(logLines, std::vector<std::string>{"FlightGearSocket bind failed."});
    EXPECT_FALSE(taken.Update());
    nowMs += 5000;
    EXPECT_EQ(taken.getWarning(ISensorData::GPS), ISensor::WRONG);
}

TEST(FlightGearSensorFactory, NameTypesAndSettings) {
    LinkEnvironment env = LinkEnvironment::standalone();
    EXPECT_EQ(env.flightGearPort, 6789) << "the product's port";
    FlightGearSensorFactory factory(env);
    EXPECT_EQ(factory.getName(), "FlightGear Flight Simulator");
    EXPECT_EQ(factory.getName(), sensor_factory_names::kFlightGear);
    const std::vector<ISensorData::Type> expected = {
        ISensorData::GPS,           ISensorData::ATTITUDE,       ISensorData::HEADING,   ISensorData::ACCELERATION,
        ISensorData::POSITION,      ISensorData::ALTITUDE,       ISensorData::GROUND_SPEED,
        ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,     ISensorData::AIR_SPEED,
        ISensorData::PRESSURE_OUTSIDE, ISensorData::TEMPERATURE_OUTSIDE};
    EXPECT_EQ(factory.getSupportedDataTypes(), expected);
    EXPECT_TRUE(factory.setup(nullptr, "Sensor0"));
    factory.loadSetupFromIni(nullptr, "Sensor0");
}

// Values no aircraft can have (a NaN heading, an infinite load, 1e308 for a
// climb) are refused before they enter a record or the heading list: the
// type reads WRONG while every other stays live, the record keeps its last
// value, and the next good datagram brings the type back.
TEST_F(FlightGearSensorTest, ValuesNoAircraftCanHaveReadAsNotAvailableUntilTheNextGoodOne) {
    const double nan = std::nan(""), inf = INFINITY;
    const struct {
        const char* name;
        std::function<void(FlightGearData&)> poison;
        ISensorData::Type type;
    } cases[] = {
        {"NaN heading", [nan](FlightGearData& d) { d.heading = nan; }, ISensorData::HEADING},
        {"NaN heading spoils no attitude", [nan](FlightGearData& d) { d.heading = nan; }, ISensorData::ATTITUDE},
        {"NaN roll", [nan](FlightGearData& d) { d.roll = nan; }, ISensorData::ATTITUDE},
        {"pitch of 10 rad", [](FlightGearData& d) { d.pitch = 10.0; }, ISensorData::ATTITUDE},
        {"-inf acceleration", [inf](FlightGearData& d) { d.acceleration[2] = -inf; }, ISensorData::ACCELERATION},
        {"1e308 vertical speed", [](FlightGearData& d) { d.verticalSpeed = 1e308; }, ISensorData::VERTICAL_SPEED},
        {"NaN airspeed", [nan](FlightGearData& d) { d.indicatedAirspeed = nan; }, ISensorData::AIR_SPEED},
        {"altitude 1e308", [](FlightGearData& d) { d.altitude = 1e308; }, ISensorData::ALTITUDE},
        {"latitude 91", [](FlightGearData& d) { d.latitude = 91.0; }, ISensorData::POSITION},
        {"latitude 91 in the fix", [](FlightGearData& d) { d.latitude = 91.0; }, ISensorData::GPS},
        {"ground speed -5 kt", [](FlightGearData& d) { d.groundSpeed = -5.0; }, ISensorData::GROUND_SPEED},
        {"inf pressure", [inf](FlightGearData& d) { d.outsidePressure = inf; }, ISensorData::PRESSURE_OUTSIDE},
        {"NaN temperature", [nan](FlightGearData& d) { d.outsideTemperature = nan; },
         ISensorData::TEMPERATURE_OUTSIDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        makeSensor();
        const FlightGearData good = sampleFlightGearState();
        send(good);
        ASSERT_TRUE(sensor->Update());
        ISensorData* record = sensor->getData(c.type);
        ASSERT_NE(record, nullptr);
        const Bytes before = packed(*record);

        nowMs += 100;
        FlightGearData bad = good;
        c.poison(bad);
        send(bad);
        ASSERT_TRUE(sensor->Update());
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::WRONG);
        // The other gauges stay live.
        const ISensorData::Type other =
            c.type == ISensorData::AIR_SPEED ? ISensorData::ALTITUDE : ISensorData::AIR_SPEED;
        EXPECT_EQ(sensor->getWarning(other), ISensor::GOOD);
        EXPECT_EQ(packed(*record), before) << "the last good values stay";
        ASSERT_FALSE(logLines.empty());
        EXPECT_EQ(logLines.back().rfind("FlightGear: ", 0), 0u) << logLines.back();

        nowMs += 100;
        send(good);
        ASSERT_TRUE(sensor->Update());
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::GOOD);
    }
}

TEST_F(FlightGearSensorTest, OneNaNHeadingLeavesTheTurnRateOfTheNextHeadings) {
    makeSensor();
    FlightGearData d = sampleFlightGearState();
    // A steady 3 degrees a second, one NaN heading in the middle.
    for (int i = 0; i < 40; ++i) {
        d.heading = (i == 10 ? std::nan("") : 100.0 + 0.3 * i) / 57.29577950560105;
        send(d);
        ASSERT_TRUE(sensor->Update());
        nowMs += 100;
    }
    const double rate = data<TurnRate_Data>(ISensorData::TURN_RATE).value;
    EXPECT_NEAR(rate, 3.0, 1e-6);
    EXPECT_EQ(sensor->getWarning(ISensorData::TURN_RATE), ISensor::GOOD);
}
