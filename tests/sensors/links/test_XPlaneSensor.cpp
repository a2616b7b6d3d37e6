// The X-Plane link on loopback: the datagram's length rule, every record
// index into its records with their units, time stamps and new-data flags,
// the turn rate, the notice, the silence warning and the factory.
#include "sensors/SensorTestSupport.h"
#include "sensors/links/XPlaneTestSupport.h"

#include <cmath>

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "util/matrix.h"

namespace {

constexpr double DEG = 57.29577950560105;

} // namespace

TEST(XPlaneDatagram, RecordsRoundTripLittleEndian) {
    const std::vector<xplane::Record> records{xplaneRecord(20, {47.25f, 11.5f, 3000.0f}),
                                              xplaneRecord(-7, {-1.0f, 0, 0, 0, 0, 0, 0, 1e30f})};
    const std::vector<uint8_t> bytes = xplane::encode(records);
    ASSERT_EQ(bytes.size(), 5u + 2 * 36u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DATA");
    // Index 20 little-endian, then 47.25f = 0x423D0000 little-endian.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 13)),
              (std::vector<uint8_t>{20, 0, 0, 0, 0x00, 0x00, 0x3D, 0x42}));
    for (size_t k = 0; k < records.size(); ++k) {
        const xplane::Record back = xplane::readRecord(bytes.data(), k);
        EXPECT_EQ(back.index, records[k].index);
        EXPECT_EQ(back.values, records[k].values);
    }
}

TEST_F(XPlaneSensorTest, TheLengthRule) {
    // Records of index 21 whose vertical speed counts them: the last one read wins.
    auto datagramOf = [](size_t records, size_t extraBytes) {
        std::vector<xplane::Record> list;
        for (size_t k = 0; k < records; ++k) list.push_back(xplaneRecord(21, {0, 0, 0, 0, float(k + 1)}));
        std::vector<uint8_t> bytes = xplane::encode(list);
        bytes.resize(bytes.size() + extraBytes, 0x55);
        return bytes;
    };
    const struct {
        const char* what;
        size_t records, extra;
        bool used;
    } cases[] = {
        {"the header only (5 bytes)", 0, 0, false},
        {"one record (41 bytes)", 1, 0, true},
        {"a length between one and two records (45 bytes)", 1, 4, false},
        {"the largest datagram that fits (509 bytes, 14 records)", 14, 0, true},
        {"one cut by the 512-byte buffer (545 bytes)", 15, 0, false},
    };
    float last = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sendBytes(datagramOf(c.records, c.extra));
        EXPECT_TRUE(sensor->Update()) << "a datagram arrived";
        const double vs = data<AOneValueData>(ISensorData::VERTICAL_SPEED).value;
        if (c.used) {
            EXPECT_EQ(flagged(), std::vector<int>{ISensorData::VERTICAL_SPEED});
            EXPECT_EQ(vs, double(c.records)) << "every record read, in order";
            last = float(c.records);
        } else {
            EXPECT_TRUE(flagged().empty());
            EXPECT_EQ(vs, last) << "nothing of it was taken";
        }
    }
}

