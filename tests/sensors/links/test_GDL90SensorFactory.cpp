#include <gtest/gtest.h>

#include <string>

#include "sensors/links/GDL90SensorFactory.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

namespace {

IniFile sectionWith(std::initializer_list<std::pair<const char*, const char*>> values) {
    IniFile ini;
    for (const auto& v : values) ini.set("S1", v.first, v.second);
    return ini;
}

} // namespace

TEST(GDL90SensorFactory, StartsAsGenericUdpOn4000) {
    GDL90SensorFactory factory;
    EXPECT_EQ(factory.getFlavor(), GDL90Sensor::GENERIC);
    EXPECT_EQ(factory.getSource().port, 4000);
    EXPECT_FALSE(factory.getSource().useSerial);
}

TEST(GDL90SensorFactory, ReadsSectionTable) {
    struct {
        const char* name;
        IniFile ini;
        GDL90Sensor::Flavor flavor;
        uint16_t port;
        bool serial;
    } cases[] = {
        {"empty section: UDP on the default port", sectionWith({}), GDL90Sensor::GENERIC, 4000, false},
        {"Talos", sectionWith({{"flavor", "Talos"}, {"port", "4000"}}), GDL90Sensor::TALOS, 4000, false},
        {"Levil", sectionWith({{"flavor", "Levil"}, {"port", "4001"}}), GDL90Sensor::LEVIL, 4001, false},
        {"PilotAware", sectionWith({{"flavor", "PilotAware"}}), GDL90Sensor::PILOTAWARE, 4000, false},
        {"uAvionix", sectionWith({{"flavor", "uAvionix"}}), GDL90Sensor::UAVIONIX, 4000, false},
        {"other case is generic", sectionWith({{"flavor", "levil"}}), GDL90Sensor::GENERIC, 4000, false},
        {"lowest port", sectionWith({{"port", "1"}}), GDL90Sensor::GENERIC, 1, false},
        {"highest port", sectionWith({{"port", "65535"}}), GDL90Sensor::GENERIC, 65535, false},
        {"serial keeps the port", sectionWith({{"useSerial", "2"}, {"port", "9"}}), GDL90Sensor::GENERIC, 4000, true},
    };
    for (auto& c : cases) {
        GDL90SensorFactory factory;
        factory.loadSetupFromIni(&c.ini, "S1");
        EXPECT_EQ(factory.getFlavor(), c.flavor) << c.name;
        EXPECT_EQ(factory.getSource().port, c.port) << c.name;
        EXPECT_EQ(factory.getSource().useSerial, c.serial) << c.name;
    }
}

// A port that no receiver can send to is refused in the log and the default
// port is used: not 0, not a number cut to 16 bits.
TEST(GDL90SensorFactory, AnUnusablePortIsRefusedAndTheDefaultPortUsed) {
    std::vector<std::string> logged;
    GDL90Sensor::Environment environment = GDL90Sensor::Environment::standalone();
    environment.log = [&logged](const std::string& line) { logged.push_back(line); };
    for (const char* value : {"0", "70000", "-1", "x12", "12abc", "", "4000.5", "nan"}) {
        logged.clear();
        GDL90SensorFactory factory(nullptr, environment);
        IniFile ini = sectionWith({{"port", "4100"}});
        factory.loadSetupFromIni(&ini, "S1");
        ini.set("S1", "port", value);
        factory.loadSetupFromIni(&ini, "S1");
        EXPECT_EQ(factory.getSource().port, 4000) << value;
        ASSERT_EQ(logged.size(), 1u) << value;
        EXPECT_NE(logged[0].find(std::string("key \"port\": the value \"") + value + "\""), std::string::npos)
            << logged[0];
    }
}

TEST(GDL90SensorFactory, SerialValuesSurviveALaterUdpSetup) {
    GDL90SensorFactory factory;
    IniFile serial = sectionWith({{"useSerial", "1"}, {"deviceNode", "/dev/ttyS3"}, {"baudRate", "115200"}});
    factory.loadSetupFromIni(&serial, "S1");
    EXPECT_TRUE(factory.getSource().useSerial);
    EXPECT_EQ(factory.getSource().deviceNode, "/dev/ttyS3");
    EXPECT_EQ(factory.getSource().baudRate, 115200);

    IniFile udp = sectionWith({{"useSerial", "0"}, {"port", "4100"}});
    factory.loadSetupFromIni(&udp, "S1");
    EXPECT_FALSE(factory.getSource().useSerial);
    EXPECT_EQ(factory.getSource().port, 4100);
    EXPECT_EQ(factory.getSource().deviceNode, "/dev/ttyS3");
    EXPECT_EQ(factory.getSource().baudRate, 115200);
}

TEST(GDL90SensorFactory, SettingsRoundTripThroughTheMainConfiguration) {
    TempDir dir;
    const std::string path = dir.path("config.ini");
    {
        IniFile config;
        config.set("Sensor1", "flavor", "Levil");
        config.set("Sensor1", "useSerial", "1");
        config.set("Sensor1", "deviceNode", "/dev/ttyUSB1");
        config.set("Sensor1", "baudRate", "57600");
        config.set("Sensor2", "flavor", "Talos");
        config.set("Sensor2", "useSerial", "0");
        config.set("Sensor2", "port", "4321");
        ASSERT_TRUE(config.save(path));
    }
    IniFile reloaded(path);
    GDL90SensorFactory serial;
    serial.loadSetupFromIni(&reloaded, "Sensor1");
    EXPECT_EQ(serial.getFlavor(), GDL90Sensor::LEVIL);
    EXPECT_TRUE(serial.getSource().useSerial);
    EXPECT_EQ(serial.getSource().deviceNode, "/dev/ttyUSB1");
    EXPECT_EQ(serial.getSource().baudRate, 57600);

    GDL90SensorFactory udp;
    udp.loadSetupFromIni(&reloaded, "Sensor2");
    EXPECT_EQ(udp.getFlavor(), GDL90Sensor::TALOS);
    EXPECT_FALSE(udp.getSource().useSerial);
    EXPECT_EQ(udp.getSource().port, 4321);
}
