// The Dozoze sensor on the main thread: the records its thread hands over,
// the QNH as altimeter setting, the connection messages, the warning level
// from the fix, the route sentence with its "$ALT," sentence, and the
// settings. The thread runs one pass at a time against a fake device.
#include "sensors/links/DozOzeTestSupport.h"

#include "sensors/GPS_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/links/DozOzeConnection.h"
#include "sensors/links/DozOzeSensor.h"
#include "sensors/links/DozOzeSensorFactory.h"
#include "sensors/manager/SensorManager.h"

namespace {

struct Message {
    std::wstring text;
    int colour;
    int durationMs;
};

class DozOzeSensorTest : public ::testing::Test {
protected:
    DozOzeSensorTest() {
        env = LinkEnvironment::standalone();
        env.secs = [this] { return link.clock.secs(); };
        env.autopilot = scene.sources;
        env.message = [this](void* owner, const std::wstring& text, int colour, int ms) {
            EXPECT_EQ(owner, sensor.get());
            messages.push_back({text, colour, ms});
        };
    }
    ~DozOzeSensorTest() override {
        gate.release();
        others.clear();
        sensor.reset();
    }
    // The sensor (its thread has made its first pass: a connection attempt).
    DozOzeSensor& make(std::vector<DozOzeAddress> addresses) {
        factory = std::make_unique<DozOzeSensorFactory>(env, link.settings(std::move(addresses), gate.sleep()));
        sensor.reset(static_cast<DozOzeSensor*>(factory->Create()));
        EXPECT_TRUE(gate.awaitPasses(1));
        return *sensor;
    }
    // A second sensor on a flight plan with no procedure (the null procedure is current).
    DozOzeSensor& withoutProcedure() {
        LinkEnvironment second = env;
        second.autopilot.plan = emptyPlan.plan.get();
        otherFactories.push_back(std::make_unique<DozOzeSensorFactory>(
            second, link.settings({dztest::refusingAddress()}, gate.sleep())));
        others.emplace_back(static_cast<DozOzeSensor*>(otherFactories.back()->Create()));
        return *others.back();
    }
    // The fake device connected and the sensor told so.
    DozOzeSensor& connected() {
        DozOzeSensor& s = make({device.address()});
        EXPECT_TRUE(device.accept());
        EXPECT_TRUE(gate.step());
        s.Update();
        EXPECT_TRUE(s.isConnected());
        messages.clear();
        return s;
    }
    // The device's bytes read by one pass and handed over by the next.
    void deliver(const std::string& bytes) {
        link.clock.advance(0.1);
        ASSERT_TRUE(device.send(bytes));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // loopback delivery
        ASSERT_TRUE(gate.step());
        ASSERT_TRUE(gate.step());
    }

    aptest::AutopilotScene scene;
    dztest::TestLink link;
    dztest::PassGate gate;
    dztest::FakeDevice device;
    LinkEnvironment env;
    std::vector<Message> messages;
    std::unique_ptr<DozOzeSensorFactory> factory;
    std::unique_ptr<DozOzeSensor> sensor;
    plantest::PlanSetup emptyPlan;
    std::vector<std::unique_ptr<DozOzeSensorFactory>> otherFactories;
    std::vector<std::unique_ptr<DozOzeSensor>> others;
};

TEST_F(DozOzeSensorTest, TheFactoryAndTheSensorsFixedAnswers) {
    DozOzeSensor& s = make({dztest::refusingAddress()});
    EXPECT_EQ(factory->getName(), "Dozoze Autopilot + Sensors");
    EXPECT_EQ(s.getName(), "Dozoze Autopilot + Sensors");
    const std::vector<ISensorData::Type> types = {
        ISensorData::ACCELERATION, ISensorData::ATTITUDE,     ISensorData::AIR_SPEED, ISensorData::ALTITUDE,
        ISensorData::GPS,          ISensorData::GROUND_SPEED, ISensorData::HEADING,   ISensorData::POSITION,
        ISensorData::TURN_RATE,    ISensorData::VERTICAL_SPEED, ISensorData::PRESSURE_OUTSIDE};
    EXPECT_EQ(factory->getSupportedDataTypes(), types);
    EXPECT_EQ(s.getSupportedDataTypes(), types);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        const bool supported = std::find(types.begin(), types.end(), type) != types.end();
        EXPECT_EQ(s.isDataTypeSupported(type), supported) << t;
        EXPECT_EQ(factory->isDataTypeSupported(type), supported) << t;
        EXPECT_EQ(s.getData(type) != nullptr, supported) << t;
    }
    EXPECT_EQ(s.getData(static_cast<ISensorData::Type>(23)), nullptr);
    EXPECT_EQ(static_cast<Pressure_Data*>(s.getData(ISensorData::PRESSURE_OUTSIDE))->value, -300.0);
    EXPECT_STREQ(s.getCalibLabelOverride(), L"A/P");
    EXPECT_TRUE(s.isUsableForAutomaticLogging());
    EXPECT_EQ(s.getSensorDetails(), "Connected") << "until the first Update";
    s.Update();
    EXPECT_EQ(s.getSensorDetails(), "Disconnected");
}

