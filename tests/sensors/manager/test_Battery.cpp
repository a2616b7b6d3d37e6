#include "SensorManagerTestSupport.h"
#include "support/DebugOutputOn.h"

#include <cmath>

// A fixture tree of power-supply folders below the host's battery root; the
// clock moves 1.5 s per pass so that every pass reads the files.
struct BatteryFixture : ManagerFixture {
    void SetUp() override {
        ManagerFixture::SetUp();
        load("SensorCount = 1\n");
    }
    void write(const std::string& file, const std::string& text) {
        host.home.write("power_supply/" + file, text + "\n");
    }
    void pass() {
        host.now += 1.5;
        manager->Update();
    }
    bool lowBatteryShown() { return host.hasMessage(manager->lowBatteryMessageKey()); }
    bool powerLostShown() { return host.hasMessage(manager->powerMessageKey()); }
};

TEST_F(BatteryFixture, OnlyACapacityFileGivesTheFillButNoState) {
    write("CMB0/capacity", "57");
    pass();
    EXPECT_DOUBLE_EQ(manager->getBatteryFill(), 0.57);
    EXPECT_EQ(manager->getBatteryState(), 0);
    write("CMB0/capacity", "10");
    pass();
    EXPECT_DOUBLE_EQ(manager->getBatteryFill(), 0.10);
    EXPECT_FALSE(lowBatteryShown());
}

TEST_F(BatteryFixture, FoldersAreTriedInOrderAndFilesReadAtMostOnceASecond) {
    write("BAT1/capacity", "80");
    write("CMB1/capacity", "20");
    write("CMB1/status", "Full");
    host.now = 0.9;
    manager->Update();  // less than a second after construction
    EXPECT_EQ(manager->getBatteryFill(), 0.0);
    host.now = 1.2;
    manager->Update();
    EXPECT_DOUBLE_EQ(manager->getBatteryFill(), 0.80);
    EXPECT_EQ(manager->getBatteryState(), 2);
    write("BAT1/capacity", "garbage");
    host.now = 2.1;
    manager->Update();
    EXPECT_DOUBLE_EQ(manager->getBatteryFill(), 0.80);
    host.now = 2.3;
    manager->Update();
    EXPECT_EQ(manager->getBatteryFill(), 0.0);  // a line without a number
}

TEST_F(BatteryFixture, LosingExternalPowerIsShownUntilPowerReturns) {
    write("BAT0/capacity", "90");
    write("BAT0/status", "Charging");
    pass();
    EXPECT_FALSE(powerLostShown());
    write("BAT0/status", "Discharging");
    pass();
    ASSERT_TRUE(powerLostShown());
    EXPECT_EQ(host.message(manager->powerMessageKey()).text, L"\nExternal power lost.\n");
    EXPECT_EQ(host.message(manager->powerMessageKey()).colour, 3);
    EXPECT_EQ(host.message(manager->powerMessageKey()).durationMs, -1);
    pass();
    EXPECT_EQ(host.posts.size(), 1u);  // shown once
    EXPECT_TRUE(host.turnOffOffers.empty());

    write("BAT0/status", "discharging");  // any other word: external power
    pass();
    EXPECT_EQ(manager->getBatteryState(), 2);
    EXPECT_FALSE(powerLostShown());
}

TEST_F(BatteryFixture, LowBatteryIsShownInHalfPercentStepsWhileDischarging) {
    write("BAT0/status", "Discharging");
    write("BAT0/capacity", "15");
    pass();
    ASSERT_TRUE(lowBatteryShown());
    EXPECT_EQ(host.message(manager->lowBatteryMessageKey()).text, L"\nLow Battery: 15%\n");
    EXPECT_EQ(host.message(manager->lowBatteryMessageKey()).colour, 3);
    EXPECT_EQ(host.message(manager->lowBatteryMessageKey()).durationMs, -1);
    const size_t posts = host.posts.size();
    pass();  // unchanged: not posted again
    EXPECT_EQ(host.posts.size(), posts);
    write("BAT0/capacity", "14");
    pass();
    EXPECT_EQ(host.message(manager->lowBatteryMessageKey()).text, L"\nLow Battery: 14%\n");

    // Power returns: the warning goes, and stays away while charging.
    write("BAT0/status", "Charging");
    pass();
    EXPECT_FALSE(lowBatteryShown());
    write("BAT0/capacity", "12");
    pass();
    EXPECT_FALSE(lowBatteryShown());

    // Above 15 % there is no warning.
    write("BAT0/status", "Discharging");
    write("BAT0/capacity", "16");
    pass();
    EXPECT_FALSE(lowBatteryShown());
}

