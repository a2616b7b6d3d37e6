// The autopilot output of a sensor on a stepped clock: each slot at its own
// period, unsupported slots never, one hand-over per call that built
// anything, texts kept between builds, the fix check, the log; and the
// settings: keys, defaults, values that are no number, the descriptor and the
// program-wide course-decimal flag.
#include "AutopilotTestSupport.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "StubAutopilotSensor.h"
#include "sensors/links/ASensorWithAutopilot.h"

namespace {

using namespace aptest;
using Texts = std::array<std::string, ASensorWithAutopilot::SENTENCE_COUNT>;

// A sensor whose own set-up reader counts its calls.
class CountingSensor : public StubAutopilotSensor {
public:
    CountingSensor() : StubAutopilotSensor(nullptr) {}
    void readAutopilotConfig() override { ++configReads; }
    int configReads = 0;
};

// An autopilot sensor that keeps every hand-over.
class HandingSensor : public StubAutopilotSensor {
public:
    using StubAutopilotSensor::StubAutopilotSensor;
    void handleAutopilotPackages() override { handed.push_back(sentences); }
    // One update, and the slots it built (every slot builds a text here).
    std::set<int> updateAndSeeBuilt() {
        for (std::string& text : sentences) text.clear();
        Update();
        std::set<int> built;
        for (int s = 0; s < SENTENCE_COUNT; ++s)
            if (!sentences[static_cast<size_t>(s)].empty()) built.insert(s);
        return built;
    }
    std::vector<Texts> handed;
};

// A derived sensor that adds a record of its own to the settings page.
class AddingSensor : public StubAutopilotSensor {
public:
    using StubAutopilotSensor::StubAutopilotSensor;
    std::wstring getSettingsGUICode() override {
        return ASensorWithAutopilot::getSettingsGUICode() + L"apEnabled,Enable Autopilot,1,BOOLEAN;";
    }
};

class AutopilotOutputTest : public ::testing::Test {
protected:
    AutopilotEnvironment env() {
        AutopilotEnvironment e;
        e.sources = scene.sources;
        e.secs = [this] { return now; };
        e.log = [this](const std::string& line) { logLines.push_back({now, line}); };
        return e;
    }
    IniFile& settings() { return *scene.sensors.getAutopilotConfig(); }
    void set(const std::string& key, const std::string& value) { settings().set(factory.name, key, value); }
    // The sensor's log lines of one slot, with their times.
    std::vector<double> loggedAt(const std::string& slot) const {
        std::vector<double> at;
        for (const auto& l : logLines)
            if (l.second.rfind("autopilot " + slot + ":", 0) == 0) at.push_back(l.first);
        return at;
    }

    AutopilotScene scene;
    NamedSensorFactory factory{"Test autopilot device"};
    double now = 0.0;
    std::vector<std::pair<double, std::string>> logLines;
};

} // namespace

TEST(ASensorWithAutopilot, TheDerivedSensorsSetUpReaderRunsOnce) {
    CountingSensor sensor;
    EXPECT_EQ(sensor.configReads, 0) << "not from the base constructor, where the override cannot run";
    sensor.Update();
    EXPECT_EQ(sensor.configReads, 1);
    sensor.Update();
    sensor.Update();
    EXPECT_EQ(sensor.configReads, 1);
}

TEST_F(AutopilotOutputTest, EachSlotAtItsOwnPeriodUnsupportedNever) {
    const std::map<std::string, std::string> periods = {{"GPRMC", "1"},   {"GPRMB", "2"}, {"GPXTE", "0"},
                                                        {"GPGGA", "-1"},  {"GPAPB", "0.5"}, {"PGRMZ", "3"},
                                                        {"PGRMH", "0"}};
    for (const auto& p : periods) set(p.first + ".sendPeriod", p.second);
    HandingSensor sensor(&factory, -1.0, env());
    sensor.sentenceSupported[ASensorWithAutopilot::PGRMH] = false;
    std::map<int, std::vector<double>> builds;
    // The clock stands still for two calls at 3.0: a period of 0 or less
    // builds on both, the others on neither.
    std::vector<double> times;
    for (int q = 1; q <= 24; ++q) times.push_back(q * 0.25);
    times.insert(times.begin() + 12, 3.0);
    for (double t : times) {
        now = t;
        for (int slot : sensor.updateAndSeeBuilt()) builds[slot].push_back(t);
    }
    const std::vector<double> everyCall = times;
    // Strictly after the period: a slot of 1 s is not built at 1.0 but at 1.25.
    EXPECT_EQ(builds[ASensorWithAutopilot::GPRMC], (std::vector<double>{1.25, 2.5, 3.75, 5.0}));
    EXPECT_EQ(builds[ASensorWithAutopilot::GPRMB], (std::vector<double>{2.25, 4.5}));
    EXPECT_EQ(builds[ASensorWithAutopilot::GPXTE], everyCall);
    EXPECT_EQ(builds[ASensorWithAutopilot::GPGGA], everyCall);
    EXPECT_EQ(builds[ASensorWithAutopilot::GPAPB],
              (std::vector<double>{0.75, 1.5, 2.25, 3.0, 3.75, 4.5, 5.25, 6.0}));
    EXPECT_EQ(builds[ASensorWithAutopilot::PGRMZ], (std::vector<double>{3.25}));
    EXPECT_TRUE(builds[ASensorWithAutopilot::PGRMH].empty());
    EXPECT_EQ(sensor.sentences[ASensorWithAutopilot::PGRMH], "") << "an unsupported slot is never built";
    EXPECT_EQ(sensor.handed.size(), everyCall.size()) << "one hand-over per call that built anything";
}

