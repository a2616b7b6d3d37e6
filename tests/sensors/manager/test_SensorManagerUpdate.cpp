#include "SensorManagerTestSupport.h"

#include <cmath>
#include <limits>

#include "sensors/Pressure_Data.h"
#include "sensors/VerticalSpeed_Data.h"

TEST_F(ManagerFixture, SensorsWithNewDataGoToEveryForwarderInOrder) {
    addSensorFactory("fake", {ISensorData::GPS});
    manager->addSensorForwarderFactory(new StoringForwarderFactory("A", &journal));
    manager->addSensorForwarderFactory(new StoringForwarderFactory("B", &journal));
    load("SensorCount = 4\nForwarderCount = 2\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 0\n[S3]\nFactoryIndex = 0\n"
         "[F0]\nForwarderFactory = 1\n[F1]\nForwarderFactory = 0\n");
    auto* s1 = dynamic_cast<FakeSensor*>(manager->getSensorInterface(1));
    auto* s3 = dynamic_cast<FakeSensor*>(manager->getSensorInterface(3));
    s1->hasNewData = true;
    s3->hasNewData = true;

    journal.clear();
    manager->Update();
    const Journal expected = {"update S1", "B#1 forwards S1", "A#1 forwards S1", "update S2",
                              "update S3", "B#1 forwards S3", "A#1 forwards S3"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ManagerFixture, WithoutForwardersEverySensorIsPolledOncePerPass) {
    addSensorFactory("fake", {ISensorData::GPS});
    load("SensorCount = 3\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 0\n");
    auto* s1 = dynamic_cast<FakeSensor*>(manager->getSensorInterface(1));
    auto* s2 = dynamic_cast<FakeSensor*>(manager->getSensorInterface(2));
    s1->hasNewData = true;
    for (int i = 0; i < 3; ++i) manager->Update();
    EXPECT_EQ(s1->updates, 3);
    EXPECT_EQ(s2->updates, 3);
}

TEST_F(ManagerFixture, WarningLevelIsTheWorstOfPositionAttitudeHeadingAndAltitude) {
    load("SensorCount = 1\n");
    manager->Update();
    EXPECT_EQ(manager->getDefaultSensorsWarningLevel(), ISensor::WRONG);  // all null sensor

    manager->unload();
    FakeSensor* fake = loadOneSensor({ISensorData::POSITION, ISensorData::ATTITUDE, ISensorData::HEADING,
                                      ISensorData::ALTITUDE, ISensorData::GPS});
    for (ISensor::WarningLevel level : {ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::WRONG}) {
        fake->warning = level;
        manager->Update();
        EXPECT_EQ(manager->getDefaultSensorsWarningLevel(), level);
    }
}

struct VerticalSpeedFixture : ManagerFixture {
    FakeSensor* sensor = nullptr;

    void loadWith(bool fromPressure) {
        addSensorFactory("fake", {ISensorData::VERTICAL_SPEED, ISensorData::PRESSURE_OUTSIDE,
                                  ISensorData::PRESSURE_INSIDE});
        load(std::string("deriveVerticalSpeedFromPressure = ") + (fromPressure ? "1" : "0") +
             "\nSensorCount = 2\nD7 = 1\nD10 = 1\nD11 = 1\n[S1]\nFactoryIndex = 0\n");
        sensor = dynamic_cast<FakeSensor*>(manager->getSensorInterface(1));
        // No barometer until a test sets one.
        sensor->record<Pressure_Data>(ISensorData::PRESSURE_OUTSIDE).value = 0.0;
        sensor->record<Pressure_Data>(ISensorData::PRESSURE_INSIDE).value = 0.0;
    }
    void speed(double value, uint32_t stamp, double now) {
        auto& vs = sensor->record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED);
        vs.value = value;
        vs.timeStamp = stamp;
        host.now = now;
        manager->Update();
    }
    void pressure(double hPa, uint32_t stamp, double now) {
        auto& p = sensor->record<Pressure_Data>(ISensorData::PRESSURE_OUTSIDE);
        p.value = hPa;
        p.timeStamp = stamp;
        host.now = now;
        manager->Update();
    }
};

TEST_F(VerticalSpeedFixture, RecordSamplesAreFilteredWithAHalfLifeOfTwoSeconds) {
    loadWith(false);
    speed(2.0, 1000, 10.0);
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 2.0);  // the first sample is taken as it is
    speed(2.0, 1000, 11.0);
    speed(6.0, 1000, 12.0);  // same stamp: not fed again
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 2.0);
    speed(6.0, 3000, 12.0);  // two seconds after the last step: half-way
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 4.0, 1e-12);
    speed(-4.0, 5000, 14.0);
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 0.0, 1e-12);
}

TEST_F(VerticalSpeedFixture, StepsWithoutElapsedTimeOrWithoutANumberAnAircraftCanHaveAreDropped) {
    loadWith(false);
    speed(1.0, 1000, 10.0);
    speed(50.0, 2000, 10.0);        // no time has passed
    speed(50.0, 3000, 10.00005);    // below the minimum step
    speed(50.0, 4000, 9.0);         // the clock reads earlier
    speed(std::numeric_limits<double>::quiet_NaN(), 5000, 12.0);
    speed(std::numeric_limits<double>::infinity(), 6000, 13.0);
    // A climb no aircraft can have held the needle off the scale for a minute.
    speed(1e308, 6100, 13.0);
    speed(-200.0, 6200, 13.0);
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 1.0);
    speed(3.0, 7000, 12.0);  // two seconds after the last real step
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 2.0, 1e-12);
}

TEST_F(VerticalSpeedFixture, PressureSamplesNeedTwoRecordsAndUseTheirOwnStamps) {
    loadWith(true);
    const double p0 = 1013.25;
    // About 10 m higher: 1013.25 * (1 - 10 / 44330)^5.255.
    const double p1 = 1013.25 * std::pow(1.0 - 10.0 / 44330.0, 1.0 / 0.19029495718363465);
    pressure(p0, 1000, 10.0);
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 0.0);  // primes only
    speed(99.0, 77, 10.5);  // the vertical-speed record is not read meanwhile
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 0.0);
    pressure(p1, 3000, 11.0);  // 10 m in 2 s
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 5.0, 1e-6);
    pressure(p1, 3000, 12.0);  // same stamp: nothing
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 5.0, 1e-6);

    // A stamp that goes back starts over without a sample.
    pressure(p0, 2000, 13.5);
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 5.0, 1e-6);
    // Then 0 m/s for 2.5 s (the pressure half-life): half-way down.
    pressure(p0, 4000, 13.5);
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 2.5, 1e-6);
}

TEST_F(VerticalSpeedFixture, WithoutAUsablePressureTheRecordIsUsed) {
    loadWith(true);
    speed(3.0, 100, 10.0);
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 3.0);
    pressure(99.0, 500, 11.0);  // below 100 hPa: no barometer
    EXPECT_DOUBLE_EQ(manager->getFilteredVerticalSpeed(), 3.0);
    speed(1.0, 200, 12.0);  // 2 s after the first step
    EXPECT_NEAR(manager->getFilteredVerticalSpeed(), 3.0 - 2.0 * (1.0 - std::exp(-0.2772588722239781 * 2.0)),
                1e-12);
}
