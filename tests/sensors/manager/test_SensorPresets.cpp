// Every preset applied to an empty configuration, to the standard one and to
// one left by another preset, with the whole resulting key set compared with
// what the preset must leave; the paths that decline leave the object as it was.
#include <fstream>
#include <sstream>

#include "PresetTestSupport.h"
#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorPresets.h"

namespace {

using Section = IniFile::Section;

const Section kFusionDefaults = {
    {"AccSigma", "0.33"},          {"AngularSigma", "1.5"},     {"FallbackSpeed", "120"},
    {"MagSigma", "0.33"},          {"MaxAcc", "1"},             {"RollContribution", "0.25"},
    {"UseGPSFilter", "1"},         {"autoCalibFactor", "0.4"},  {"autoCalibRecoveryTime", "36000"},
    {"gpsK", "1"},                 {"lmodeSelected", "0"},      {"restAccThreshhold", "0.1"},
    {"restGyrThreshhold", "0.24"}, {"slerpPerSecond", "0.7"},   {"timeout", "2000"},
};

Section fusionSection(const std::string& mode) {
    Section s = kFusionDefaults;
    s["FactoryName"] = "Official SensorFusion";
    s["FactoryIndex"] = "0";
    s["configMode"] = mode;
    return s;
}

// The receiver listens on UDP, written out: an earlier serial set-up of the section must not stay.
Section gdl90Section(const std::string& port, const std::string& flavor) {
    return {{"FactoryName", "GDL90 compatible device"}, {"FactoryIndex", "6"}, {"port", port}, {"flavor", flavor},
            {"useSerial", "0"}};
}

std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int t = from; t <= to; ++t) r.push_back(t);
    return r;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a preset must leave, written as the changes it makes.
struct Expected {
    bool removesSensorSections;
    std::string sensorCount;
    // Keys written into these sections (merged into what stays there).
    std::map<std::string, Section> sections;
    std::vector<int> defaultsToOne;
    std::map<int, std::string> otherDefaults;
};

IniFile apply(const IniFile& start, const Expected& e) {
    IniFile result = start;
    if (e.removesSensorSections) deleteAllSensorConfigs(&result);
    result.set("", "SensorCount", e.sensorCount);
    for (const auto& section : e.sections)
        for (const auto& key : section.second) result.set(section.first, key.first, key.second);
    for (int t : e.defaultsToOne) result.set("", "D" + std::to_string(t), "1");
    for (const auto& d : e.otherDefaults) result.set("", "D" + std::to_string(d.first), d.second);
    return result;
}

struct PresetCase {
    const char* name;
    std::function<IConfigOverride*(SensorManager*)> make;
    std::deque<int> answers;
    Expected expected;
};

template <class Preset>
std::function<IConfigOverride*(SensorManager*)> make() {
    return [](SensorManager* m) { return new Preset(m); };
}

const std::vector<int> kAll = range(0, 22);
const std::vector<int> kGDL90 = concat(range(0, 11), {13, 15, 18, 19, 20});