TEST_F(AutopilotOutputTest, OneHandOverPerCallThatBuiltAndTextsKeptBetweenBuilds) {
    set("GPRMB.sendPeriod", "3");
    HandingSensor sensor(&factory, -1.0, env());
    now = 0.5;
    sensor.Update();
    EXPECT_TRUE(sensor.handed.empty()) << "nothing due: no hand-over";
    now = 1.5;
    sensor.Update();
    ASSERT_EQ(sensor.handed.size(), 1u) << "six due: one hand-over";
    for (int slot = 0; slot < ASensorWithAutopilot::SENTENCE_COUNT; ++slot)
        EXPECT_EQ(sensor.handed[0][static_cast<size_t>(slot)],
                  slot == ASensorWithAutopilot::GPRMB ? "" : sentence(kLiveBodies[slot]))
            << slot;
    // Built in slot order.
    std::vector<std::string> order;
    for (const auto& l : logLines) order.push_back(l.second.substr(10, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"GPRMC", "GPXTE", "GPGGA", "GPAPB", "PGRMZ", "PGRMH"}));

    now = 3.25;
    sensor.Update();
    ASSERT_EQ(sensor.handed.size(), 2u);
    scene.fix().hour = 13;
    scene.leg->crossTrack = 1.5;
    now = 4.5;
    sensor.Update();
    ASSERT_EQ(sensor.handed.size(), 3u);
    const Texts& last = sensor.handed[2];
    EXPECT_NE(last[ASensorWithAutopilot::GPRMC].find("$GPRMC,133519.45,"), std::string::npos) << "built again";
    EXPECT_EQ(last[ASensorWithAutopilot::GPRMB], sensor.handed[1][ASensorWithAutopilot::GPRMB])
        << "not due: the text of its last build (3.25) is handed again";
    EXPECT_NE(last[ASensorWithAutopilot::GPRMB].find(",0.50,R,"), std::string::npos);
    EXPECT_NE(last[ASensorWithAutopilot::GPXTE].find(",1.50,R,"), std::string::npos);
}

TEST_F(AutopilotOutputTest, TheFixCountsOnlyWhenItsSensorVouchesAndItHasPositionAndAltitude) {
    struct Case {
        const char* what;
        std::function<void(AutopilotScene&)> set;
        bool live;
    };
    const std::vector<Case> cases = {
        {"good", [](AutopilotScene&) {}, true},
        {"maybe wrong", [](AutopilotScene& s) { s.own->warnings[ISensorData::GPS] = ISensor::MAYBE_WRONG; }, true},
        {"wrong", [](AutopilotScene& s) { s.own->warnings[ISensorData::GPS] = ISensor::WRONG; }, false},
        {"no position", [](AutopilotScene& s) { s.fix().positionAvailable = 0; }, false},
        {"no altitude", [](AutopilotScene& s) { s.fix().altitudeAvailable = 0; }, false},
        {"no record", [](AutopilotScene& s) { s.own->records.erase(ISensorData::GPS); }, false},
    };
    for (const Case& c : cases) {
        AutopilotScene fresh;
        c.set(fresh);
        AutopilotEnvironment e;
        e.sources = fresh.sources;
        e.secs = [] { return 2.0; };
        HandingSensor sensor(&factory, -1.0, e);
        sensor.Update();
        EXPECT_EQ(sensor.sentences[ASensorWithAutopilot::GPRMC],
                  c.live ? sentence(kLiveBodies[SLOT_GPRMC]) : voidGPRMC + "\r\n")
            << c.what;
        EXPECT_EQ(sensor.sentences[ASensorWithAutopilot::GPGGA].empty(), !c.live) << c.what;
    }
}

