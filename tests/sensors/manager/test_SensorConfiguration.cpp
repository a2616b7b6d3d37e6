#include "SensorManagerTestSupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace {

std::string defaultText() {
    std::string text = "SensorCount = 1\nForwarderCount = 0\nenableTrafficWarnings = 1\ntrafficWarningAlitude = 10000\n";
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) text += "D" + std::to_string(t) + " = 0\n";
    return text;
}

} // namespace

TEST_F(ManagerFixture, DefaultConfigurationGivesOnlyTheNullSensor) {
    load(defaultText());
    ASSERT_EQ(manager->getSensorInterfaceCount(), 1);
    ISensor* null = manager->getSensorInterface(0);
    EXPECT_EQ(null->getName(), "NullSensor");
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(manager->getDefaultSensor(static_cast<ISensorData::Type>(t)), null);
    EXPECT_EQ(manager->getSensorForwarderCount(), 0);
    EXPECT_EQ(host.sensorChangedCalls, 1);
}

TEST_F(ManagerFixture, SensorsAreBuiltInSectionOrderAndDefaultsIndexTheBuiltList) {
    addSensorFactory("internal", allTypes());
    addSensorFactory("gdl90", {ISensorData::TRAFFIC, ISensorData::POSITION, ISensorData::ALTITUDE});
    // S2 names no registered factory, so S3's sensor takes number 2.
    load("SensorCount = 4\nD4 = 2\nD5 = 3\nD15 = 1\nD7 = -1\nD8 = x\n"
         "[S1]\nFactoryIndex = 1\n[S2]\nFactoryIndex = 99\n[S3]\nFactoryIndex = 0\n");
    ASSERT_EQ(manager->getSensorInterfaceCount(), 3);
    EXPECT_EQ(journal, (Journal{"gdl90 load S1", "internal load S3"}));
    EXPECT_EQ(host.windowEventCalls, 2);
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::TRAFFIC)->getName(), "S1");
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::POSITION)->getName(), "S3");
    ISensor* null = manager->getSensorInterface(0);
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::ALTITUDE), null);        // no sensor 3
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::VERTICAL_SPEED), null);  // negative
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::TURN_RATE), null);       // no number
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::GPS), null);             // missing key
}

TEST_F(ManagerFixture, SensorSectionsWithoutAUsableFactoryIndexAreSkipped) {
    FakeSensorFactory* internal = addSensorFactory("internal", allTypes());
    addSensorFactory("other", {ISensorData::GPS});
    // S1 is missing, S2 has no FactoryIndex, S3 no number, S4 one below the
    // registry, S5 one past it; only S6 builds a sensor.
    load("SensorCount = 7\nD0 = 1\n[S2]\nport = 4000\n[S3]\nFactoryIndex = abc\n[S4]\nFactoryIndex = -1\n"
         "[S5]\nFactoryIndex = 2\n[S6]\nFactoryIndex = 1\n");
    EXPECT_EQ(journal, (Journal{"other load S6"}));
    EXPECT_TRUE(internal->created.empty());
    ASSERT_EQ(manager->getSensorInterfaceCount(), 2);
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::GPS)->getName(), "S6");
}

TEST_F(ManagerFixture, AFactoryThatCreatesNothingLeavesNoHoleInTheList) {
    FakeSensorFactory* broken = addSensorFactory("broken", {ISensorData::GPS});
    addSensorFactory("gps", {ISensorData::GPS});
    broken->failCreate = true;
    load("SensorCount = 3\nD0 = 1\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 1\n");
    ASSERT_EQ(manager->getSensorInterfaceCount(), 2);
    EXPECT_EQ(manager->getDefaultSensor(ISensorData::GPS)->getName(), "S2");
    manager->Update();
}

TEST_F(ManagerFixture, ForwardersAreBuiltOnlyByFactoriesThatLoadThem) {
    manager->addSensorForwarderFactory(new StoringForwarderFactory("LogFile", &journal));
    manager->addSensorForwarderFactory(new FakeForwarderFactory("Plain", &journal));
    load("ForwarderCount = 6\n[F0]\nForwarderFactory = 0\n[F1]\nForwarderFactory = 1\n[F2]\nForwarderFactory = 7\n"
         "[F3]\nForwarderFactory = 0\nport = refuse\n[F5]\nForwarderFactory = 0\n");
    EXPECT_EQ(journal, (Journal{"LogFile load F0", "LogFile load F3", "LogFile load F5"}));
    ASSERT_EQ(manager->getSensorForwarderCount(), 2);
    EXPECT_EQ(manager->getSensorForwarder(0)->getName(), "LogFile#1");
    EXPECT_EQ(manager->getSensorForwarder(1)->getName(), "LogFile#2");

    journal.clear();
    manager->setAllForwarderPause(true);
    EXPECT_EQ(journal, (Journal{"LogFile#1 paused", "LogFile#2 paused"}));
}

