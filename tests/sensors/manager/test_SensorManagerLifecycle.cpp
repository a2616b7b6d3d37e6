#include "SensorManagerTestSupport.h"

#include <algorithm>

#include "sensors/Altitude_Data.h"
#include "sensors/ISensorDataReceiver.h"
#include "sensors/manager/NullSensor.h"

namespace {

class CountingReceiver : public ISensorDataReceiver {
public:
    void OnSensorUpdate(SensorManager*) override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(SensorManagerLifecycle, StartsEmptyWithEveryTypeUnassigned) {
    FakeHost host;
    SensorManager manager(&host);
    EXPECT_EQ(manager.getSensorInterfaceCount(), 0);
    EXPECT_EQ(manager.getSensorForwarderCount(), 0);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        EXPECT_EQ(manager.getDefaultSensor(static_cast<ISensorData::Type>(t)), nullptr);
        EXPECT_EQ(manager.getSensorDataFactory(static_cast<ISensorData::Type>(t)), nullptr);
    }
    // No record factory: no record, and a null sensor built now answers null.
    EXPECT_EQ(manager.createSensorData(ISensorData::ALTITUDE), nullptr);
    NullSensor empty(&manager);
    EXPECT_EQ(empty.getData(ISensorData::ALTITUDE), nullptr);
    EXPECT_EQ(manager.getPlaybackState(), SensorManager::PLAYING);
    EXPECT_EQ(manager.getTrackBearingReference(), SensorManager::TRUE_NORTH);
    EXPECT_EQ(manager.getFilteredVerticalSpeed(), 0.0);
}

TEST(SensorManagerLifecycle, DestructionDeletesEveryRegisteredPieceOnceAndNoReceiver) {
    FakeHost host;
    Journal journal;
    CountingReceiver receiver;
    {
        SensorManager manager(&host);
        manager.registerSensorDataReceiver(&receiver);
        manager.addSensorFactory(new FakeSensorFactory("A", {ISensorData::GPS}, &journal));
        manager.addSensorFactory(new FakeSensorFactory("B", {ISensorData::GPS}, &journal));
        manager.addSensorForwarderFactory(new StoringForwarderFactory("UDP", &journal));
        IniFile config;
        config.setFromString("SensorCount = 3\nForwarderCount = 1\n[S1]\nFactoryIndex = 1\n[S2]\nFactoryIndex = 0\n"
                             "[F0]\nForwarderFactory = 0\n");
        manager.loadSensorSettingsFromIni(&config, false);
        journal.clear();
    }
    const Journal expected = {"delete UDP#1", "delete S1", "delete S2",
                              "delete factory A", "delete factory B", "delete factory UDP"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(receiver.calls, 0);
}

TEST_F(ManagerFixture, UnloadEmptiesSensorsForwardersAndTheDefaultMap) {
    addSensorFactory("A", {ISensorData::GPS});
    manager->addSensorForwarderFactory(new StoringForwarderFactory("UDP", &journal));
    load("SensorCount = 2\nD0 = 1\nForwarderCount = 1\n[S1]\nFactoryIndex = 0\n[F0]\nForwarderFactory = 0\n");
    ASSERT_EQ(manager->getSensorInterfaceCount(), 2);
    ASSERT_EQ(manager->getSensorForwarderCount(), 1);

    journal.clear();
    manager->unload();
    EXPECT_EQ(journal, (Journal{"delete UDP#1", "delete S1"}));
    EXPECT_EQ(manager->getSensorInterfaceCount(), 0);
    EXPECT_EQ(manager->getSensorForwarderCount(), 0);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(manager->getDefaultSensor(static_cast<ISensorData::Type>(t)), nullptr);

    // Updating between unload and the next load is harmless.
    manager->Update();
    EXPECT_EQ(manager->getDefaultSensorsWarningLevel(), ISensor::WRONG);
}

TEST_F(ManagerFixture, SensorInterfacesOfATypeListTheNullSensorFirst) {
    addSensorFactory("gps", {ISensorData::GPS, ISensorData::POSITION});
    addSensorFactory("baro", {ISensorData::PRESSURE_INSIDE});
    load("SensorCount = 4\n[S1]\nFactoryIndex = 1\n[S2]\nFactoryIndex = 0\n[S3]\nFactoryIndex = 0\n");
    const std::vector<ISensor*> position = manager->getSensorInterfaces(ISensorData::POSITION);
    ASSERT_EQ(position.size(), 3u);
    EXPECT_EQ(position[0]->getName(), "NullSensor");
    EXPECT_EQ(position[1]->getName(), "S2");
    EXPECT_EQ(position[2]->getName(), "S3");
    EXPECT_EQ(manager->getSensorInterfaces(ISensorData::ENGINE).size(), 1u);
}

TEST_F(ManagerFixture, ReceiversAreToldInOrderAndUnregisteredOneEntryAtATime) {
    load("SensorCount = 1\n");
    CountingReceiver a, b;
    manager->registerSensorDataReceiver(&a);
    manager->registerSensorDataReceiver(&b);
    manager->registerSensorDataReceiver(&a);
    manager->Update();
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 1);

    manager->unregisterSensorDataReceiver(&a);
    manager->Update();
    EXPECT_EQ(a.calls, 3);
    manager->unregisterSensorDataReceiver(&a);
    manager->unregisterSensorDataReceiver(&a);  // absent: nothing happens
    manager->Update();
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 3);
    EXPECT_EQ(host.logbookUpdates, 3);
}