TEST_F(DozOzeSensorTest, RecordsAreSwappedInAndTheirMarkClearedByReading) {
    DozOzeSensor& s = connected();
    EXPECT_FALSE(s.Update()) << "nothing came";
    ISensorData* before = s.getData(ISensorData::HEADING);
    deliver(dztest::pfbxHeading(123.0));
    EXPECT_TRUE(s.Update());
    EXPECT_NE(s.getData(ISensorData::HEADING), before) << "a record of the thread's, not a copy";
    EXPECT_NEAR(static_cast<Heading_Data*>(s.getData(ISensorData::HEADING))->value, 123.0, 1e-9);
    EXPECT_TRUE(s.lastTimeUpdated(ISensorData::HEADING));
    EXPECT_FALSE(s.lastTimeUpdated(ISensorData::HEADING)) << "cleared by reading";
    EXPECT_FALSE(s.lastTimeUpdated(ISensorData::GPS)) << "no fix came";
    deliver(dztest::fixSentences(90.0));
    EXPECT_TRUE(s.Update());
    EXPECT_TRUE(s.lastTimeUpdated(ISensorData::GPS));
    EXPECT_TRUE(s.lastTimeUpdated(ISensorData::POSITION));
    EXPECT_FALSE(s.lastTimeUpdated(ISensorData::HEADING));
    EXPECT_EQ(static_cast<GPS_Data*>(s.getData(ISensorData::GPS))->groundTrack, 90.0);
}

TEST_F(DozOzeSensorTest, TheDevicesQnhIsTheAltimeterSettingWhileTheSensorLives) {
    SensorManager& sensors = scene.sensors;
    sensors.setFallbackSeaLevelPressure(1009.0);
    EXPECT_FALSE(sensors.getForceAltimeterFallback());
    DozOzeSensor& s = connected();
    EXPECT_TRUE(sensors.getForceAltimeterFallback());
    EXPECT_EQ(sensors.getFallbackSeaLevelPressure(), 1013.25) << "the state's start value";
    struct Row {
        const char* qnh;
        double setting;
    };
    for (const Row& row : {Row{"1021.5", 1021.5}, Row{"0", 1021.5}, Row{"99.9", 1021.5}, Row{"1002", 1002.0}}) {
        dztest::Device d;
        d.qnh = row.qnh;
        deliver(d.pfbx());
        s.Update();
        EXPECT_EQ(sensors.getFallbackSeaLevelPressure(), row.setting) << "QNH " << row.qnh;
        EXPECT_EQ(sensors.getSeaLevelPressure(), row.setting) << "QNH " << row.qnh;
    }
    gate.release();
    sensor.reset();
    EXPECT_FALSE(sensors.getForceAltimeterFallback());
}

