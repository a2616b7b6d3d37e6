// The aircraft profile's engine part: its eighteen indications, the sections
// they are read from, and the default engine set a profile without a link gets.
#include <gtest/gtest.h>

#include "aircraft/Aircraft.h"
#include "sensors/AnalogSensorIndication.h"
#include "sensors/CounterSensorIndication.h"
#include "util/IniFile.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Aircraft {

namespace {
// Loading prints one line per indication; keep the test output readable.
struct Quiet {
    Quiet() { testing::internal::CaptureStdout(); }
    ~Quiet() { testing::internal::GetCapturedStdout(); }
};

const char* const kIniNames[Aircraft::kIndicationCount] = {
    "AnalogSensor0",  "AnalogSensor1",  "AnalogSensor2", "AnalogSensor3", "AnalogSensor4",  "AnalogSensor5",
    "AnalogSensor6",  "AnalogSensor7",  "AnalogSensor8", "AnalogSensor9", "AnalogSensor10", "AnalogSensor11",
    "ThcSensor0",     "ThcSensor1",     "ThcSensor2",    "ThcSensor3",    "CounterSensor0", "CounterSensor1"};
}  // namespace

TEST(AircraftEngineIndications, EighteenInTheFixedOrderWithTheirSections) {
    Aircraft profile;
    ASSERT_EQ(profile.indications.size(), 18u);
    profile.engineSensorLink = "1700000001";
    for (unsigned int k = 0; k < Aircraft::kIndicationCount; ++k) {
        EXPECT_EQ(profile.indications[k]->getIniName(), kIniNames[k]) << k;
        EXPECT_EQ(profile.getSectionForEngineSensorIndication(k), std::string("1700000001.") + kIniNames[k]) << k;
    }
    EXPECT_EQ(profile.getSectionForEngineSensorIndication(16), "1700000001.CounterSensor0");
    EXPECT_EQ(profile.getSectionForEngineSensorIndication(18), "");
    EXPECT_NE(dynamic_cast<CounterSensorIndication*>(profile.indications[17].get()), nullptr);
}

TEST(AircraftEngineIndications, NewProfilesTakeConsecutiveLinks) {
    Aircraft first, second;
    EXPECT_FALSE(first.engineSensorLink.empty());
    EXPECT_EQ(std::stoll(second.engineSensorLink), std::stoll(first.engineSensorLink) + 1);
    EXPECT_EQ(first.engineSensorLink.find_first_not_of("0123456789"), std::string::npos);
}