TEST_F(ManagerFixture, ASetUpLargerThanTheManagerRunsKeepsTheFirstAndSaysSo) {
    addSensorFactory("gps", {ISensorData::GPS});
    manager->addSensorForwarderFactory(new StoringForwarderFactory("UDP", &journal));
    const int most = SensorManager::kMaxSensors;
    const struct {
        int sensors, forwarders;
    } cases[] = {{most, SensorManager::kMaxForwarders}, {most + 8, SensorManager::kMaxForwarders + 1}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensors) + " sensors, " + std::to_string(c.forwarders) + " forwarders");
        std::string text = "SensorCount = " + std::to_string(c.sensors + 1) +
                           "\nForwarderCount = " + std::to_string(c.forwarders) + "\nD0 = " + std::to_string(c.sensors) + "\n";
        for (int i = 1; i <= c.sensors; ++i) text += "[S" + std::to_string(i) + "]\nFactoryIndex = 0\n";
        for (int i = 0; i < c.forwarders; ++i) text += "[F" + std::to_string(i) + "]\nForwarderFactory = 0\n";
        host.logLines.clear();
        host.messages.clear();
        manager->unload();
        load(text);
        const int sensors = std::min(c.sensors, most);
        const int forwarders = std::min(c.forwarders, SensorManager::kMaxForwarders);
        ASSERT_EQ(manager->getSensorInterfaceCount(), sensors + 1) << "the null sensor and the first sections";
        EXPECT_EQ(manager->getSensorInterface(sensors)->getName(), "S" + std::to_string(sensors));
        EXPECT_EQ(manager->getSensorForwarderCount(), forwarders);
        // A default source beyond the sensors that run is the null sensor.
        EXPECT_EQ(manager->getDefaultSensor(ISensorData::GPS)->getName(),
                  c.sensors > most ? "NullSensor" : "S" + std::to_string(c.sensors));
        const bool cut = c.sensors > most;
        bool logged = false;
        for (const std::string& line : host.logLines)
            logged |= line.find("key \"SensorCount\"") != std::string::npos && line.find("left out") != std::string::npos;
        EXPECT_EQ(logged, cut);
        size_t told = 0;
        for (const auto& m : host.messages) told += m.second.text.find(L"are left out") != std::wstring::npos;
        EXPECT_EQ(told, size_t(cut ? 2 : 0)) << "sensors and forwarders each";
    }
}

TEST_F(ManagerFixture, GeneralSettingsAreReadAtEveryLoad) {
    struct Case {
        const char* trackMode;
        SensorManager::TrackBearingReference expected;
    };
    for (const Case& c : {Case{"Magnetic North", SensorManager::MAGNETIC_NORTH},
                          Case{"magnetic north", SensorManager::TRUE_NORTH},
                          Case{"True North", SensorManager::TRUE_NORTH}, Case{"", SensorManager::TRUE_NORTH}}) {
        manager->unload();
        load(std::string("trackMode = ") + c.trackMode + "\n");
        EXPECT_EQ(manager->getTrackBearingReference(), c.expected) << c.trackMode;
    }
}

TEST_F(ManagerFixture, SetAllPossibleDefaultsWritesTheFactorysTypes) {
    addSensorFactory("internal", allTypes());
    addSensorFactory("twoTypes", {ISensorData::POSITION, ISensorData::ALTITUDE});
    IniFile config;
    config.setFromString("D0 = 1\nD4 = 1\nD5 = 1\nD9 = 1\n[S1]\nFactoryIndex = 0\n[S2]\nFactoryIndex = 1\n"
                         "[S3]\nFactoryIndex = 42\n");

    manager->setAllPossibleDefaults(&config, 2);
    EXPECT_EQ(config.get("", "D4"), "2");
    EXPECT_EQ(config.get("", "D5"), "2");
    EXPECT_EQ(config.get("", "D0"), "1");
    EXPECT_EQ(config.get("", "D9"), "1");
    EXPECT_FALSE(config.isAvailable("", "D6"));

    manager->setAllPossibleDefaults(&config, 3);  // no such factory: nothing changes
    EXPECT_EQ(config.get("", "D4"), "2");

    manager->setAllPossibleDefaults(&config, 0);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) EXPECT_EQ(config.get("", "D" + std::to_string(t)), "0");
    manager->setAllPossibleDefaults(&config, 1);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) EXPECT_EQ(config.get("", "D" + std::to_string(t)), "1");
}