TEST_F(DozOzeSensorTest, TheConnectionMessages) {
    DozOzeSensor& s = make({device.address()});
    const Message disconnected{L"\nWarning: DozOze Sensors/Autopilot disconnected\n", 3, 60000};
    const Message connectedMessage{L"\nDozOze Sensors/Autopilot connected\n", 0, 10000};
    auto expectOnly = [this](const Message& m, const char* when) {
        ASSERT_EQ(messages.size(), 1u) << when;
        EXPECT_EQ(messages[0].text, m.text) << when;
        EXPECT_EQ(messages[0].colour, m.colour) << when;
        EXPECT_EQ(messages[0].durationMs, m.durationMs) << when;
        messages.clear();
    };
    s.Update();
    expectOnly(disconnected, "the first Update, before the thread has connected");
    s.Update();
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(device.accept());
    ASSERT_TRUE(gate.step());
    s.Update();
    expectOnly(connectedMessage, "once connected");
    device.hangUp();
    link.clock.advance(4.01);
    ASSERT_TRUE(gate.step()); // dropped as silent
    ASSERT_TRUE(gate.step()); // the flag follows
    s.Update();
    expectOnly(disconnected, "after 4 s of silence");
}

TEST_F(DozOzeSensorTest, TheWarningLevelFromTheFixAndTheConnection) {
    struct Row {
        double pdop;
        int quality, satellites, status;
        bool position, altitude, track;
        double speed;
        ISensor::WarningLevel level;
    };
    const Row rows[] = {
        {4.9, 1, 4, 1, true, true, false, 5.0, ISensor::MAYBE_WRONG},
        {4.9, 1, 4, 1, true, true, false, 5.1, ISensor::GOOD},
        {4.9, 1, 4, 1, true, true, true, 0.0, ISensor::GOOD},
        {5.0, 1, 4, 1, true, true, true, 50.0, ISensor::MAYBE_WRONG},
        {1.0, 0, 9, 1, true, true, true, 50.0, ISensor::MAYBE_WRONG},
        {1.0, 1, 3, 1, true, true, true, 50.0, ISensor::MAYBE_WRONG},
        {1.0, 1, 9, 0, true, true, true, 50.0, ISensor::MAYBE_WRONG},
        {1.0, 1, 9, 1, false, true, true, 50.0, ISensor::MAYBE_WRONG},
        {1.0, 1, 9, 1, true, false, true, 50.0, ISensor::MAYBE_WRONG},
    };
    DozOzeSensor& s = connected();
    auto& fix = *static_cast<GPS_Data*>(s.getData(ISensorData::GPS));
    for (const Row& r : rows) {
        fix.pdop = r.pdop, fix.fixQuality = r.quality, fix.satellites = r.satellites, fix.status = r.status;
        fix.positionAvailable = r.position, fix.altitudeAvailable = r.altitude, fix.groundTrackAvailable = r.track;
        fix.groundSpeed = r.speed;
        for (ISensorData::Type type : {ISensorData::GPS, ISensorData::HEADING, ISensorData::WIDEBAND})
            EXPECT_EQ(s.getWarning(type), r.level) << r.pdop << " " << r.quality << " " << r.satellites << " " << r.speed;
    }
    // The best fix, but the device gone: WRONG for every type.
    device.hangUp();
    link.clock.advance(4.01);
    ASSERT_TRUE(gate.step());
    ASSERT_TRUE(gate.step());
    s.Update();
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(s.getWarning(static_cast<ISensorData::Type>(t)), ISensor::WRONG) << t;
}

TEST(DozOzeAltitudeSentence, RoundsHalvesAwayFromZero) {
    struct Row {
        double a, b;
        const char* text;
    };
    const Row rows[] = {
        {1500.4, -37.5, "$ALT,1500,-38\n"}, {0.5, -0.5, "$ALT,1,-1\n"}, {-0.4, 0.49, "$ALT,0,0\n"},
        {-1500.6, 2.5, "$ALT,-1501,3\n"},  {0.0, -0.0, "$ALT,0,0\n"},  {12345678.5, -99.49, "$ALT,12345679,-99\n"},
    };
    for (const Row& r : rows) EXPECT_EQ(createALT(r.a, r.b), r.text) << r.a << " " << r.b;
}

