// Values a device marks not available, or that no aircraft can have, turn the
// record WRONG at once (so the gauges show no data) and keep the last value
// out of sight; the next good report makes it GOOD again.
#include "GDL90SensorTestSupport.h"

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"

TEST_F(GDL90SensorTest, OutOfRangeAndUnavailableValuesShowNoData) {
    const struct {
        const char* name;
        ISensorData::Type type;
        Bytes good;
        double goodValue;
        Bytes bad;
    } cases[] = {
        {"geometric altitude +163,835 ft", ISensorData::ALTITUDE, geoAltMessage(200), 1000 * 0.3048, geoAltMessage(0x7FFF)},
        {"geometric altitude -163,840 ft", ISensorData::ALTITUDE, geoAltMessage(200), 1000 * 0.3048, geoAltMessage(0x8000)},
        {"ownship vertical speed -32,640 ft/min", ISensorData::VERTICAL_SPEED, ownshipMessage(123, 0x001), 0.32512,
         ownshipMessage(123, 0xE02)},
        {"ownship vertical speed in the reserved codes", ISensorData::VERTICAL_SPEED, ownshipMessage(123, 0x001), 0.32512,
         ownshipMessage(123, 0x7FF)},
        {"ownship vertical speed not available", ISensorData::VERTICAL_SPEED, ownshipMessage(123, 0x001), 0.32512,
         ownshipMessage(123, 0x800)},
        {"ownship ground speed 4,094 kt or more", ISensorData::GROUND_SPEED, ownshipMessage(123, 0x001), 123.0,
         ownshipMessage(0xFFE, 0x001)},
        {"Stratux vertical speed -32,640 ft/min", ISensorData::VERTICAL_SPEED, stratuxAhrs({{20, 500}}), 500 * 0.00508,
         stratuxAhrs({{20, 0x8080}})},
        {"Stratux airspeed -32,768 kt", ISensorData::AIR_SPEED, stratuxAhrs({{16, 120}}), 120.0,
         stratuxAhrs({{16, 0x8000}})},
        {"Stratux airspeed not available", ISensorData::AIR_SPEED, stratuxAhrs({{16, 120}}), 120.0, stratuxAhrs({})},
        {"ForeFlight airspeed 5,000 kt", ISensorData::AIR_SPEED,
         MessageBuilder(ffAhrs(0, 0, 900)).at(8, be16(95)).bytes, 95.0,
         MessageBuilder(ffAhrs(0, 0, 900)).at(8, be16(5000)).bytes},
        {"Stratux load factor 33 g", ISensorData::ACCELERATION, stratuxAhrs({{10, 0}, {14, 10}}), -9.81,
         stratuxAhrs({{10, 0}, {14, 330}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeUdpSensor();
        sensor->altitudeInterpretation = 1; // MSL: the altitude as sent
        auto shown = [&] {
            if (c.type == ISensorData::ACCELERATION) return data<Acceleration_Data>(c.type).y;
            return data<AOneValueData>(c.type).value;
        };
        ASSERT_TRUE(receive({c.good}));
        EXPECT_NEAR(shown(), c.goodValue, 1e-9);
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::GOOD);
        now += 0.2;
        ASSERT_TRUE(receive({c.bad}));
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::WRONG) << "no data, at once";
        EXPECT_NEAR(shown(), c.goodValue, 1e-9) << "the bad value never reaches the record";
        now += 0.2;
        ASSERT_TRUE(receive({c.good}));
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::GOOD);
    }
}

TEST_F(GDL90SensorTest, AnotherSourceStillGivesTheValue) {
    // The Stratux report has no vertical speed; the ownship report has one.
    makeUdpSensor();
    ASSERT_TRUE(receive({stratuxAhrs({}), ownshipMessage(123, 0x002)}));
    EXPECT_EQ(sensor->getWarning(ISensorData::VERTICAL_SPEED), ISensor::GOOD);
    EXPECT_DOUBLE_EQ(data<AOneValueData>(ISensorData::VERTICAL_SPEED).value, 2 * 0.32512);
    // Without a report that carries it the record only degrades, as before.
    now += 5.0;
    ASSERT_TRUE(receive({heartbeat()}));
    EXPECT_EQ(sensor->getWarning(ISensorData::VERTICAL_SPEED), ISensor::MAYBE_WRONG);
}