TEST(AircraftEngineIndications, AProfileWithoutALinkGetsTheDefaultSet) {
    IniFile file;
    file.set("A0", "Name", "D-EFGH");
    file.set("other", "key", "kept");
    Quiet quiet;
    Aircraft profile(&file, "A0");
    const std::string link = profile.engineSensorLink;
    ASSERT_FALSE(link.empty());
    // Fourteen default sections under the new link; the link itself waits for the next save.
    int sections = 0;
    for (const auto& s : file.sections) sections += s.first.compare(0, link.size() + 1, link + ".") == 0;
    EXPECT_EQ(sections, 14);
    EXPECT_FALSE(file.isAvailable("A0", "engineSensorLink"));
    EXPECT_EQ(file.get("other", "key"), "kept");
    EXPECT_FALSE(file.isSectionAvailable(link + ".AnalogSensor6"));

    const auto& map = *dynamic_cast<AnalogSensorIndication*>(profile.indications[0].get());
    EXPECT_TRUE(map.isEnabled());
    EXPECT_EQ(map.getName(), L"MAP\n[Hg]");
    EXPECT_EQ(map.getStyle(), IEngineSensorIndication::ROUND);
    EXPECT_EQ(map.getGridLocation(), irr::core::rect<int>(1, 1, 3, 4));
    EXPECT_EQ(map.getLimits().minimum, 10.0);
    EXPECT_EQ(map.getLimits().maximum, 35.0);
    EXPECT_EQ(map.getLimits().arcs[IEngineSensorIndication::FIRST_YELLOW].start, 26.5);
    EXPECT_TRUE(map.getLimits().arcs[IEngineSensorIndication::FIRST_RED].used);
    EXPECT_FALSE(map.getLimits().arcs[IEngineSensorIndication::SECOND_RED].used);
    ASSERT_EQ(map.getCalibration().size(), 1u);
    EXPECT_EQ(map.getCalibration()[0].quantity, 12.0);
    EXPECT_EQ(map.getCalibration()[0].outputValue, 35.0);

    const struct {
        unsigned int k;
        const wchar_t* name;
        IEngineSensorIndication::Style style;
        irr::core::rect<int> cell;
        double maximum;
    } table[] = {
        {1, L"Fuel\nL", IEngineSensorIndication::VERTICAL, {7, 1, 8, 6}, 100},
        {2, L"Fuel\nR", IEngineSensorIndication::VERTICAL, {9, 1, 10, 6}, 100},
        {3, L"Oil Pressure\n[bar]", IEngineSensorIndication::HORIZONTAL, {1, 7, 6, 8}, 8},
        {4, L"Oil Temp\n[°C]", IEngineSensorIndication::HORIZONTAL, {1, 9, 6, 10}, 120},
        {5, L"Fuel Press.\n[bar]", IEngineSensorIndication::TEXT, {7, 7, 8, 8}, 8},
        {7, L"Voltage", IEngineSensorIndication::TEXT, {7, 9, 8, 10}, 32},
        {10, L"Coolant\nTemp [°C]", IEngineSensorIndication::TEXT, {9, 9, 10, 10}, 120},
        {12, L"CHT1", IEngineSensorIndication::TEXT, {1, 5, 3, 5}, 300},
        {15, L"EGT2", IEngineSensorIndication::TEXT, {4, 6, 6, 6}, 1000},
        {16, L"RPM", IEngineSensorIndication::ROUND, {4, 1, 6, 4}, 4000},
        {17, L"Fuel Flow\n[G/h]", IEngineSensorIndication::TEXT, {9, 7, 10, 8}, 20},
    };
    for (const auto& row : table) {
        const IEngineSensorIndication& i = *profile.indications[row.k];
        EXPECT_TRUE(i.isEnabled()) << row.k;
        EXPECT_EQ(i.getName(), row.name) << row.k;
        EXPECT_EQ(i.getStyle(), row.style) << row.k;
        EXPECT_EQ(i.getGridLocation(), row.cell) << row.k;
        EXPECT_EQ(i.getLimits().maximum, row.maximum) << row.k;
    }
    EXPECT_EQ(dynamic_cast<AnalogSensorIndication&>(*profile.indications[4]).getAnalogType(), RESISTANCE);
    EXPECT_EQ(dynamic_cast<CounterSensorIndication&>(*profile.indications[16]).getTicksPerRevolution(), 0.0166667);
    // The four analog channels without a default section stay hidden.
    for (unsigned int k : {6u, 8u, 9u, 11u}) EXPECT_FALSE(profile.indications[k]->isEnabled()) << k;
}

TEST(AircraftEngineIndications, AProfileWithALinkLoadsItsOwnSections) {
    IniFile file;
    file.set("A1", "engineSensorLink", "42");
    file.set("42.CounterSensor0", "enabled", "1");
    file.set("42.CounterSensor0", "name", "Engine RPM");
    file.set("42.CounterSensor0", "ticksPerRevolution", "2");
    file.set("42.ThcSensor3", "style", "vertical");
    Quiet quiet;
    Aircraft profile(&file, "A1");
    EXPECT_EQ(profile.engineSensorLink, "42");
    EXPECT_EQ(file.sections.size(), 3u);  // nothing added
    const auto& rpm = dynamic_cast<CounterSensorIndication&>(*profile.indications[16]);
    EXPECT_TRUE(rpm.isEnabled());
    EXPECT_EQ(rpm.getName(), L"Engine\nRPM");
    EXPECT_EQ(rpm.getTicksPerRevolution(), 2.0);
    EXPECT_EQ(profile.indications[15]->getStyle(), IEngineSensorIndication::VERTICAL);
    EXPECT_FALSE(profile.indications[0]->isEnabled());
    EXPECT_EQ(profile.indications[0]->getLimits().maximum, 4.0);
}

TEST(AircraftEngineIndications, TheDefaultSetSurvivesASaveOfTheProfileFile) {
    IniFile file;
    Quiet quiet;
    Aircraft profile(&file, "A0");
    file.set("A0", "engineSensorLink", profile.engineSensorLink);
    IniFile reread;
    reread.setFromString(file.toString().c_str());
    Aircraft again(&reread, "A0");
    EXPECT_EQ(again.engineSensorLink, profile.engineSensorLink);
    for (unsigned int k = 0; k < Aircraft::kIndicationCount; ++k) {
        EXPECT_EQ(again.indications[k]->getName(), profile.indications[k]->getName()) << k;
        EXPECT_EQ(again.indications[k]->getGridLocation(), profile.indications[k]->getGridLocation()) << k;
    }
}

}  // namespace test_Aircraft