TEST_F(AutopilotOutputTest, TheLogGetsASlotOnceAMinuteAndWhenItTurnsVoidOrLive) {
    set("GPRMC.sendPeriod", "0");
    for (const char* other : {"GPRMB", "GPXTE", "GPGGA", "GPAPB", "PGRMZ", "PGRMH"})
        set(std::string(other) + ".enabled", "0");
    HandingSensor sensor(&factory, -1.0, env());
    for (int t = 1; t <= 150; ++t) {
        now = t;
        scene.own->warnings[ISensorData::GPS] = t >= 70 && t < 80 ? ISensor::WRONG : ISensor::GOOD;
        sensor.Update();
    }
    EXPECT_EQ(sensor.handed.size(), 150u) << "built every frame";
    EXPECT_EQ(loggedAt("GPRMC"), (std::vector<double>{1, 61, 70, 80, 140}));
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines[0].second, "autopilot GPRMC: " + sentence(kLiveBodies[SLOT_GPRMC], ""));
    EXPECT_EQ(logLines[2].second, "autopilot GPRMC: " + voidGPRMC);
}

TEST_F(AutopilotOutputTest, AnEmptySentenceIsLoggedAsNone) {
    set("GPGGA.sendPeriod", "0");
    scene.own->warnings[ISensorData::GPS] = ISensor::WRONG;
    HandingSensor sensor(&factory, -1.0, env());
    now = 2.0;
    sensor.Update();
    EXPECT_EQ(loggedAt("GPGGA"), (std::vector<double>{2.0}));
    for (const auto& l : logLines) {
        if (l.second.rfind("autopilot GPGGA", 0) == 0) {
            EXPECT_EQ(l.second, "autopilot GPGGA: none (no usable fix)");
        }
    }
}

// Settings: each key's value as read.
struct SettingCase {
    const char* what;
    std::map<std::string, std::string> keys;
    double overridePeriod;
    bool enabled;   // GPRMC
    double period;  // GPRMC
    bool decimals;  // the course flag
};

const std::vector<SettingCase> kSettings = {
    {"defaults", {}, -1.0, true, 1.0, true},
    {"override as default", {}, 0.25, true, 0.25, true},
    {"override, key given", {{"GPRMC.sendPeriod", "2.5"}}, 0.25, true, 2.5, true},
    {"switched off", {{"GPRMC.enabled", "0"}, {"useNonIntegerCourseValues", "0"}}, -1.0, false, 1.0, false},
    {"any non-zero is on", {{"GPRMC.enabled", "-3"}, {"useNonIntegerCourseValues", "7"}}, -1.0, true, 1.0, true},
    {"no number reads 0", {{"GPRMC.enabled", "yes"}, {"GPRMC.sendPeriod", "fast"}, {"useNonIntegerCourseValues", "x"}},
     -1.0, false, 0.0, false},
    {"leading numbers", {{"GPRMC.enabled", "1 (on)"}, {"GPRMC.sendPeriod", "4s"}}, -1.0, true, 4.0, true},
    {"not finite reads 0", {{"GPRMC.sendPeriod", "inf"}}, -1.0, true, 0.0, true},
    {"not a number reads 0", {{"GPRMC.sendPeriod", "nan"}}, -1.0, true, 0.0, true},
    {"too large reads 0", {{"GPRMC.sendPeriod", "1e999"}}, -1.0, true, 0.0, true},
    {"an integer too large reads 0", {{"GPRMC.enabled", "99999999999999999999999"}}, -1.0, false, 1.0, true},
};

TEST_F(AutopilotOutputTest, SettingsKeysDefaultsAndValuesThatAreNoNumber) {
    for (const SettingCase& c : kSettings) {
        settings() = IniFile();
        for (const auto& k : c.keys) set(k.first, k.second);
        useNonIntegerCourseValues() = !c.decimals;
        HandingSensor sensor(&factory, c.overridePeriod, env());
        const AutopilotSentenceSetting& rmc = sensor.sentenceSettings[ASensorWithAutopilot::GPRMC];
        EXPECT_EQ(rmc.enabled, c.enabled) << c.what;
        EXPECT_EQ(rmc.sendPeriod, c.period) << c.what;
        EXPECT_EQ(useNonIntegerCourseValues(), c.decimals) << c.what;
        const AutopilotSentenceSetting& other = sensor.sentenceSettings[ASensorWithAutopilot::PGRMH];
        EXPECT_TRUE(other.enabled) << c.what;
        EXPECT_EQ(other.sendPeriod, c.overridePeriod > 0 ? c.overridePeriod : 1.0) << c.what;
    }
    // The section is the factory's name; another's keys are not read.
    settings() = IniFile();
    settings().set("Another device", "GPRMC.enabled", "0");
    HandingSensor sensor(&factory, -1.0, env());
    EXPECT_TRUE(sensor.sentenceSettings[ASensorWithAutopilot::GPRMC].enabled);
    useNonIntegerCourseValues() = true;
}