TEST_F(ManagerFixture, NullSensorAnswersEveryTypeWithTheFactoryRecord) {
    std::unique_ptr<ISensor> sensor(new NullSensor(manager.get()));
    EXPECT_EQ(sensor->getName(), "NullSensor");
    auto* altitude = dynamic_cast<Altitude_Data*>(sensor->getData(ISensorData::ALTITUDE));
    ASSERT_NE(altitude, nullptr);
    std::unique_ptr<ISensorData> fresh(manager->createSensorData(ISensorData::ALTITUDE));
    EXPECT_EQ(altitude->value, dynamic_cast<Altitude_Data&>(*fresh).value);
    EXPECT_EQ(altitude->timeStamp, 0u);
    EXPECT_EQ(sensor->getData(ISensorData::ALTITUDE), altitude);

    EXPECT_EQ(sensor->getData(static_cast<ISensorData::Type>(23)), nullptr);
    EXPECT_TRUE(sensor->isDataTypeSupported(ISensorData::WIDEBAND));
    EXPECT_FALSE(sensor->isDataTypeSupported(static_cast<ISensorData::Type>(23)));
    EXPECT_EQ(sensor->getSupportedDataTypes(), allTypes());
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        ASSERT_NE(sensor->getData(type), nullptr);
        EXPECT_EQ(sensor->getData(type)->getType(), t);
        EXPECT_EQ(sensor->getWarning(type), ISensor::WRONG);
        EXPECT_FALSE(sensor->lastTimeUpdated(type));
    }
    EXPECT_FALSE(sensor->Update());
    EXPECT_FALSE(sensor->Update());
    EXPECT_FALSE(sensor->OnCalibrate());
    EXPECT_EQ(sensor->getCalibLabelOverride(), nullptr);
    EXPECT_EQ(sensor->getSensorDetails(), "-");
    EXPECT_FALSE(sensor->isUsableForAutomaticLogging());
    // Deleting through ISensor* frees the 23 records (the leak checker watches).
}

TEST(SensorInterfaces, WarningWordsMapToLevels) {
    EXPECT_EQ(ISensor::warningLevelFromString("GOOD"), ISensor::GOOD);
    EXPECT_EQ(ISensor::warningLevelFromString("MAYBE_WRONG"), ISensor::MAYBE_WRONG);
    EXPECT_EQ(ISensor::warningLevelFromString("WRONG"), ISensor::WRONG);
    EXPECT_EQ(ISensor::warningLevelFromString("good"), ISensor::WRONG);
    EXPECT_EQ(ISensor::warningLevelFromString(""), ISensor::WRONG);
}

TEST(SensorInterfaces, ForwarderFactoriesStoreNothingByDefault) {
    Journal journal;
    FakeForwarderFactory factory("plain", &journal);
    IniFile config;
    EXPECT_FALSE(factory.loadSetupFromIni(&config, "F0"));
    EXPECT_FALSE(factory.saveSetupToIni(&config, "F0"));
    EXPECT_FALSE(config.isSectionAvailable("F0"));
}