TEST_F(ManagerFixture, FindUsedSensorFactoryNamesTheOnlySensorInUse) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"D0 = 0\nD4 = 2\nD5 = 2\n", 2},
        {"D0 = 0\nD4 = 2\nD5 = 2\nD6 = 1\n", 0},
        {"", 0},
        {"D22 = 3\n", 3},
    };
    for (const Case& c : cases) {
        IniFile config;
        config.setFromString(c.text);
        EXPECT_EQ(manager->findUsedSensorFactory(&config), c.expected) << c.text;
    }
}

struct ForwarderFileFixture : ManagerFixture {
    std::string configPath() { return host.home.path("data/config.ini"); }
    IniFile onDisk() { return IniFile(configPath()); }

    void SetUp() override {
        ManagerFixture::SetUp();
        manager->addSensorForwarderFactory(new FakeForwarderFactory("Plain", &journal));
        manager->addSensorForwarderFactory(new StoringForwarderFactory("UDP", &journal));
        host.home.write("data/config.ini",
                        "ForwarderCount = 2\nSensorCount = 1\n[F0]\nForwarderFactory = 1\nport = 1000\n"
                        "[F1]\nForwarderFactory = 1\nport = 2000\n[P0]\nFactoryIndex = 3\n");
        IniFile config(configPath());
        manager->loadSensorSettingsFromIni(&config, false);
        ASSERT_EQ(manager->getSensorForwarderCount(), 2);
        journal.clear();
    }
};

TEST_F(ForwarderFileFixture, AddingStoresTheNextSectionInFileAndLiveConfiguration) {
    IniFile live;
    live.setFromString("ForwarderCount = 1\n[F0]\nForwarderFactory = 0\nstale = 1\n[P0]\nFactoryIndex = 3\n");
    EXPECT_TRUE(manager->addSensorForwarder(1, new FakeForwarder("new", &journal), &live));
    IniFile file = onDisk();
    EXPECT_EQ(file.get("", "ForwarderCount"), "3");
    EXPECT_EQ(file.get("F2", "ForwarderFactory"), "1");
    EXPECT_EQ(file.get("F2", "ForwarderFactoryName"), "UDP");
    EXPECT_EQ(file.get("F2", "port"), "1991");
    EXPECT_EQ(file.get("P0", "FactoryIndex"), "3");
    // The live object now has the same forwarders, its other keys untouched.
    EXPECT_EQ(live.get("", "ForwarderCount"), "3");
    EXPECT_EQ(live.getSection("F0"), file.getSection("F0"));
    EXPECT_EQ(live.getSection("F2"), file.getSection("F2"));
    EXPECT_EQ(live.get("P0", "FactoryIndex"), "3");

    // The new entry names section F2: deleting it removes exactly that one.
    ASSERT_EQ(manager->getSensorForwarderCount(), 3);
    EXPECT_TRUE(manager->deleteSensorForwarder(2));
    EXPECT_EQ(onDisk().get("", "ForwarderCount"), "2");
    EXPECT_FALSE(onDisk().isSectionAvailable("F2"));
    EXPECT_EQ(onDisk().get("F1", "port"), "2000");
}

TEST_F(ForwarderFileFixture, NoForwarderIsStoredBeyondTheMostThatRun) {
    IniFile file = onDisk();
    for (int i = 0; i < SensorManager::kMaxForwarders; ++i) {
        file.set("F" + std::to_string(i), "ForwarderFactory", "1");
        file.set("F" + std::to_string(i), "port", std::to_string(1000 + i));
    }
    file.set("", "ForwarderCount", std::to_string(SensorManager::kMaxForwarders));
    ASSERT_TRUE(file.save(configPath()));
    const std::string before = TempDir::read(configPath());
    EXPECT_FALSE(manager->addSensorForwarder(1, new FakeForwarder("one too many", &journal)));
    EXPECT_EQ(TempDir::read(configPath()), before);
    EXPECT_EQ(manager->getSensorForwarderCount(), 3) << "it runs, unstored";
    ASSERT_FALSE(host.logLines.empty());
    EXPECT_NE(host.logLines.back().find("the new one runs but is not stored"), std::string::npos);
}