TEST_F(BatteryFixture, ChargeSpeedNeedsTwoSamplesAndFavoursTheNewerRate) {
    double speed = 123.0;
    EXPECT_FALSE(manager->getBatteryChargeSpeed(speed));
    EXPECT_EQ(speed, 123.0);

    write("BAT0/capacity", "50");
    pass();  // t = 1.5: the first sample
    EXPECT_FALSE(manager->getBatteryChargeSpeed(speed));
    EXPECT_EQ(manager->getLastChargeSpeedMeasurementTime(), 1.5);

    write("BAT0/capacity", "40");
    host.now = 11.5;
    manager->Update();  // 10 s later: -0.01 per second, placed at 6.5 s
    ASSERT_TRUE(manager->getBatteryChargeSpeed(speed));
    const double w = std::exp(-0.5 * std::pow(6.5 / 3.0, 2.0));  // weight of the starting rate 0
    EXPECT_NEAR(speed, -0.01 / (1.0 + w), 1e-12);
    EXPECT_LT(speed, -0.005);
    EXPECT_EQ(manager->getLastChargeSpeedMeasurementTime(), 11.5);
}

TEST_F(BatteryFixture, TheTurnOffOfferShutsDownThroughTheInjectedCommand) {
    host.offerAutoTurnOff = true;
    addSensorFactory("fake", {ISensorData::GPS});
    manager->unload();
    load("SensorCount = 3\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 0\n");
    write("BAT0/status", "Full");
    pass();
    write("BAT0/status", "Discharging");
    pass();
    ASSERT_EQ(host.turnOffOffers.size(), 1u);
    EXPECT_EQ(host.shutdownCommands, 0);

    journal.clear();
    DebugOutputOn diagnostics;
    testing::internal::CaptureStdout();
    host.turnOffOffers[0]();  // "Yes", or the time-out
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tryShutdown\n");
    EXPECT_EQ(journal, (Journal{"shutdown S1", "shutdown S2"}));
    EXPECT_EQ(host.shutdownCommands, 1);
}

TEST_F(BatteryFixture, ADeviceWithoutBatteryIsNeverSwitchedOff) {
    addSensorFactory("fake", {ISensorData::GPS});
    manager->unload();
    load("SensorCount = 2\n[S1]\nFactoryIndex = 0\n");
    journal.clear();
    testing::internal::CaptureStdout();
    manager->tryShutdown();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(journal, (Journal{"shutdown S1"}));
    EXPECT_EQ(host.shutdownCommands, 0);
    EXPECT_EQ(host.logLines.size(), 1u);
}

TEST_F(ManagerFixture, TheFirstReplaySensorOfALoadControlsThePlayPosition) {
    FakeSensorFactory* replay = addSensorFactory("replay", allTypes());
    replay->onCreate = [this](FakeSensor* sensor) { manager->registerSeekableSensor(sensor); };
    load("SensorCount = 3\nD0 = 2\nD4 = 2\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 0\n");
    ASSERT_NE(manager->getPrimarySeekableSensor(), nullptr);
    EXPECT_EQ(manager->getPrimarySeekableSensor()->getName(), "S1");

    // Registered after the defaults are set, the sensor with more types wins.
    manager->registerSeekableSensor(dynamic_cast<ISeekableSensor*>(manager->getSensorInterface(2)));
    EXPECT_EQ(manager->getPrimarySeekableSensor()->getName(), "S2");

    manager->unload();
    load("SensorCount = 1\n");
    EXPECT_EQ(manager->getPrimarySeekableSensor(), nullptr);
}