TEST_F(XPlaneSensorTest, EveryIndexWithItsConversionsStampsAndFlags) {
    nowMs = 123456;
    using T = ISensorData;
    const struct {
        xplane::Record record;
        std::vector<int> flags;
    } cases[] = {
        {xplaneRecord(1, {0, 0, 0, 0, 0, 13.5f}), {T::GPS}},
        {xplaneRecord(3, {98.5f, 0, 0, 104.25f}), {T::GPS, T::GROUND_SPEED, T::AIR_SPEED}},
        {xplaneRecord(6, {29.92f, 0, -4.5f}),
         {T::PRESSURE_INSIDE, T::PRESSURE_OUTSIDE, T::TEMPERATURE_INSIDE, T::TEMPERATURE_OUTSIDE}},
        {xplaneRecord(16, {0, 0, 0.05f}), {T::TURN_RATE}},
        {xplaneRecord(17, {5.0f, -20.0f, 270.0f}), {T::GPS, T::ATTITUDE, T::HEADING}},
        {xplaneRecord(18, {0, 0, 0, 0, 0, 0, 0, 10.0f}), {T::ACCELERATION}},
        {xplaneRecord(20, {47.25f, 11.5f, 3000.0f}), {T::GPS, T::POSITION, T::ALTITUDE}},
        {xplaneRecord(21, {0, 0, 0, 0, -2.75f}), {T::VERTICAL_SPEED}},
        {xplaneRecord(22, {47.3f}), {T::TRAFFIC}},
        {xplaneRecord(23, {11.4f}), {T::TRAFFIC}},
        {xplaneRecord(24, {5000.0f}), {T::TRAFFIC}},
        {xplaneRecord(99, {0, 0, 0, 0, 0, -2.5f, 3.0f}), {T::LOCALIZER, T::GLIDESLOPE}},
        {xplaneRecord(7, {1, 2, 3, 4, 5, 6, 7, 8}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.record.index));
        EXPECT_TRUE(receive({c.record}));
        EXPECT_EQ(flagged(), c.flags);
    }
    auto one = [this](ISensorData::Type type) -> const AOneValueData& { return data<AOneValueData>(type); };
    const GPS_Data& gps = data<GPS_Data>(T::GPS);
    EXPECT_EQ((std::vector<int>{gps.hour, gps.minute, gps.second, gps.millisecond}), (std::vector<int>{13, 30, 0, 0}));
    EXPECT_EQ(gps.timeStamp, 123456u);
    EXPECT_EQ(one(T::AIR_SPEED).value, 98.5);
    EXPECT_EQ(one(T::GROUND_SPEED).value, 104.25);
    EXPECT_EQ(gps.groundSpeed, 104.25);
    EXPECT_NEAR(one(T::PRESSURE_OUTSIDE).value, 29.92 * 33.86383613011467, 1e-4);
    EXPECT_EQ(one(T::PRESSURE_INSIDE).value, one(T::PRESSURE_OUTSIDE).value);
    EXPECT_EQ(one(T::TEMPERATURE_OUTSIDE).value, -4.5);
    EXPECT_EQ(one(T::TEMPERATURE_INSIDE).value, -4.5);
    EXPECT_NEAR(one(T::TURN_RATE).value, 0.05 * DEG, 1e-6) << "the first sample outweighs the start's 0 at time 0";
    EXPECT_EQ(one(T::HEADING).value, 270.0);
    EXPECT_EQ(gps.groundTrack, 270.0);
    const Matrix3x3 expected =
        (createYawMatrix(270.0 / DEG) * createPitchMatrix(-5.0 / DEG)) * createRollMatrix(20.0 / DEG);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(data<Attitude_Data>(T::ATTITUDE).matrix.m[i], expected.m[i]) << i;
    const auto& acc = data<Acceleration_Data>(T::ACCELERATION);
    EXPECT_NEAR(acc.x, std::tan(10.0 / DEG) * -9.81, 1e-12);
    EXPECT_EQ(acc.y, -9.81);
    EXPECT_EQ(acc.z, 0.0);
    EXPECT_EQ(acc.timeStamp, 123456u) << "stamped, or the g-meter, the slip strip and the ball read it as stale";
    EXPECT_EQ(data<Position_Data>(T::POSITION).latitude, 47.25);
    EXPECT_EQ(data<Position_Data>(T::POSITION).longitude, 11.5);
    EXPECT_EQ(gps.latitude, 47.25);
    EXPECT_EQ(gps.longitude, 11.5);
    EXPECT_DOUBLE_EQ(gps.altitude, 3000.0 * 0.3048);
    EXPECT_EQ(one(T::ALTITUDE).value, gps.altitude);
    EXPECT_EQ(one(T::VERTICAL_SPEED).value, -2.75);
    for (T::Type type : {T::AIR_SPEED, T::GROUND_SPEED, T::PRESSURE_OUTSIDE, T::TEMPERATURE_INSIDE, T::TURN_RATE,
                         T::HEADING, T::ALTITUDE, T::VERTICAL_SPEED})
        EXPECT_EQ(one(type).timeStamp, 123456u) << type;
    EXPECT_EQ(data<Attitude_Data>(T::ATTITUDE).timeStamp, 123456u);
    EXPECT_EQ(data<Position_Data>(T::POSITION).timeStamp, 123456u);
}