std::vector<PresetCase> presetCases() {
    const Section logFile = {{"FactoryName", "LogFile"}, {"FactoryIndex", "1"}, {"fileName", "Logs/flight.DAT"}};
    return {
        {"PositionSimulator", make<PositionSimulatorConfig>(), {},
         {false, "2", {{"S1", {{"FactoryName", "Position Simulation"}, {"FactoryIndex", "7"}}}}, kAll, {}}},
        {"InternalSensor", make<InternalSensorConfig>(), {},
         {true, "2", {{"S1", fusionSection("INTERNAL_AHRS")}}, kAll, {}}},
        {"InternalGNSS", make<InternalGNSSConfig>(), {},
         {true, "2", {{"S1", fusionSection("INTERNAL_GNSS_ONLY")}}, kAll, {}}},
        {"Veltrin", make<MirdanZedozudiVeltrinConfig>(), {}, {true, "2", {{"S1", fusionSection("VELTRIN")}}, kAll, {}}},
        {"Talos", make<TalosConfig>(), {}, {true, "2", {{"S1", gdl90Section("4000", "Talos")}}, kGDL90, {}}},
        {"Levil", make<LevilConfig>(), {}, {true, "2", {{"S1", gdl90Section("43211", "Levil")}}, kGDL90, {}}},
        {"GDL90", make<GDL90Config>(), {}, {true, "2", {{"S1", gdl90Section("4000", "Generic")}}, kGDL90, {}}},
        {"WeatherTrafficAHRS", make<GLD90WeatherTraffic>(), {0},
         {true, "3", {{"S1", fusionSection("INTERNAL_AHRS")}, {"S2", gdl90Section("4000", "Generic")}}, kAll,
          {{15, "2"}, {18, "2"}}}},
        {"WeatherTrafficGNSS", make<GLD90WeatherTraffic>(), {1},
         {true, "3", {{"S1", fusionSection("INTERNAL_GNSS_ONLY")}, {"S2", gdl90Section("4000", "Generic")}}, kAll,
          {{15, "2"}, {18, "2"}}}},
        {"PilotAware", make<PilotAwareConfig>(), {},
         {true, "2", {{"S1", gdl90Section("4000", "PilotAware")}}, kGDL90, {}}},
        {"DozOze", make<DozOzeConfig>(), {},
         {false, "2", {{"S1", {{"FactoryName", "Dozoze Autopilot + Sensors"}, {"FactoryIndex", "3"}}}},
          concat(range(0, 9), {11}), {}}},
        {"LogFile", make<LogFileConfig>(), {}, {false, "2", {{"S1", logFile}}, kAll, {}}},
        {"FlightGear", make<FlightSimulatorConfig>(), {0},
         {true, "2", {{"S1", {{"FactoryName", "FlightGear Flight Simulator"}, {"FactoryIndex", "4"}}}},
          concat(range(0, 9), {11, 13}), {}}},
        {"XPlane", make<FlightSimulatorConfig>(), {1},
         {true, "2", {{"S1", {{"FactoryName", "XPlane Flight Simulator"}, {"FactoryIndex", "5"}}}},
          concat(range(0, 13), {15, 16, 17}), {}}},
    };
}

