// The receiver's factory: names and types, its four settings in a sensor
// section, the sensors it makes, and how both UDP factories ask the host for
// their forms.
#include "UDPTestSupport.h"

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/links/UDPForwarderFactory.h"
#include "sensors/links/UDPSensor.h"
#include "sensors/links/UDPSensorFactory.h"

namespace {

class UDPSensorFactoryTest : public UDPLinkTest {};

TEST_F(UDPSensorFactoryTest, NamesAndEveryDataType) {
    UDPSensorFactory factory(manager.get(), environment());
    EXPECT_EQ(factory.getName(), "UDP (forwarded data)");
    EXPECT_EQ(factory.getSupportedDataTypes(), allTypes());
    for (ISensorData::Type t : allTypes()) EXPECT_TRUE(factory.isDataTypeSupported(t));
    EXPECT_FALSE(factory.isDataTypeSupported(static_cast<ISensorData::Type>(23)));
    EXPECT_EQ(factory.getBindPort(), 1991);
    EXPECT_EQ(factory.getBufferSize(), 1048576);
    EXPECT_EQ(factory.getTimeOut(), 500);
    std::unique_ptr<ISensor> sensor(factory.Create());
    EXPECT_EQ(sensor->getName(), "UDPSensor");
    EXPECT_EQ(sensor->getSupportedDataTypes(), allTypes());
    EXPECT_FALSE(sensor->isUsableForAutomaticLogging());
    EXPECT_FALSE(sensor->OnCalibrate());
    EXPECT_EQ(sensor->getCalibLabelOverride(), nullptr);
}

TEST_F(UDPSensorFactoryTest, ASectionReadsAsWrittenAndMissingOrBadKeysAsZero) {
    struct Case {
        const char* keys;
        bool ipv6;
        int port, bufferSize, timeOut;
        size_t refusals;
    } cases[] = {
        {"", false, 0, 0, 0, 0},
        {"ipv6 = 1\nbindPort = 2000\nbufferSize = 65536\ntimeOut = 800\n", true, 2000, 65536, 800, 0},
        {"ipv6 = 0\nbindPort = 70863\ntimeOut = -3\n", false, 0, 0, 0, 2},
        {"ipv6 = on\nbufferSize = lots\n", false, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        logLines.clear();
        UDPSensorFactory factory(manager.get(), environment());
        IniFile file;
        file.setFromString((std::string("[S1]\n") + c.keys).c_str());
        factory.loadSetupFromIni(&file, "S1");
        EXPECT_EQ(factory.getIpv6(), c.ipv6);
        EXPECT_EQ(factory.getBindPort(), c.port);
        EXPECT_EQ(factory.getBufferSize(), c.bufferSize);
        EXPECT_EQ(factory.getTimeOut(), c.timeOut);
        EXPECT_EQ(logLines.size(), c.refusals);
    }
}

// A section without keys: port 0 and time-out 0, so every type reads WRONG
// even while packets arrive.
TEST_F(UDPSensorFactoryTest, ASectionWithoutKeysMakesASensorThatIsAlwaysTimedOut) {
    UDPSensorFactory factory(manager.get(), environment());
    IniFile empty;
    factory.loadSetupFromIni(&empty, "S1");
    std::unique_ptr<UDPSensor> sensor(dynamic_cast<UDPSensor*>(factory.Create()));
    ASSERT_NE(sensor, nullptr);
    sensor->Update();
    ASSERT_TRUE(sensor->isBound());
    LoopbackSender to(sensor->getLocalPort());
    to.send(datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, 1)}}));
    EXPECT_TRUE(sensor->Update());
    EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::HEADING));
    EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::WRONG);
    EXPECT_EQ(sensor->getSensorDetails(), "Timeout: 0 ms");
}

// Asks for the form and answers it with the values the test gives, as Ok would.
class FormHost : public FakeHost {
public:
    bool editSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                          const SettingsFormLoop& loop) override {
        asked.push_back({section, descriptor, loop.helpPage, loop.pollSensors, loop.drawAfterGUI,
                         file->getSection(section)});
        for (const auto& [key, value] : answer) file->set(section, key, value);
        return ok;
    }
    struct Asked {
        std::string section;
        std::wstring descriptor;
        std::string helpPage;
        bool pollSensors, drawAfterGUI;
        IniFile::Section shown;  // what the file held when the form opened
    };
    std::vector<Asked> asked;
    std::map<std::string, std::string> answer;
    bool ok = true;
};

TEST(UDPFactoryForms, TheReceiverEditsItsSectionWithoutPollingTheSensors) {
    FormHost host;
    SensorManager manager(&host);
    UDPSensorFactory factory(&manager, LinkEnvironment::standalone());
    IniFile config;
    config.setFromString("[S2]\nbindPort = 1234\n");
    host.answer = {{"bindPort", "4321"}};
    EXPECT_TRUE(factory.setup(&config, "S2"));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].section, "S2");
    EXPECT_EQ(host.asked[0].descriptor, udpSensorSetupGUI);
    EXPECT_EQ(host.asked[0].helpPage, "Forwarding.hti");
    EXPECT_FALSE(host.asked[0].pollSensors);
    EXPECT_FALSE(host.asked[0].drawAfterGUI);
    EXPECT_EQ(config.get("S2", "bindPort"), "4321");
    // The factory takes the values at the next load.
    EXPECT_EQ(factory.getBindPort(), 1991);

    host.ok = false;
    EXPECT_FALSE(factory.setup(&config, "S2"));
    UDPSensorFactory standalone(nullptr, LinkEnvironment::standalone());
    EXPECT_FALSE(standalone.setup(&config, "S2"));
    EXPECT_EQ(host.asked.size(), 2u);
}

TEST(UDPFactoryForms, TheForwarderOpensOnDefaultsPollsAndDrawsOverlaysAndTakesTheValuesAfterOk) {
    FormHost host;
    SensorManager manager(&host);
    UDPForwarderFactory factory(&manager, LinkEnvironment::standalone());
    IniFile stored;
    stored.setFromString("[F0]\nBroadcast = 0\nTargetAddress = 127.0.0.1\nTargetPort = 5000\n");
    factory.loadSetupFromIni(&stored, "F0");
    host.answer = {{"Ipv6", "0"}, {"Broadcast", "0"}, {"TargetAddress", "127.0.0.2"}, {"TargetPort", "2222"}};
    EXPECT_TRUE(factory.setup());
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].section, "");
    EXPECT_TRUE(host.asked[0].shown.empty()) << "the form opens on an empty file, so with its defaults";
    EXPECT_EQ(host.asked[0].descriptor, UDPForwarderFactory::setupGUI);
    EXPECT_EQ(host.asked[0].helpPage, "Forwarding.hti");
    EXPECT_TRUE(host.asked[0].pollSensors);
    EXPECT_TRUE(host.asked[0].drawAfterGUI);
    EXPECT_EQ(factory.getTargetAddress(), "127.0.0.2");
    EXPECT_EQ(factory.getTargetPort(), 2222);

    host.ok = false;
    host.answer = {{"TargetPort", "3333"}};
    EXPECT_FALSE(factory.setup());
    EXPECT_EQ(factory.getTargetPort(), 2222);
}

} // namespace