TEST_F(XPlaneSensorTest, LocalizerAndGlideslopeAmplitudes) {
    const struct {
        float dots;
        float ninety, hundredFifty;
    } cases[] = {{-2.5f, 0.0f, 1.0f}, {0.0f, 0.62f, 0.5f}, {3.0f, 1.24f, 0.0f}, {-9.0f, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dots);
        ASSERT_TRUE(receive({xplaneRecord(99, {0, 0, 0, 0, 0, c.dots, -c.dots})}));
        const auto& loc = data<LocGs_Data>(ISensorData::LOCALIZER);
        const auto& gs = data<LocGs_Data>(ISensorData::GLIDESLOPE);
        EXPECT_NEAR(loc.amplitude90Hz, c.ninety, 1e-6);
        EXPECT_NEAR(loc.amplitude150Hz, c.hundredFifty, 1e-6);
        // The glideslope got the opposite deflection.
        EXPECT_NEAR(gs.amplitude90Hz, 1.24f - c.ninety, 1e-6);
        EXPECT_NEAR(gs.amplitude150Hz, 1.0f - c.hundredFifty, 1e-6);
    }
}

TEST_F(XPlaneSensorTest, TheSatelliteFixConstants) {
    const GPS_Data& gps = data<GPS_Data>(ISensorData::GPS);
    EXPECT_EQ((std::vector<int>{gps.fixQuality, gps.satellites, gps.fixType, gps.status, gps.day, gps.month, gps.year}),
              (std::vector<int>{1, 99, 3, 1, 1, 1, 2099}));
    EXPECT_EQ(gps.pdop, std::sqrt(2.0));
    EXPECT_EQ(gps.hdop, 1.0);
    EXPECT_EQ(gps.vdop, 1.0);
    EXPECT_EQ((std::vector<int>{gps.timeAvailable, gps.positionAvailable, gps.altitudeAvailable, gps.dopAvailable,
                                gps.dateAvailable, gps.speedAvailable, gps.groundTrackAvailable,
                                gps.magneticVariationAvailable}),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));
    // They stay through every record.
    ASSERT_TRUE(receive({xplaneRecord(20, {47.0f, 11.0f, 100.0f}), xplaneRecord(1, {0, 0, 0, 0, 0, 1.0f})}));
    EXPECT_EQ(gps.satellites, 99);
    EXPECT_EQ(gps.year, 2099);
}

TEST_F(XPlaneSensorTest, TwoDatagramsInOneFrame) {
    nowMs = 200000;
    send({xplaneRecord(20, {47.0f, 11.0f, 1000.0f})});
    send({xplaneRecord(20, {48.0f, 12.0f, 2000.0f})});
    ASSERT_TRUE(sensor->Update());
    const auto& position = data<Position_Data>(ISensorData::POSITION);
    EXPECT_EQ(position.latitude, 48.0);
    EXPECT_EQ(position.longitude, 12.0);
    EXPECT_EQ(position.timeStamp, 200000u) << "both carry the frame's time stamp";
    EXPECT_FALSE(sensor->Update()) << "both were read";
}

TEST_F(XPlaneSensorTest, AFloodIsReadOverSeveralFrames) {
    // More datagrams than one frame reads: the rest wait for the next frames.
    const unsigned total = XPlaneSensor::MAX_READS_PER_UPDATE + 10;
    for (unsigned i = 1; i <= total; ++i) {
        const std::vector<uint8_t> bytes = xplane::encode({xplaneRecord(21, {0, 0, 0, 0, float(i)})});
        ASSERT_TRUE(sender->send(bytes.data(), static_cast<unsigned>(bytes.size())));
    }
    usleep(20000);
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(data<AOneValueData>(ISensorData::VERTICAL_SPEED).value, double(XPlaneSensor::MAX_READS_PER_UPDATE));
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(data<AOneValueData>(ISensorData::VERTICAL_SPEED).value, double(total));
    EXPECT_FALSE(sensor->Update());
}