std::string standardConfigText() {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/src/core/data/standardConfig.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The three starting points: nothing, the standard file, and what another
// preset left (the combination preset: three sensors, traffic from sensor 2,
// an S1 with keys of its own and an S7 beyond the count).
std::vector<std::pair<std::string, IniFile>> startingPoints() {
    IniFile empty;
    IniFile standard;
    standard.setFromString(standardConfigText().c_str());
    IniFile other;
    other.setFromString(
        "SensorCount = 3\nD12 = 3\nD15 = 2\nD18 = 2\nForwarderCount = 1\n[F0]\nForwarderFactory = 0\n"
        "[S1]\nFactoryName = Official SensorFusion\nFactoryIndex = 0\nconfigMode = INTERNAL_AHRS\n"
        "[S2]\nFactoryName = GDL90 compatible device\nFactoryIndex = 6\nport = 4000\nflavor = Generic\n"
        "[S7]\nFactoryIndex = 2\n");
    return {{"empty", empty}, {"standard", standard}, {"other preset", other}};
}

using PresetSetup = PresetFixture;

TEST_F(PresetSetup, EachPresetLeavesExactlyItsKeysOnEveryStartingPoint) {
    ASSERT_FALSE(standardConfigText().empty());
    for (const PresetCase& c : presetCases()) {
        for (const auto& start : startingPoints()) {
            std::unique_ptr<IConfigOverride> preset(c.make(manager.get()));
            host.answers = c.answers;
            IniFile config = start.second;
            ASSERT_TRUE(preset->OnConfigChosen(&config)) << c.name << " on " << start.first;
            EXPECT_EQ(config.toString(), apply(start.second, c.expected).toString()) << c.name << " on " << start.first;
            EXPECT_TRUE(host.boxes.empty()) << c.name;
            EXPECT_TRUE(host.logLines.empty()) << c.name;
        }
    }
}

TEST_F(PresetSetup, APresetOverAnotherKeepsWhatItDoesNotWrite) {
    IniFile config;
    host.answers = {1};
    ASSERT_TRUE(GLD90WeatherTraffic(manager.get()).OnConfigChosen(&config));
    IniFile afterCombination = config;

    // Without removal the earlier S1 keys and S2 stay, but only S1 is read.
    ASSERT_TRUE(PositionSimulatorConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("S1", "configMode"), "INTERNAL_GNSS_ONLY");
    EXPECT_EQ(config.get("S1", "FactoryName"), "Position Simulation");
    EXPECT_EQ(config.getSection("S2"), afterCombination.getSection("S2"));
    EXPECT_EQ(config.get("", "D15"), "1");

    // The Dozoze factory supports neither traffic nor uplink: those stay on sensor 2.
    config = afterCombination;
    ASSERT_TRUE(DozOzeConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(config.get("", "D15"), "2");
    EXPECT_EQ(config.get("", "D18"), "2");
    EXPECT_EQ(config.get("", "D10"), "1");

    // With removal S2 goes and every default points at the new sensor.
    config = afterCombination;
    ASSERT_TRUE(InternalGNSSConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_FALSE(config.isSectionAvailable("S2"));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) EXPECT_EQ(config.get("", "D" + std::to_string(t)), "1") << t;

    // GDL90 keeps the default of a type it does not supply.
    config.set("", "D12", "3");
    ASSERT_TRUE(GDL90Config(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(config.get("", "D12"), "3");
}

TEST_F(PresetSetup, TheQuestionsOfferTwoAnswersAndACancellation) {
    IniFile config;
    struct Case {
        std::function<IConfigOverride*(SensorManager*)> make;
        std::wstring title, first, second;
    } cases[] = {
        {make<FlightSimulatorConfig>(), L"Please select your Flight Simulator:", L"FlightGear", L"XPlane"},
        {make<GLD90WeatherTraffic>(), L"Please select your prefered Tablet/Phone sensor usage:",
         L"Tablet/Phone Sensors with AHRS", L"GPS/GNNS only"},
        {make<ExtGPSConfig>(), L"Please select your combination:", L"AHRS via tablet/phone gyroscope etc..",
         L"Ext. GPS/GNNS only"},
    };
    for (const Case& c : cases) {
        host.choices.clear();
        std::unique_ptr<IConfigOverride> preset(c.make(manager.get()));
        host.answers = {2};
        EXPECT_FALSE(preset->OnConfigChosen(&config));
        ASSERT_EQ(host.choices.size(), 1u);
        EXPECT_EQ(host.choices[0].title, c.title);
        EXPECT_EQ(host.choices[0].items, (std::vector<std::wstring>{c.first, c.second, L"Cancel"}));
        EXPECT_EQ(host.choices[0].styles, (std::vector<std::string>{"", "", "cancellation"}));
    }
}

// A path that declines: the object stays byte for byte as it was.
struct DeclineCase {
    const char* name;
    std::function<IConfigOverride*(SensorManager*)> make;
    std::string missingFactory;  // left out of the registry
    std::deque<int> answers;
    std::function<void(PresetHost&, PresetWorld&)> arrange;
    std::string logLine;
    std::wstring boxStart;
};

TEST(PresetDecline, DecliningPathsLeaveTheConfigurationUnchanged) {
    const std::wstring missing = L"Error: A gyroscope, accelerometer, magnetometer and GPS/GNSS receiver is required.\n";
    auto noMag = [](PresetHost& h, PresetWorld&) { h.mag = false; };
    auto none = [](PresetHost&, PresetWorld&) {};
    const std::string oneMissing = "Fatal error: SensorFactory not found.";
    const std::string twoMissing = "Fatal error: SensorFactories not found.";
    const std::vector<DeclineCase> cases = {
        {"InternalSensor without magnetometer", make<InternalSensorConfig>(), "", {}, noMag, "",
         missing + L"Magnetometer is missing.\n"},
        {"InternalSensor without factory", make<InternalSensorConfig>(), "Official SensorFusion", {}, none, oneMissing,
         L""},
        {"InternalGNSS without factory", make<InternalGNSSConfig>(), "Official SensorFusion", {}, none, oneMissing, L""},
        {"Veltrin without factory", make<MirdanZedozudiVeltrinConfig>(), "Official SensorFusion", {}, none, oneMissing,
         L""},
        {"Veltrin not answering", make<MirdanZedozudiVeltrinConfig>(), "", {},
         [](PresetHost& h, PresetWorld&) { h.veltrinAnswers = false; }, "", L"Error: Veltrin not connected."},
        {"GDL90 without factory", make<GDL90Config>(), "GDL90 compatible device", {}, none, oneMissing, L""},
        {"Talos without factory", make<TalosConfig>(), "GDL90 compatible device", {}, none, oneMissing, L""},
        {"Levil without factory", make<LevilConfig>(), "GDL90 compatible device", {}, none, oneMissing, L""},
        {"PilotAware without factory", make<PilotAwareConfig>(), "GDL90 compatible device", {}, none, oneMissing, L""},
        {"WeatherTraffic without GDL90", make<GLD90WeatherTraffic>(), "GDL90 compatible device", {0}, none, twoMissing,
         L""},
        {"WeatherTraffic without fusion", make<GLD90WeatherTraffic>(), "Official SensorFusion", {0}, none, twoMissing,
         L""},
        {"WeatherTraffic cancelled", make<GLD90WeatherTraffic>(), "", {2}, none, "", L""},
        {"WeatherTraffic left", make<GLD90WeatherTraffic>(), "", {-1}, none, "", L""},
        {"WeatherTraffic AHRS without magnetometer", make<GLD90WeatherTraffic>(), "", {0}, noMag, "",
         missing + L"Magnetometer is missing.\n"},
        {"FlightSimulator cancelled", make<FlightSimulatorConfig>(), "", {2}, none, "", L""},
        {"FlightSimulator without X-Plane", make<FlightSimulatorConfig>(), "XPlane Flight Simulator", {1}, none, "",
         L""},
        {"LogFile without factory", make<LogFileConfig>(), "LogFile", {}, none, oneMissing, L""},
        {"LogFile page cancelled", make<LogFileConfig>(), "", {},
         [](PresetHost&, PresetWorld& f) { f.logFile->confirm = false; }, "", L""},
        {"ExtGPS cancelled", make<ExtGPSConfig>(), "", {2}, none, "", L""},
        {"ExtGPS with attitude without gyroscope", make<ExtGPSConfig>(), "", {0},
         [](PresetHost& h, PresetWorld&) { h.gyro = false; h.gps = false; }, "", missing + L"Gyroscope is missing.\n"},
        {"ExtGPS window left", make<ExtGPSConfig>(), "", {1}, none, "", L""},
    };
    for (const DeclineCase& c : cases) {
        PresetWorld world(c.missingFactory);
        PresetHost& host = world.host;
        c.arrange(host, world);
        for (const auto& start : startingPoints()) {
            host.answers = c.answers;
            host.boxes.clear();
            host.logLines.clear();
            std::unique_ptr<IConfigOverride> preset(c.make(world.manager.get()));
            IniFile config = start.second;
            EXPECT_FALSE(preset->OnConfigChosen(&config)) << c.name;
            EXPECT_EQ(config.toString(), start.second.toString()) << c.name << " on " << start.first;
            EXPECT_EQ(host.logLines, c.logLine.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.logLine})
                << c.name;
            if (c.boxStart.empty()) {
                EXPECT_TRUE(host.boxes.empty()) << c.name;
            } else {
                ASSERT_EQ(host.boxes.size(), 1u) << c.name;
                EXPECT_EQ(host.boxes[0].text, c.boxStart) << c.name;
            }
        }
    }
}

TEST_F(PresetSetup, TheGNSSOnlyAnswersNeedNoMotionSensors) {
    host.gyro = host.acc = host.mag = host.gps = false;
    IniFile config;
    EXPECT_TRUE(InternalGNSSConfig(manager.get()).OnConfigChosen(&config));
    host.answers = {1};
    EXPECT_TRUE(GLD90WeatherTraffic(manager.get()).OnConfigChosen(&config));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PresetSetup, TheLogFilePageDecidesAndKeepsWhatItStored) {
    IniFile config;
    config.set("", "SensorCount", "4");
    logFile->fileName = "";
    EXPECT_FALSE(LogFileConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(logFile->pages, 1);
    EXPECT_EQ(config.get("", "SensorCount"), "4") << "confirmed without a file";
    EXPECT_FALSE(config.isAvailable("S1", "FactoryName"));
    EXPECT_TRUE(config.isAvailable("S1", "fileName")) << "what the page stored stays";

    logFile->fileName = "Logs/flight.DAT";
    EXPECT_TRUE(LogFileConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("S1", "fileName"), "Logs/flight.DAT");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "1");
}

TEST_F(PresetSetup, TheVeltrinProbeRunsWithTheFallbackSpeedAfterTheLookup) {
    IniFile config;
    EXPECT_TRUE(MirdanZedozudiVeltrinConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(host.veltrinProbes, std::vector<double>{120.0});
}

TEST_F(PresetSetup, ExtGPSStoresTheDeviceAndTheSetUpOnlyAfterASuccessfulCheck) {
    const std::string extPath = host.getPath("data/extSensorConfig.ini");
    IniFile before;
    before.set("", "btDevice", "Old");
    before.set("", "btAddress", "00:11");
    ASSERT_TRUE(before.save(extPath));

    struct Case {
        int answer;
        bool connects;
        bool ok;
        std::string mode;
    } cases[] = {{0, true, true, "EXT_GNSS_AND_AHRS"}, {1, true, true, "EXT_GNSS_ONLY"}, {1, false, false, ""},
                 {0, false, false, ""}};
    for (const Case& c : cases) {
        ASSERT_TRUE(before.save(extPath));
        host.answers = {c.answer};
        host.bluetoothAddress = c.connects ? "AA:BB" : "";
        host.states.clear();
        IniFile config;
        config.set("", "SensorCount", "1");
        const std::string start = config.toString();
        EXPECT_EQ(ExtGPSConfig(manager.get()).OnConfigChosen(&config), c.ok) << c.answer;
        EXPECT_EQ(host.states, std::vector<std::wstring>{L"Please wait..."});
        if (c.ok) {
            EXPECT_EQ(IniFile(extPath).get("", "btAddress"), "AA:BB");
            EXPECT_EQ(config.get("S1", "configMode"), c.mode);
            EXPECT_EQ(config.get("S1", "FactoryName"), "Official SensorFusion");
            EXPECT_EQ(config.get("S1", "lmodeSelected"), "0");
            EXPECT_EQ(config.get("", "D22"), "1");
        } else {
            EXPECT_EQ(IniFile(extPath).toString(), before.toString());
            EXPECT_EQ(config.toString(), start);
        }
    }
    // A choice that cannot be kept is no set-up: the pilot would be asked again at every start.
    {
        PresetWorld world;
        const std::string path = world.host.getPath("data/extSensorConfig.ini");
        std::filesystem::create_directories(path + "/blocked");  // a folder where the file belongs
        world.host.answers = {1};
        world.host.bluetoothAddress = "AA:BB";
        IniFile config;
        const std::string start = config.toString();
        EXPECT_FALSE(ExtGPSConfig(world.manager.get()).OnConfigChosen(&config));
        EXPECT_EQ(config.toString(), start);
        EXPECT_EQ(world.host.logLines, std::vector<std::string>{"Could not save " + path + "."});
    }
    // Without the internal-sensors factory nothing is stored, even after a good check.
    PresetWorld world("Official SensorFusion");
    ASSERT_TRUE(before.save(world.host.getPath("data/extSensorConfig.ini")));
    world.host.answers = {1};
    world.host.bluetoothAddress = "AA:BB";
    IniFile config;
    EXPECT_FALSE(ExtGPSConfig(world.manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(IniFile(world.host.getPath("data/extSensorConfig.ini")).get("", "btAddress"), "00:11");
    EXPECT_TRUE(world.host.logLines.empty());
}

}  // namespace

namespace {

TEST_F(PresetSetup, CustomAnswersWhatTheSetUpWindowAnswers) {
    // Without a screen the set-up window cannot open: it declines, and so does the preset.
    IniFile config;
    config.set("", "SensorCount", "1");
    const std::string before = config.toString();
    EXPECT_EQ(CustomConfig(manager.get()).OnConfigChosen(&config), manager->selectSensorSettings(&config));
    EXPECT_FALSE(CustomConfig(manager.get()).OnConfigChosen(&config));
    EXPECT_EQ(config.toString(), before);
}

}  // namespace
