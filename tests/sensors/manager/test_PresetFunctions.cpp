// The functions the sensor presets share: factory lookup, removal of an
// earlier set-up, the check of the device's own sensors and the fusion defaults.
#include "PresetTestSupport.h"
#include "sensors/manager/PresetFunctions.h"

namespace {

std::vector<std::string> sectionNames(const IniFile& file) {
    std::vector<std::string> names;
    for (const auto& entry : file.sections) names.push_back(entry.first);
    return names;
}

TEST(FindSensorFactory, FindsTheFirstExactNameOrNothing) {
    PlaceholderSensorFactory a("GDL90 compatible device"), b("LogFile"), c("GDL90 compatible device");
    const std::vector<ISensorFactory*> factories = {&a, &b, &c};
    struct Case {
        std::vector<ISensorFactory*> list;
        std::string name;
        int expected;
    } cases[] = {
        {factories, "LogFile", 1},
        {factories, "GDL90 compatible device", 0},  // the lower of two equal names
        {factories, "logfile", -1},                  // letter case counts
        {factories, "LogFile ", -1},                 // so does the length
        {factories, "", -1},
        {{}, "LogFile", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(findSensorFactory(c.list, c.name), c.expected) << c.name;
}

TEST(DeleteAllSensorConfigs, RemovesTheSectionsBelowTheStoredCountOnly) {
    const std::string others = "D3 = 2\nForwarderCount = 1\n[F0]\nForwarderFactory = 1\n";
    struct Case {
        std::string count;  // "-" for no key
        std::vector<std::string> kept;
    } cases[] = {
        {"3", {"", "F0", "S01", "S5"}},
        {"  3", {"", "F0", "S01", "S5"}},                    // blanks before the number
        {"3abc", {"", "F0", "S01", "S5"}},                   // the leading number counts
        {"6", {"", "F0", "S01"}},
        {"-", {"", "F0", "S0", "S01", "S1", "S2", "S5"}},    // missing
        {"", {"", "F0", "S0", "S01", "S1", "S2", "S5"}},     // empty
        {"abc", {"", "F0", "S0", "S01", "S1", "S2", "S5"}},  // not a number
        {"-2", {"", "F0", "S0", "S01", "S1", "S2", "S5"}},   // negative
        {"99999999999", {"", "F0", "S01"}},                  // beyond int: every numbered section
    };
    for (const Case& c : cases) {
        IniFile config;
        config.setFromString((others + "[S0]\na = 1\n[S1]\na = 1\n[S2]\na = 1\n[S5]\na = 1\n[S01]\na = 1\n").c_str());
        if (c.count != "-") config.set("", "SensorCount", c.count);
        deleteAllSensorConfigs(&config);
        EXPECT_EQ(sectionNames(config), c.kept) << c.count;
        EXPECT_EQ(config.get("", "SensorCount"), "1") << c.count;
        EXPECT_EQ(config.get("", "D3"), "2") << "default sources stay";
        EXPECT_EQ(config.get("", "ForwarderCount"), "1");
        EXPECT_EQ(config.get("F0", "ForwarderFactory"), "1");
    }
}

TEST(HandleSensors, NamesEveryMissingSensorInOneBox) {
    const std::wstring head = L"Error: A gyroscope, accelerometer, magnetometer and GPS/GNSS receiver is required.\n";
    struct Case {
        bool gyro, acc, mag, gps;
        std::wstring lines;
    } cases[] = {
        {false, true, true, true, L"Gyroscope is missing.\n"},
        {true, false, true, true, L"Accelerometer is missing.\n"},
        {true, true, false, true, L"Magnetometer is missing.\n"},
        {true, true, true, false, L"GNSS/GPS is missing.\n"},
        {false, true, false, true, L"Gyroscope is missing.\nMagnetometer is missing.\n"},
        {false, false, false, false,
         L"Gyroscope is missing.\nAccelerometer is missing.\nMagnetometer is missing.\nGNSS/GPS is missing.\n"},
    };
    for (const Case& c : cases) {
        PresetHost host;
        EXPECT_FALSE(handleSensors(&host, c.gyro, c.acc, c.mag, c.gps));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, head + c.lines);
        EXPECT_FLOAT_EQ(host.boxes[0].width, 0.75f);
        EXPECT_FLOAT_EQ(host.boxes[0].height, 0.75f);
    }
    PresetHost host;
    EXPECT_TRUE(handleSensors(&host, true, true, true, true));
    EXPECT_TRUE(host.boxes.empty()) << "no box when all four deliver";
}

TEST(SetFlightStateIMUDefaultValues, WritesTheFifteenDefaultsIntoTheSection) {
    IniFile config;
    config.set("S1", "configMode", "VELTRIN");
    config.set("S1", "timeout", "5");
    setFlightStateIMUDefaultValues(S1, &config);
    const IniFile::Section expected = {
        {"AccSigma", "0.33"},       {"AngularSigma", "1.5"},          {"FallbackSpeed", "120"},
        {"MagSigma", "0.33"},       {"MaxAcc", "1"},                  {"RollContribution", "0.25"},
        {"UseGPSFilter", "1"},      {"autoCalibFactor", "0.4"},       {"autoCalibRecoveryTime", "36000"},
        {"gpsK", "1"},              {"lmodeSelected", "0"},           {"restAccThreshhold", "0.1"},
        {"restGyrThreshhold", "0.24"}, {"slerpPerSecond", "0.7"},     {"timeout", "2000"},
        {"configMode", "VELTRIN"},
    };
    EXPECT_EQ(config.getSection("S1"), expected);
    EXPECT_EQ(sectionNames(config), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(S1, "S1");
    EXPECT_EQ(S2, "S2");
}

}  // namespace