TEST_F(XPlaneSensorTest, TurnRatesAreSmoothedOverASteppedClock) {
    // One sample per frame (the spacing rule), weighted by its age behind the newest.
    const struct {
        uint32_t ms;
        std::vector<float> radiansPerSecond; // the records of one datagram
    } frames[] = {{100000, {0.1f}}, {100500, {0.2f, 5.0f}}, {101000, {0.3f}}, {104000, {0.0f}}};
    std::vector<std::pair<double, double>> samples{{0.0, 0.0}}; // the list's start: 0 at time 0
    for (const auto& f : frames) {
        nowMs = f.ms;
        std::vector<xplane::Record> records;
        for (float r : f.radiansPerSecond) records.push_back(xplaneRecord(16, {0, 0, r}));
        ASSERT_TRUE(receive(records));
        samples.push_back({double(f.radiansPerSecond[0]) * DEG, f.ms / 1000.0});
        double sum = 0.0, weights = 0.0;
        for (const auto& s : samples) {
            const double w = std::exp(-0.5 * std::pow((f.ms / 1000.0 - s.second) / 2.0, 2));
            sum += w * s.first;
            weights += w;
        }
        SCOPED_TRACE(f.ms);
        EXPECT_NEAR(data<AOneValueData>(ISensorData::TURN_RATE).value, sum / weights, 1e-6);
        EXPECT_EQ(sensor->getTurnRates().getCount(), int(samples.size()));
    }
}

TEST_F(XPlaneSensorTest, SilenceTurnsEveryTypeWrongAfterOneSecond) {
    EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::WRONG) << "nothing received yet";
    nowMs = 500000;
    ASSERT_TRUE(receive({xplaneRecord(20, {47.0f, 11.0f, 0.0f})}));
    for (ISensorData::Type type : {ISensorData::POSITION, ISensorData::TRAFFIC, ISensorData::ENGINE}) {
        nowMs = 500999;
        EXPECT_EQ(sensor->getWarning(type), ISensor::GOOD) << type;
        nowMs = 501000;
        EXPECT_EQ(sensor->getWarning(type), ISensor::WRONG) << type;
    }
    // Any datagram refreshes it, one of a wrong length too.
    sendBytes(std::vector<uint8_t>(7, 0));
    EXPECT_TRUE(sensor->Update());
    EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::GOOD);
}

TEST_F(XPlaneSensorTest, TheNoticeOnceEvenWithoutDataAndNoUpdateWhenNothingWaits) {
    EXPECT_FALSE(sensor->Update());
    EXPECT_TRUE(flagged().empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], L"XPlane Sensor Interface is in use.\nThe visualizations do NOT represent the actual situation.");
    const double altitude = data<AOneValueData>(ISensorData::ALTITUDE).value;
    ASSERT_TRUE(receive({xplaneRecord(20, {47.0f, 11.0f, 1000.0f})}));
    EXPECT_FALSE(sensor->Update());
    EXPECT_TRUE(flagged().empty()) << "the flags say what the last Update wrote";
    EXPECT_NE(data<AOneValueData>(ISensorData::ALTITUDE).value, altitude);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(XPlaneSensorTest, TheFactoryAndTheSensorsTypes) {
    using T = ISensorData;
    const std::vector<T::Type> types{T::GPS,         T::ATTITUDE,         T::HEADING,         T::ACCELERATION,
                                     T::POSITION,    T::ALTITUDE,         T::GROUND_SPEED,    T::VERTICAL_SPEED,
                                     T::TURN_RATE,   T::AIR_SPEED,        T::PRESSURE_OUTSIDE, T::PRESSURE_INSIDE,
                                     T::TEMPERATURE_INSIDE, T::TEMPERATURE_OUTSIDE, T::TRAFFIC, T::LOCALIZER,
                                     T::GLIDESLOPE};
    EXPECT_EQ(factory->getName(), "XPlane Flight Simulator");
    EXPECT_EQ(std::string(XPlaneSensorFactory::name), sensor_factory_names::kXPlane);
    EXPECT_EQ(factory->getSupportedDataTypes(), types);
    EXPECT_EQ(sensor->getSupportedDataTypes(), types);
    EXPECT_EQ(sensor->getName(), "XPlane Flight Simulator");
    EXPECT_EQ(sensor->getSensorDetails(), "Receives sensor data from the XPlane flight simulator.");
    EXPECT_TRUE(factory->setup(nullptr, "S1"));
    for (int t = 0; t <= T::TYPE_COUNT; ++t) {
        const bool listed = std::find(types.begin(), types.end(), static_cast<T::Type>(t)) != types.end();
        EXPECT_EQ(factory->isDataTypeSupported(static_cast<T::Type>(t)), listed) << t;
        EXPECT_EQ(sensor->isDataTypeSupported(static_cast<T::Type>(t)), listed) << t;
        EXPECT_EQ(sensor->getData(static_cast<T::Type>(t)) != nullptr, listed) << t;
    }
    EXPECT_EQ(std::string(data<LocGs_Data>(T::LOCALIZER).getType() == T::LOCALIZER ? "loc" : ""), "loc");
    EXPECT_EQ(data<ISensorData>(T::PRESSURE_INSIDE).getType(), T::PRESSURE_INSIDE);
    EXPECT_FALSE(sensor->OnCalibrate());
    EXPECT_EQ(sensor->getCalibLabelOverride(), nullptr);
}

