// The UDP forwarder factory: its settings in a forwarder section (missing and
// bad keys, the round trip), the type mapping from the default sensors, and
// forwarders made from it and from the main configuration.
#include "UDPTestSupport.h"

#include "sensors/links/UDPForwarder.h"
#include "sensors/links/UDPForwarderFactory.h"

namespace {

class UDPForwarderFactoryTest : public UDPLinkTest {
protected:
    IniFile section(const std::string& keys) {
        IniFile file;
        file.setFromString(("[F0]\n" + keys).c_str());
        return file;
    }
};

TEST_F(UDPForwarderFactoryTest, NamesAndTheDefaultsBeforeAnyLoad) {
    UDPForwarderFactory factory(manager.get(), environment());
    EXPECT_EQ(factory.getName(), "UDP");
    EXPECT_FALSE(factory.getIpv6());
    EXPECT_TRUE(factory.getBroadcast());
    EXPECT_EQ(factory.getTargetAddress(), "255.255.255.255");
    EXPECT_EQ(factory.getTargetPort(), 1991);
    std::unique_ptr<ISensorForwarder> forwarder(factory.Create());
    EXPECT_EQ(forwarder->getName(), "UDPForwarder");
    EXPECT_EQ(std::wstring(UDPForwarderFactory::setupGUI),
              L"Ipv6,Use Ipv6,0,BOOLEAN;Broadcast,Use broadcast address,1,BOOLEAN;"
              L"TargetAddress,Target address (if no broadcast): ,255.255.255.255,STRING;TargetPort,Target port: ,1991,INT;");
}

TEST_F(UDPForwarderFactoryTest, ASectionReadsAsWrittenAndMissingOrBadKeysAsZero) {
    struct Case {
        const char* keys;
        bool ipv6, broadcast;
        const char* address;
        int port;
        size_t refusals;  // lines in the log
    } cases[] = {
        {"", false, false, "", 0, 0},
        {"Ipv6 = 1\nBroadcast = 1\nTargetAddress = ::1\nTargetPort = 5000\n", true, true, "::1", 5000, 0},
        {"Ipv6 = 7\nBroadcast = 0\nTargetAddress = 127.0.0.1\n", true, false, "127.0.0.1", 0, 0},
        {"Broadcast = yes\nTargetPort = 70863\n", false, false, "", 0, 2},
        {"TargetPort = -1\n", false, false, "", 0, 1},
        {"TargetPort = 1991x\n", false, false, "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        logLines.clear();
        UDPForwarderFactory factory(manager.get(), environment());
        IniFile file = section(c.keys);
        EXPECT_TRUE(factory.loadSetupFromIni(&file, "F0"));
        EXPECT_EQ(factory.getIpv6(), c.ipv6);
        EXPECT_EQ(factory.getBroadcast(), c.broadcast);
        EXPECT_EQ(factory.getTargetAddress(), c.address);
        EXPECT_EQ(factory.getTargetPort(), c.port);
        EXPECT_EQ(logLines.size(), c.refusals);
    }
}

TEST_F(UDPForwarderFactoryTest, SavedSettingsReadBackUnchanged) {
    UDPForwarderFactory factory(manager.get(), environment());
    IniFile file;
    EXPECT_TRUE(factory.saveSetupToIni(&file, "F3"));
    const IniFile::Section expected = {
        {"Ipv6", "0"}, {"Broadcast", "1"}, {"TargetAddress", "255.255.255.255"}, {"TargetPort", "1991"}};
    EXPECT_EQ(file.getSection("F3"), expected);

    IniFile other = section("Ipv6 = 1\nBroadcast = 0\nTargetAddress = fe80::1\nTargetPort = 2000\n");
    factory.loadSetupFromIni(&other, "F0");
    IniFile again;
    factory.saveSetupToIni(&again, "F0");
    UDPForwarderFactory reader(manager.get(), environment());
    reader.loadSetupFromIni(&again, "F0");
    EXPECT_TRUE(reader.getIpv6());
    EXPECT_FALSE(reader.getBroadcast());
    EXPECT_EQ(reader.getTargetAddress(), "fe80::1");
    EXPECT_EQ(reader.getTargetPort(), 2000);
}

TEST_F(UDPForwarderFactoryTest, TheMappingTakesTheDefaultSensorsButNotThePlaceholder) {
    FakeSensor* sensor = loadOneSensor({ISensorData::GPS, ISensorData::ATTITUDE, ISensorData::TRAFFIC});
    UDPForwarderFactory factory(manager.get(), environment());
    factory.recalculateTypeMapping();
    const std::map<ISensorData::Type, ISensor*> expected = {
        {ISensorData::GPS, sensor}, {ISensorData::ATTITUDE, sensor}, {ISensorData::TRAFFIC, sensor}};
    EXPECT_EQ(factory.getTypeMapping(), expected);
    // Loading a section computes it again.
    manager->unload();
    factory.recalculateTypeMapping();
    EXPECT_TRUE(factory.getTypeMapping().empty());
}

TEST_F(UDPForwarderFactoryTest, CreateKeepsTheMappingAsLastComputed) {
    FakeSensor* sensor = loadOneSensor({ISensorData::HEADING, ISensorData::ALTITUDE});
    UDPForwarderFactory factory(manager.get(), environment());
    std::unique_ptr<UDPForwarder> before(dynamic_cast<UDPForwarder*>(factory.Create()));
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->getTypes(sensor).empty()) << "Create computed the mapping itself";

    IniFile file = section("TargetAddress = 127.0.0.1\nTargetPort = 4444\n");
    factory.loadSetupFromIni(&file, "F0");
    std::unique_ptr<UDPForwarder> after(dynamic_cast<UDPForwarder*>(factory.Create()));
    EXPECT_EQ(after->getTypes(sensor), (std::vector<ISensorData::Type>{ISensorData::HEADING, ISensorData::ALTITUDE}));
}

TEST_F(UDPForwarderFactoryTest, WithoutAHostThereIsNoForm) {
    UDPForwarderFactory factory(nullptr, environment());
    EXPECT_FALSE(factory.setup());
    EXPECT_TRUE(factory.loadSetupFromIni(nullptr, ""));
    EXPECT_TRUE(factory.getTypeMapping().empty());
}

// The manager builds the forwarder from its section after the sensors and
// their defaults, and hands it each sensor with new data.
TEST_F(UDPForwarderFactoryTest, AForwarderOfTheMainConfigurationSendsTheDefaultSensorsRecords) {
    LoopbackReceiver receiver;
    manager->addSensorForwarderFactory(new UDPForwarderFactory(manager.get(), environment()));
    FakeSensorFactory* kind = addSensorFactory("fake", {ISensorData::ALTITUDE, ISensorData::HEADING});
    load("SensorCount = 2\nD5 = 1\nForwarderCount = 1\n[S1]\nFactoryIndex = 0\n[F0]\nForwarderFactory = 0\n"
         "Ipv6 = 0\nBroadcast = 0\nTargetAddress = 127.0.0.1\nTargetPort = " +
         std::to_string(receiver.port) + "\n");
    ASSERT_EQ(manager->getSensorForwarderCount(), 1);
    FakeSensor* sensor = kind->created.at(0);
    sensor->hasNewData = true;
    manager->Update();  // the socket is made
    EXPECT_TRUE(receiver.datagrams().empty());
    nowMs += 100;
    manager->Update();
    const std::vector<Bytes> sent = receiver.datagrams();
    ASSERT_EQ(sent.size(), 1u);
    // Heading's default is the placeholder: only the altitude goes.
    const std::vector<ReadPacket> packets = packetsOf(sent[0]);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].type, ISensorData::ALTITUDE);
    EXPECT_EQ(packets[0].payload, packed(*sensor->getData(ISensorData::ALTITUDE)));
}

} // namespace
