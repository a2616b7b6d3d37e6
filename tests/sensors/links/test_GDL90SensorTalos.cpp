// Talos messages carry a device time stamp: older or equal ones are dropped
// while the kept one is fresh, and newer ones are smoothed into the kept one.
#include "GDL90SensorTestSupport.h"

#include "sensors/AOneValueData.h"
#include "sensors/gdl90/TalosCompassMessage.h"
#include "sensors/gdl90/TalosPressureMessage.h"

namespace {

IGDL90Message* pressure(float hPa, double timeStamp, bool valid = true) {
    auto* m = new TalosPressureMessage();
    m->staticPressure = hPa;
    m->timeStamp = timeStamp;
    m->valid = valid;
    return m;
}

IGDL90Message* compass(float heading, double timeStamp) {
    auto* m = new TalosCompassMessage();
    m->heading = heading;
    m->trueHeading = heading;
    m->timeStamp = timeStamp;
    m->valid = true;
    return m;
}

} // namespace

TEST_F(GDL90SensorTest, TalosTimeStampsDecideAndNewValuesAreSmoothed) {
    makeUdpSensor(GDL90Sensor::TALOS);
    const auto outside = [&] {
        sensor->updateDataExceptTrafficAndUAT(now);
        return data<AOneValueData>(ISensorData::PRESSURE_OUTSIDE).value;
    };
    sensor->processReceivedGDL90Message(pressure(1000.0f, 5.0), now);
    EXPECT_FLOAT_EQ(outside(), 1000.0f);

    now += 0.01;
    sensor->processReceivedGDL90Message(pressure(1010.0f, 5.0), now); // same stamp: dropped
    EXPECT_FLOAT_EQ(outside(), 1000.0f);
    sensor->processReceivedGDL90Message(pressure(1010.0f, 6.0, false), now); // invalid: dropped
    EXPECT_FLOAT_EQ(outside(), 1000.0f);
    sensor->processReceivedGDL90Message(pressure(1010.0f, 6.0), now);
    EXPECT_FLOAT_EQ(outside(), 1003.0f); // 0.3 new + 0.7 old

    // Once the kept one is older than half its validity, even an equal stamp replaces it.
    now += gdl90PacketTimeout[IGDL90Message::TALOS_PRESSURE] / 2.0 + 0.01;
    sensor->processReceivedGDL90Message(pressure(1013.0f, 6.0), now);
    EXPECT_FLOAT_EQ(outside(), static_cast<float>(0.3 * 1013.0 + 0.7 * 1003.0));
}

TEST_F(GDL90SensorTest, TalosCompassSmoothingTakesTheShortWayAcrossNorth) {
    makeUdpSensor(GDL90Sensor::TALOS);
    sensor->processReceivedGDL90Message(compass(350.0f, 1.0), now);
    now += 0.01;
    sensor->processReceivedGDL90Message(compass(10.0f, 2.0), now);
    sensor->updateDataExceptTrafficAndUAT(now);
    EXPECT_NEAR(data<AOneValueData>(ISensorData::HEADING).value, 356.0, 1e-4);
}

TEST_F(GDL90SensorTest, TalosIgnoresOwnshipReports) {
    makeUdpSensor(GDL90Sensor::TALOS);
    ASSERT_TRUE(receive({withId(kTrafficN825V, 0x0A)}));
    for (ISensorData::Type type : {ISensorData::POSITION, ISensorData::GROUND_SPEED, ISensorData::VERTICAL_SPEED,
                                   ISensorData::PRESSURE_INSIDE}) {
        EXPECT_FALSE(sensor->lastTimeUpdated(type)) << type;
        EXPECT_EQ(sensor->getWarning(type), ISensor::WRONG) << type;
    }
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::WRONG); // own-ship track not used
}
