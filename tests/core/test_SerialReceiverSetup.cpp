// The serial receivers' factories in the application: absent from the
// product's registry, made usable by one registration after the product's
// kinds, and their settings forms run as the pilot reaches them, typed into
// and closed with real clicks while their frame loop runs.
#include "panels/PanelTestSupport.h"

#include "core/StartUp.h"
#include "sensors/devices/ComGPSReceiver.h"
#include "sensors/devices/ComGPSReceiverFactory.h"
#include "sensors/devices/LevilSensor.h"
#include "sensors/devices/LevilSensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/FormRobot.h"
#include "support/PtyPair.h"

namespace {

class SerialReceiverSetupTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        robot = new FormRobot(device);
    }


    FormRobot* robot = nullptr;
};

} // namespace

TEST_F(SerialReceiverSetupTest, AbsentFromTheProductAndUsableWithOneRegistration) {
    SensorManager* sensors = context->sensorManager;
    registerSensorKinds(context);
    std::vector<ISensorFactory*>& kinds = sensors->getSensorFactories();
    ASSERT_EQ(kinds.size(), 8u);
    for (ISensorFactory* kind : kinds) {
        EXPECT_NE(kind->getName(), ComGPSReceiverFactory::name);
        EXPECT_NE(kind->getName(), LevilSensorFactory::name);
    }
    // After the product's kinds: every stored "FactoryIndex" keeps its meaning.
    sensors->addSensorFactory(new ComGPSReceiverFactory(sensors));
    sensors->addSensorFactory(new LevilSensorFactory(sensors));
    EXPECT_EQ(kinds[8]->getName(), "GPSReceiver (RS232)");
    EXPECT_EQ(kinds[9]->getName(), "3rd party LevilSensor (RS232)");

    PtyPair gps, ahrs;
    const std::string setUp =
        "SensorCount = 3\nD0 = 1\nD1 = 2\n"
        "[S1]\nFactoryIndex = 8\ndevice = " +
        gps.slavePath +
        "\nbufferSize = 256\ntimeoutMs = 1100\nbaudRate = 9600\n"
        "[S2]\nFactoryIndex = 9\ndevice = " +
        ahrs.slavePath + "\nbufferSize = 256\ntimeoutMs = 1100\nbaudRate = 115200\n";
    config.setFromString(setUp.c_str());
    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    ASSERT_EQ(sensors->getSensorInterfaceCount(), 3);
    auto* receiver = dynamic_cast<ComGPSReceiver*>(sensors->getSensorInterface(1));
    auto* levil = dynamic_cast<LevilSensor*>(sensors->getSensorInterface(2));
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(levil, nullptr);
    EXPECT_EQ(receiver->getName(), "ComGPSReceiver at: " + gps.slavePath);
    EXPECT_EQ(levil->getName(), "LevilSensor at: " + ahrs.slavePath);
    EXPECT_EQ(sensors->getDefaultSensor(ISensorData::GPS), receiver);
    EXPECT_EQ(sensors->getDefaultSensor(ISensorData::ATTITUDE), levil);
}

TEST_F(SerialReceiverSetupTest, AnEmptySectionReadsAsAnEmptyDeviceAndZeros) {
    for (auto* factory :
         std::initializer_list<ASerialReceiverFactory*>{new ComGPSReceiverFactory(), new LevilSensorFactory()}) {
        std::unique_ptr<ASerialReceiverFactory> owned(factory);
        SCOPED_TRACE(factory->getName());
        EXPECT_EQ(factory->getSettings().device, "/dev/ttyUSB0") << "before any section";
        EXPECT_EQ(factory->getSettings().bufferSize, 256);
        config.sections.clear();
        config.setFromString("[S1]\nother = 1\n");
        factory->loadSetupFromIni(&config, "S1");
        EXPECT_EQ(factory->getSettings().device, "");
        EXPECT_EQ(factory->getSettings().bufferSize, 0);
        EXPECT_EQ(factory->getSettings().timeoutMs, 0);
        EXPECT_EQ(factory->getSettings().baudRate, 0);
        // A receiver made from that opens nothing and reports its data lost.
        std::unique_ptr<ISensor> sensor(factory->Create());
        EXPECT_FALSE(sensor->Update());
        EXPECT_EQ(sensor->getWarning(factory->getSupportedDataTypes()[0]), ISensor::WRONG);
        // A damaged section cannot fail the start-up.
        config.sections.clear();
        config.setFromString("[S1]\ndevice = /nonexistent\nbufferSize = -5\ntimeoutMs = x\nbaudRate = 99999999999\n");
        factory->loadSetupFromIni(&config, "S1");
        EXPECT_EQ(factory->getSettings().bufferSize, -5);
        std::unique_ptr<ISensor> damaged(factory->Create());
        EXPECT_FALSE(damaged->Update());
    }
}

TEST_F(SerialReceiverSetupTest, GPSFormWritesItsFourRows) {
    ComGPSReceiverFactory factory(context->sensorManager);
    config.setFromString("SensorCount = 2\n[S1]\nother = kept\n");
    robot
        ->then([](FormRobot& r) {
            r.click(r.rowBox(3));
            r.type(L"\b\b\b\b9600\r");
        })
        .then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(factory.setup(&config, "S1"));
    const IniFile::Section expected = {{"device", "/dev/ttyUSB0"},
                                       {"bufferSize", "256"},
                                       {"timeoutMs", "1100"},
                                       {"baudRate", "9600"},
                                       {"other", "kept"}};
    EXPECT_EQ(config.getSection("S1"), expected);
    factory.loadSetupFromIni(&config, "S1");
    EXPECT_EQ(factory.getSettings().baudRate, 9600);
}

TEST_F(SerialReceiverSetupTest, LevilFormProposesAnotherDeviceThanTheFactoryHolds) {
    LevilSensorFactory factory(context->sensorManager);
    EXPECT_EQ(factory.getSettings().device, "/dev/ttyUSB0");
    config.setFromString("[S2]\n");
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(factory.setup(&config, "S2"));
    EXPECT_EQ(config.get("S2", "device"), "/dev/ttyACM0");
    EXPECT_EQ(config.get("S2", "baudRate"), "4800");
    // A section that names its device keeps it.
    config.sections.clear();
    config.setFromString("[S2]\ndevice = /dev/ttyS3\n");
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(factory.setup(&config, "S2"));
    EXPECT_EQ(config.get("S2", "device"), "/dev/ttyS3");
}

TEST_F(SerialReceiverSetupTest, CancelWritesNothingAndWithoutTheApplicationThereIsNoForm) {
    LevilSensorFactory factory(context->sensorManager);
    config.setFromString("[S1]\ndevice = /dev/ttyS3\n");
    const std::string before = config.toString();
    robot
        ->then([](FormRobot& r) {
            r.click(r.rowBox(0));
            r.type(L"\b\b\r");
        })
        .then([](FormRobot& r) { r.click(r.formButton(L"Cancel")); });
    EXPECT_FALSE(factory.setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
    EXPECT_FALSE(ComGPSReceiverFactory().setup(&config, "S1"));
    EXPECT_FALSE(LevilSensorFactory().setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
}