// The route slot as the thread gets it, by procedure, "apEnabled" and what the base built.
TEST_F(DozOzeSensorTest, TheRouteSlotByProcedureAndAutopilotSwitch) {
    const std::string built = "$GPRMB,A,0.50,R,---,INN,4817.0380,N,01131.0000,E,010.0,045.2,100.0,V*00\n";
    scene.leg->desiredAltitude = 1500.4;
    scene.leg->altitudeDeviation = -37.5;
    struct Row {
        bool withProcedure;
        bool enabled;
        std::string slot;
        std::string sent;
    };
    const std::string voidRoute = "$GPRMB,V,,,---,,,,,,,,,V*4b\n";
    const Row rows[] = {
        {false, true, built, built},
        {false, false, built, voidRoute},
        {true, true, built, built + "$ALT,1500,-38\n"},
        {true, false, built, voidRoute},
        {true, true, "", ""},
        {false, false, "", ""},
        // A text that came back unsent keeps its one altitude sentence.
        {true, true, built + "$ALT,1,2\n", built + "$ALT,1,2\n"},
    };
    DozOzeSensor& flying = make({dztest::refusingAddress()});
    DozOzeSensor& idle = withoutProcedure();
    EXPECT_NE(factory->getCurrentProcedure(), nullptr);
    EXPECT_EQ(otherFactories.back()->getCurrentProcedure(), nullptr);
    for (const Row& r : rows) {
        DozOzeSensor& s = r.withProcedure ? flying : idle;
        scene.sensors.getAutopilotConfig()->set(factory->getName(), "apEnabled", r.enabled ? "1" : "0");
        s.readAutopilotConfig();
        EXPECT_EQ(s.isAutopilotEnabled(), r.enabled);
        s.sentences = {};
        s.sentences[ASensorWithAutopilot::GPRMB] = r.slot;
        s.sentences[ASensorWithAutopilot::GPRMC] = "rmc";
        s.handleAutopilotPackages();
        std::lock_guard<std::mutex> lock(s.connectState().mutex);
        const DozOzeSentenceSet& shared = *s.connectState().sentences;
        EXPECT_EQ(shared[ASensorWithAutopilot::GPRMB], r.sent) << r.withProcedure << r.enabled << r.slot;
        EXPECT_EQ(shared[ASensorWithAutopilot::GPRMC], "rmc") << "the other slots as built";
    }
    EXPECT_EQ(DozOzeSensor::kVoidRoute, voidRoute);
}

TEST_F(DozOzeSensorTest, TheSentencesBuiltInUpdateReachTheDevice) {
    DozOzeSensor& s = connected();
    scene.leg->desiredAltitude = 2000.0;
    scene.leg->altitudeDeviation = 12.0;
    link.clock.advance(1.0);
    s.Update(); // builds every slot, hands them over
    ASSERT_TRUE(gate.step()); // the thread sends them
    const std::string got = device.received(1000);
    EXPECT_NE(got.find("$GPRMB,"), std::string::npos) << got;
    EXPECT_NE(got.find("$ALT,2000,12\n"), std::string::npos) << got;
    EXPECT_LT(got.find("$GPRMB,"), got.find("$ALT,")) << got;
    EXPECT_LT(got.find("$GPRMC,"), got.find("$GPRMB,")) << "slot order";
}

TEST_F(DozOzeSensorTest, TheSettingsDescriptorAndTheAutopilotSwitch) {
    DozOzeSensor& s = make({dztest::refusingAddress()});
    const std::wstring code = s.getSettingsGUICode();
    const std::wstring first = L"apEnabled,Enable Autopilot,1,BOOLEAN;";
    ASSERT_EQ(code.compare(0, first.size(), first), 0);
    EXPECT_EQ(code.substr(first.size()), s.ASensorWithAutopilot::getSettingsGUICode());
    IniFile& config = *scene.sensors.getAutopilotConfig();
    struct Row {
        const char* value;
        bool enabled;
    };
    for (const Row& r : {Row{"0", false}, Row{"1", true}, Row{"2", true}, Row{"-1", true}, Row{"off", false},
                         Row{nullptr, true}}) {
        if (r.value) config.set(factory->getName(), "apEnabled", r.value);
        else config.removeValue(factory->getName(), "apEnabled");
        s.readAutopilotConfig();
        EXPECT_EQ(s.isAutopilotEnabled(), r.enabled) << (r.value ? r.value : "(none)");
    }
    config.set("another device", "apEnabled", "0");
    s.readAutopilotConfig();
    EXPECT_TRUE(s.isAutopilotEnabled()) << "its own section only";
}

} // namespace