TEST_F(ForwarderFileFixture, AForwarderOfAFactoryThatStoresNothingRunsUnstored) {
    const std::string before = TempDir::read(configPath());
    EXPECT_TRUE(manager->addSensorForwarder(0, new FakeForwarder("plain", &journal)));
    EXPECT_TRUE(manager->addSensorForwarder(9, new FakeForwarder("unknown", &journal)));
    EXPECT_EQ(TempDir::read(configPath()), before);
    ASSERT_EQ(manager->getSensorForwarderCount(), 4);

    // Deleting an unstored forwarder touches no file.
    EXPECT_TRUE(manager->deleteSensorForwarder(2));
    EXPECT_EQ(TempDir::read(configPath()), before);
    EXPECT_EQ(journal, (Journal{"delete plain"}));
    EXPECT_FALSE(manager->deleteSensorForwarder(7));
}

TEST_F(ForwarderFileFixture, DeletingMovesLaterSectionsUpAndRenumbersTheList) {
    EXPECT_TRUE(manager->deleteSensorForwarder(0));
    EXPECT_EQ(journal, (Journal{"delete UDP#1"}));
    IniFile file = onDisk();
    EXPECT_EQ(file.get("", "ForwarderCount"), "1");
    EXPECT_EQ(file.get("F0", "port"), "2000");
    EXPECT_FALSE(file.isSectionAvailable("F1"));

    // The remaining forwarder now names F0.
    EXPECT_TRUE(manager->deleteSensorForwarder(0));
    file = onDisk();
    EXPECT_EQ(file.get("", "ForwarderCount"), "0");
    EXPECT_FALSE(file.isSectionAvailable("F0"));
    EXPECT_EQ(file.get("P0", "FactoryIndex"), "3");
    EXPECT_EQ(manager->getSensorForwarderCount(), 0);
}

// While it lives, no regular file can grow beyond a few bytes, so every save
// fails (also for root) while reading still works.
class SaveBlocker {
public:
    SaveBlocker() {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved;
        tiny.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~SaveBlocker() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(ForwarderFileFixture, AFailedSaveIsReportedAndKeepsListAndFileInStep) {
    const std::string before = TempDir::read(configPath());
    IniFile live;
    live.setFromString(before.c_str());
    {
        SaveBlocker blocker;
        EXPECT_FALSE(manager->addSensorForwarder(1, new FakeForwarder("new", &journal), &live));
    }
    EXPECT_EQ(host.logLines.size(), 1u);
    EXPECT_EQ(TempDir::read(configPath()), before);
    EXPECT_EQ(live.get("", "ForwarderCount"), "2");
    ASSERT_EQ(manager->getSensorForwarderCount(), 3);
    // The addition was stored nowhere, so removing it needs no file.
    EXPECT_TRUE(manager->deleteSensorForwarder(2));

    {
        SaveBlocker blocker;
        EXPECT_FALSE(manager->deleteSensorForwarder(0, &live));
    }
    EXPECT_EQ(host.logLines.size(), 2u);
    EXPECT_EQ(journal, (Journal{"delete new", "delete UDP#1"}));
    EXPECT_EQ(TempDir::read(configPath()), before);
    EXPECT_EQ(live.get("", "ForwarderCount"), "2");

    // The remaining forwarder still names F1, which the file still has.
    ASSERT_EQ(manager->getSensorForwarderCount(), 1);
    EXPECT_TRUE(manager->deleteSensorForwarder(0));
    IniFile file = onDisk();
    EXPECT_EQ(file.get("", "ForwarderCount"), "1");
    EXPECT_EQ(file.get("F0", "port"), "1000");
}

TEST_F(ManagerFixture, AutopilotSettingsAreReadAtConstructionAndWrittenBack) {
    host.home.write("data/autopilotConfig.ini", "[GPRMB]\nenabled = 1\n");
    SensorManager second(&host);
    IniFile* autopilot = second.getAutopilotConfig();
    EXPECT_EQ(autopilot->get("GPRMB", "enabled"), "1");
    autopilot->set("GPRMB", "period", "500");
    EXPECT_TRUE(second.writeAutopilotConfig());
    EXPECT_EQ(IniFile(host.home.path("data/autopilotConfig.ini")).get("GPRMB", "period"), "500");

    // Without the file the settings are empty.
    EXPECT_TRUE(manager->getAutopilotConfig()->sections.empty());
}