TEST_F(XPlaneSensorTest, APortInUseIsNotShared) {
    // A second receiver on the same port gets nothing: its bind fails.
    LinkEnvironment env = environment();
    XPlaneSensor second(factory.get(), &manager, env, ISensor::GOOD, sensor->getLocalPort(), 512);
    EXPECT_EQ(second.getLocalPort(), 0);
    ASSERT_TRUE(receive({xplaneRecord(21, {0, 0, 0, 0, 1.0f})}));
    EXPECT_FALSE(second.Update());
}

// A NaN or an infinity from the simulator never reaches a record or the turn
// rate's list: the type reads WRONG, its record keeps the last value, and
// the next good record brings it back; the others stay live.
TEST_F(XPlaneSensorTest, ValuesNoAircraftCanHaveReadAsNotAvailableUntilTheNextGoodOne) {
    const float nan = std::nanf(""), inf = INFINITY;
    const struct {
        const char* name;
        int index;
        std::vector<float> good, bad;
        ISensorData::Type type;
    } cases[] = {
        {"NaN yaw rate", 16, {0, 0, 0.05f}, {0, 0, nan}, ISensorData::TURN_RATE},
        {"NaN heading", 17, {2, -5, 90}, {2, -5, nan}, ISensorData::HEADING},
        {"NaN heading, so no attitude", 17, {2, -5, 90}, {2, -5, nan}, ISensorData::ATTITUDE},
        {"infinite roll", 17, {2, -5, 90}, {2, inf, 90}, ISensorData::ATTITUDE},
        {"NaN airspeed", 3, {100, 0, 0, 105}, {nan, 0, 0, 105}, ISensorData::AIR_SPEED},
        {"ground speed -5 kt", 3, {100, 0, 0, 105}, {100, 0, 0, -5}, ISensorData::GROUND_SPEED},
        {"latitude 91", 20, {47, 11, 3000}, {91, 11, 3000}, ISensorData::POSITION},
        {"latitude 91 in the fix", 20, {47, 11, 3000}, {91, 11, 3000}, ISensorData::GPS},
        {"altitude 1e30 ft", 20, {47, 11, 3000}, {47, 11, 1e30f}, ISensorData::ALTITUDE},
        {"vertical speed inf", 21, {0, 0, 0, 0, 2}, {0, 0, 0, 0, inf}, ISensorData::VERTICAL_SPEED},
        {"slip NaN", 18, {0, 0, 0, 0, 0, 0, 0, 3}, {0, 0, 0, 0, 0, 0, 0, nan}, ISensorData::ACCELERATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        makeSensor();
        ASSERT_TRUE(receive({xplaneRecord(c.index, c.good), xplaneRecord(3, {100, 0, 0, 105})}));
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::GOOD);
        ISensorData* record = sensor->getData(c.type);
        ASSERT_NE(record, nullptr);
        const Bytes before = packed(*record);

        nowMs += 100;
        ASSERT_TRUE(receive({xplaneRecord(c.index, c.bad)}));
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::WRONG);
        if (c.index != 3) {
            EXPECT_EQ(sensor->getWarning(ISensorData::AIR_SPEED), ISensor::GOOD);
        }
        EXPECT_EQ(packed(*record), before) << "the last good values stay";
        ASSERT_FALSE(logLines.empty());
        EXPECT_EQ(logLines.back().rfind("X-Plane: ", 0), 0u) << logLines.back();

        nowMs += 100;
        ASSERT_TRUE(receive({xplaneRecord(c.index, c.good)}));
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::GOOD);
        if (c.type == ISensorData::TURN_RATE) {
            EXPECT_TRUE(std::isfinite(data<AOneValueData>(ISensorData::TURN_RATE).value));
        }
    }
}