TEST_F(AutopilotOutputTest, ReadingTheSettingsStartsEverySlotsTimingAgain) {
    HandingSensor sensor(&factory, -1.0, env());
    now = 5.0;
    sensor.Update();
    EXPECT_EQ(sensor.sentenceSettings[ASensorWithAutopilot::GPRMC].lastSent, 5.0);
    sensor.readAutopilotConfig();
    for (const AutopilotSentenceSetting& s : sensor.sentenceSettings) EXPECT_EQ(s.lastSent, 0.0);
    now = 5.01;
    EXPECT_EQ(sensor.updateAndSeeBuilt().size(), 7u) << "every enabled slot is due again";
}

TEST_F(AutopilotOutputTest, TheSettingsDescriptor) {
    const std::wstring start =
        L"GPRMC.enabled,Send GPRMC,1,BOOLEAN;GPRMC.sendPeriod,GPRMC send period [s]:,1,DOUBLE;"
        L"GPRMB.enabled,Send GPRMB,1,BOOLEAN;";
    HandingSensor plain(&factory, -1.0, env());
    const std::wstring code = plain.getSettingsGUICode();
    EXPECT_EQ(code.substr(0, start.size()), start);
    std::wstring all;
    for (const char* n : {"GPRMC", "GPRMB", "GPXTE", "GPGGA", "GPAPB", "PGRMZ", "PGRMH"}) {
        const std::wstring name(n, n + 5);
        all += name + L".enabled,Send " + name + L",1,BOOLEAN;" + name + L".sendPeriod," + name +
               L" send period [s]:,1,DOUBLE;";
    }
    EXPECT_EQ(code, all + L"useNonIntegerCourseValues,Use non integer course values,1,BOOLEAN;");

    HandingSensor quick(&factory, 0.25, env());
    const std::wstring quickCode = quick.getSettingsGUICode();
    EXPECT_NE(quickCode.find(L"GPRMC.sendPeriod,GPRMC send period [s]:,0.25,DOUBLE;"), std::wstring::npos);
    EXPECT_NE(quickCode.find(L"PGRMH.sendPeriod,PGRMH send period [s]:,0.25,DOUBLE;"), std::wstring::npos);
    EXPECT_EQ(quickCode.find(L",1,DOUBLE;"), std::wstring::npos) << "every period shows the override";

    AddingSensor adding(&factory, -1.0, env());
    EXPECT_EQ(adding.getSettingsGUICode(), code + L"apEnabled,Enable Autopilot,1,BOOLEAN;");
}

TEST_F(AutopilotOutputTest, TheCourseDecimalFlagOfTheSensorReadLastAppliesToBoth) {
    NamedSensorFactory whole{"Whole degrees device"};
    settings().set(whole.name, "useNonIntegerCourseValues", "0");
    HandingSensor decimals(&factory, -1.0, env());
    EXPECT_TRUE(useNonIntegerCourseValues());
    HandingSensor integers(&whole, -1.0, env());
    EXPECT_FALSE(useNonIntegerCourseValues()) << "read last";
    // Each reads its settings again at its first update: the later one decides.
    now = 0.1;
    decimals.Update();
    EXPECT_TRUE(useNonIntegerCourseValues());
    integers.Update();
    EXPECT_FALSE(useNonIntegerCourseValues());
    now = 2.0;
    decimals.Update();
    EXPECT_EQ(decimals.sentences[ASensorWithAutopilot::GPAPB], sentence("$GPAPB,A,A,0.50,R,N,V,V,040,T,INN,045,T,060,T*"))
        << "the other sensor's flag";
    decimals.readAutopilotConfig();
    EXPECT_TRUE(useNonIntegerCourseValues());
    now = 4.0;
    integers.Update();
    EXPECT_EQ(integers.sentences[ASensorWithAutopilot::GPAPB], sentence(kLiveBodies[SLOT_GPAPB]));
}
