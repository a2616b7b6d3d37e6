// Engine indications: what a section loads, what a record decodes to, the
// calibration table and the filter on a stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sensors/AnalogSensorIndication.h"
#include "sensors/CounterSensorIndication.h"
#include "sensors/Engine_Data.h"
#include "sensors/ThermocoupleSensorIndication.h"
#include "util/IniFile.h"
#include "util/PackedWriter.h"
#include "support/DebugOutputOn.h"

namespace {
using Style = IEngineSensorIndication::Style;

// A record in the one layout the decoders accept, zeroed, with setters at
// the decoders' offsets.
struct EngineRecord {
    EngineRecord() {
        unsigned char bytes[ENGINE_BUFFER_LENGTH] = {};
        record.deserialize(bytes, ENGINE_BUFFER_LENGTH);
    }
    void u16(int offset, uint16_t v) { PackedWriter(record.data.get(), offset).u16(v); }
    void u32(int offset, uint32_t v) { PackedWriter(record.data.get(), offset).u32(v); }
    void analog(uint8_t channel, uint16_t raw) { u16(p0hw0AnalogIndex2Offset[channel], raw); }
    Engine_Data record;
};

IniFile sectionOf(const std::string& text) {
    IniFile ini;
    ini.setFromString(("[S]\n" + text).c_str());
    return ini;
}

template <class Indication>
std::unique_ptr<Indication> loaded(const std::string& text, uint8_t channel = 0) {
    auto indication = std::make_unique<Indication>(channel);
    IniFile ini = sectionOf(text);
    testing::internal::CaptureStdout();
    indication->loadFromIni(&ini, "S");
    testing::internal::GetCapturedStdout();
    return indication;
}

double now = 0.0;
double steppedClock() { return now; }

class SteppedClock : public testing::Test {
protected:
    void SetUp() override {
        now = 100.0;
        IEngineSensorIndication::setClock(&steppedClock);
    }
    void TearDown() override { IEngineSensorIndication::setClock(nullptr); }
};
}  // namespace

TEST(EngineIndicationLoading, ConstructionAndAnEmptySection) {
    AnalogSensorIndication fresh(3);
    EXPECT_EQ(fresh.getIniName(), "AnalogSensor3");
    EXPECT_EQ(ThermocoupleSensorIndication(2).getIniName(), "ThcSensor2");
    EXPECT_EQ(CounterSensorIndication(1).getIniName(), "CounterSensor1");
    EXPECT_EQ(CounterSensorIndication(1).getTicksPerRevolution(), 1.0);
    EXPECT_FALSE(fresh.isEnabled());
    EXPECT_EQ(fresh.getGridLocation(), irr::core::rect<int>(0, 0, 1, 1));
    EXPECT_TRUE(fresh.getLimits().arcs[IEngineSensorIndication::GREEN].used);
    EXPECT_EQ(fresh.getStyle(), IEngineSensorIndication::ROUND);

    // Loading sets every field: a missing key is 0, except the maximum (4) and the grid (1).
    auto empty = loaded<AnalogSensorIndication>("");
    EXPECT_FALSE(empty->isEnabled());
    EXPECT_EQ(empty->getName(), L"");
    EXPECT_EQ(empty->getStyle(), IEngineSensorIndication::ROUND);
    EXPECT_EQ(empty->getGridLocation(), irr::core::rect<int>(1, 1, 1, 1));
    EXPECT_EQ(empty->getLimits().minimum, 0.0);
    EXPECT_EQ(empty->getLimits().maximum, 4.0);
    for (const auto& arc : empty->getLimits().arcs) {
        EXPECT_FALSE(arc.used);
        EXPECT_EQ(arc.start, 0.0);
        EXPECT_EQ(arc.end, 0.0);
    }
    EXPECT_EQ(empty->getAnalogType(), VOLTAGE);
    EXPECT_TRUE(empty->getCalibration().empty());
    EXPECT_EQ(loaded<CounterSensorIndication>("")->getTicksPerRevolution(), 1.0);
}

TEST(EngineIndicationLoading, SaysWhichSectionItLoads) {
    AnalogSensorIndication indication(0);
    IniFile ini;
    DebugOutputOn diagnostics;
    testing::internal::CaptureStdout();
    indication.loadFromIni(&ini, "1700000001.AnalogSensor0");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loadFromIni section: 1700000001.AnalogSensor0\n");
}

TEST(EngineIndicationLoading, EveryCommonKey) {
    auto i = loaded<ThermocoupleSensorIndication>(
        "enabled = 1\nname = CHT1\nstyle = text\nloc.UL.X = 4\nloc.UL.Y = 5\nloc.LR.X = 6\nloc.LR.Y = 5\n"
        "limits.minimum = -10.5\nlimits.maximum = 300\ngreen.start = 100\ngreen.end = 200\ngreen.used = 1\n"
        "firstYellow.used = 0\nfirstYellow.start = 1\nsecondRed.start = 250\nsecondRed.end = 300\nsecondRed.used = 7\n");
    EXPECT_TRUE(i->isEnabled());
    EXPECT_EQ(i->getName(), L"CHT1");
    EXPECT_EQ(i->getStyle(), IEngineSensorIndication::TEXT);
    EXPECT_EQ(i->getGridLocation(), irr::core::rect<int>(4, 5, 6, 5));
    const auto& limits = i->getLimits();
    EXPECT_EQ(limits.minimum, -10.5);
    EXPECT_EQ(limits.maximum, 300.0);
    EXPECT_TRUE(limits.arcs[IEngineSensorIndication::GREEN].used);
    EXPECT_EQ(limits.arcs[IEngineSensorIndication::GREEN].start, 100.0);
    EXPECT_EQ(limits.arcs[IEngineSensorIndication::GREEN].end, 200.0);
    EXPECT_FALSE(limits.arcs[IEngineSensorIndication::FIRST_YELLOW].used);
    EXPECT_EQ(limits.arcs[IEngineSensorIndication::FIRST_YELLOW].start, 1.0);
    EXPECT_TRUE(limits.arcs[IEngineSensorIndication::SECOND_RED].used);
    EXPECT_EQ(limits.arcs[IEngineSensorIndication::SECOND_RED].start, 250.0);
    // Grid locations are kept as read: the engine page limits them where it draws.
    EXPECT_EQ(loaded<ThermocoupleSensorIndication>("loc.UL.X = 0\nloc.LR.X = 12\nloc.LR.Y = -3")->getGridLocation(),
              irr::core::rect<int>(0, 1, 12, -3));
}

TEST(EngineIndicationLoading, WordsAndNumbersAsStreamsReadThem) {
    struct Case {
        const char* text;
        bool enabled;
        Style style;
        double maximum;
    } cases[] = {
        {"enabled = 1\nstyle = round", true, IEngineSensorIndication::ROUND, 4.0},
        {"enabled = yes\nstyle = horizontal", false, IEngineSensorIndication::HORIZONTAL, 4.0},
        {"enabled = true\nstyle = vertical", false, IEngineSensorIndication::VERTICAL, 4.0},
        {"enabled = 2\nstyle = text\nlimits.maximum = 35 inHg", true, IEngineSensorIndication::TEXT, 35.0},
        {"enabled = \\ 3x\nstyle = Text\nlimits.maximum = abc", true, IEngineSensorIndication::ROUND, 0.0},
        {"enabled = 0\nstyle = bar\nlimits.maximum = 1e3", false, IEngineSensorIndication::ROUND, 1000.0},
    };
    for (const Case& c : cases) {
        auto i = loaded<CounterSensorIndication>(c.text);
        EXPECT_EQ(i->isEnabled(), c.enabled) << c.text;
        EXPECT_EQ(i->getStyle(), c.style) << c.text;
        EXPECT_EQ(i->getLimits().maximum, c.maximum) << c.text;
    }
}

TEST(EngineIndicationLoading, CaptionBreaksAtTheSpaceNearestItsMiddle) {
    const struct {
        const wchar_t* caption;
        const wchar_t* shown;
    } cases[] = {
        {L"RPM", L"RPM"},                                  // n = 3: only position 1 is looked at
        {L"Fuel L", L"Fuel\nL"},                           // 3, then 2 and 4
        {L"Oil Temp", L"Oil\nTemp"},
        {L"Fuel Press. [bar]", L"Fuel Press.\n[bar]"},     // the second space
        {L"a b", L"a\nb"},
        {L"ab ", L"ab "},                                  // the last character of an odd caption is never looked at
        {L" ab", L" ab"},                                  // nor is position 0
        {L"a  b", L"a \nb"},                               // h = 2 first
        {L"ab c d", L"ab\nc d"},                           // at equal distance the lower position first
        {L"", L""},
        {L" ", L" "},
        {L"Oil Pressure [bar]", L"Oil Pressure\n[bar]"},
    };
    for (const auto& c : cases) EXPECT_EQ(IEngineSensorIndication::breakCaption(c.caption), c.shown) << c.caption;
    // Read from UTF-8 and broken once.
    EXPECT_EQ(loaded<AnalogSensorIndication>("name = Oil\\ Temp\\ \\0°C\\1")->getName(), L"Oil Temp\n[°C]");
}

TEST(EngineIndicationLoading, AnalogTypeWords) {
    const struct {
        const char* text;
        AnalogType type;
    } cases[] = {
        {"type = resistance", RESISTANCE}, {"type = voltage", VOLTAGE},     {"type = voltage (fine)", VOLTAGE_FINE},
        {"type = current", CURRENT},       {"type = Current", VOLTAGE},     {"", VOLTAGE},
        {"type = 0", VOLTAGE},
    };
    for (const auto& c : cases) EXPECT_EQ(loaded<AnalogSensorIndication>(c.text)->getAnalogType(), c.type) << c.text;
}

TEST(EngineIndicationLoading, CalibrationRowsWithGapsAndBadHalvesAreSkippedAndTheRestSorted) {
    auto i = loaded<AnalogSensorIndication>(
        "C0.quantity = 3\nC0.outputValue = 30\n"
        "C2.quantity = 1\nC2.outputValue = 10\n"
        "C3.quantity = 1e3\nC3.outputValue = 5\n"       // exponent
        "C4.quantity = +4\nC4.outputValue = 40\n"       // plus sign
        "C5.quantity = -2.5\nC5.outputValue = -25\n"
        "C6.quantity = 6\n"                             // missing half
        "C7.quantity = 7\nC7.outputValue = 7.0.0\n"     // two points
        "C8.quantity = \\ 8\nC8.outputValue = 80\n"     // leading blank
        "C9.quantity = 2\nC9.outputValue = 20\n"
        "C10.quantity = 0\nC10.outputValue = 0\n");     // only ten rows exist
    const auto& rows = i->getCalibration();
    ASSERT_EQ(rows.size(), 4u);
    const double quantities[] = {-2.5, 1, 2, 3}, outputs[] = {-25, 10, 20, 30};
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].quantity, quantities[r]) << r;
        EXPECT_EQ(rows[r].outputValue, outputs[r]) << r;
    }
    // Reloading empties the table first.
    IniFile empty;
    testing::internal::CaptureStdout();
    i->loadFromIni(&empty, "S");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(i->getCalibration().empty());
}

TEST(EngineIndicationCalibration, InsideAndOutsideTheTable) {
    auto three = loaded<AnalogSensorIndication>(
        "C0.quantity = 1\nC0.outputValue = 10\nC1.quantity = 2\nC1.outputValue = 20\nC2.quantity = 3\nC2.outputValue = 30");
    auto one = loaded<AnalogSensorIndication>("C0.quantity = 12\nC0.outputValue = 35");
    auto nearZero = loaded<AnalogSensorIndication>("C0.quantity = 0.00005\nC0.outputValue = 9");
    auto none = loaded<AnalogSensorIndication>("");
    auto twins = loaded<AnalogSensorIndication>("C0.quantity = 2\nC0.outputValue = 20\nC1.quantity = 2\nC1.outputValue = 20");
    const struct {
        const AnalogSensorIndication* indication;
        double quantity;
        double shown;
    } cases[] = {
        {three.get(), 2.5, 25.0},          {three.get(), 2.0, 20.0},    {three.get(), 1.0, 10.0},
        {three.get(), 3.0, 30.0},          {three.get(), 1.5, 15.0},
        // Below the table: the first segment's weighted mean, not an extrapolated 0.
        {three.get(), 0.0, 40.0 / 3.0},
        // Above it: the last segment (d = 3, e = 2).
        {three.get(), 5.0, 26.0},          {one.get(), 6.0, 17.5},      {one.get(), -12.0, -35.0},
        {nearZero.get(), 6.0, 6.0},        {none.get(), 6.5, 6.5},      {twins.get(), 2.0, 20.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.indication->calibrate(c.quantity), c.shown, 1e-9) << c.quantity;
}

TEST(EngineIndicationValue, DecodedFromHandBuiltRecords) {
    EngineRecord r;
    r.analog(0, 2048);
    r.analog(12, 4095);
    r.u16(24 + 4 * 1, static_cast<uint16_t>(-25));  // thermocouple 1, tenths of a degree
    r.u32(58, 100);                                 // counter 0 rate
    r.u32(66, 7);                                   // counter 1 rate

    const double volts = 2048 * 0.0008056640625;
    EXPECT_NEAR(loaded<AnalogSensorIndication>("")->getValue(&r.record), volts * 3.676056338028169, 1e-9);
    EXPECT_NEAR(loaded<AnalogSensorIndication>("type = voltage (fine)")->getValue(&r.record), volts, 1e-9);
    EXPECT_NEAR(loaded<AnalogSensorIndication>("type = current")->getValue(&r.record), volts / 165.0 * 1000.0, 1e-9);
    EXPECT_NEAR(loaded<AnalogSensorIndication>("type = resistance")->getValue(&r.record), 2048 * 497.0 / 2048, 1e-9);
    // The manifold pressure row of the default set: 12 V read as 35 inHg.
    EXPECT_NEAR(loaded<AnalogSensorIndication>("C0.quantity = 12\nC0.outputValue = 35")->getValue(&r.record),
                volts * 3.676056338028169 * 35.0 / 12.0, 1e-9);
    EXPECT_NEAR(loaded<AnalogSensorIndication>("type = voltage (fine)", 12)->getValue(&r.record), 4095 * 0.0008056640625,
                1e-9);
    EXPECT_EQ(loaded<ThermocoupleSensorIndication>("", 1)->getValue(&r.record), -2.5);
    EXPECT_EQ(loaded<CounterSensorIndication>("ticksPerRevolution = 0.5")->getValue(&r.record), 1200.0);
    EXPECT_EQ(loaded<CounterSensorIndication>("", 1)->getValue(&r.record), 42.0);
}

TEST(EngineIndicationValue, NaNForRecordsAndChannelsTheDecodersRefuse) {
    EngineRecord good;
    Engine_Data shortRecord, empty;
    unsigned char bytes[ENGINE_BUFFER_LENGTH + 1] = {};
    shortRecord.deserialize(bytes, ENGINE_BUFFER_LENGTH - 1);
    Engine_Data longRecord;
    longRecord.deserialize(bytes, ENGINE_BUFFER_LENGTH + 1);
    EngineRecord otherKind, otherRevision;
    otherKind.record.data[0] = 1;
    otherRevision.record.data[1] = 1;

    const std::unique_ptr<IEngineSensorIndication> kinds[] = {
        loaded<AnalogSensorIndication>(""), loaded<ThermocoupleSensorIndication>(""), loaded<CounterSensorIndication>("")};
    for (const auto& indication : kinds) {
        EXPECT_FALSE(std::isnan(indication->getValue(&good.record))) << indication->getIniName();
        for (const Engine_Data* bad : {&shortRecord, &longRecord, &empty, &otherKind.record, &otherRevision.record,
                                       static_cast<Engine_Data*>(nullptr)})
            EXPECT_TRUE(std::isnan(indication->getValue(bad))) << indication->getIniName();
    }
    // Channels beyond the decoders' ranges.
    EXPECT_TRUE(std::isnan(loaded<AnalogSensorIndication>("", 13)->getValue(&good.record)));
    EXPECT_TRUE(std::isnan(loaded<ThermocoupleSensorIndication>("", 4)->getValue(&good.record)));
    EXPECT_TRUE(std::isnan(loaded<CounterSensorIndication>("", 2)->getValue(&good.record)));
}

TEST(EngineIndicationValue, ZeroTicksPerRevolutionGivesNoValue) {
    EngineRecord r;
    r.u32(58, 100);
    EXPECT_TRUE(std::isnan(loaded<CounterSensorIndication>("ticksPerRevolution = 0")->getValue(&r.record)));
    EXPECT_TRUE(std::isnan(loaded<CounterSensorIndication>("ticksPerRevolution = none")->getValue(&r.record)));
    EXPECT_EQ(loaded<CounterSensorIndication>("ticksPerRevolution = -1")->getValue(&r.record), -600.0);
}

TEST_F(SteppedClock, TheFilterUpdatesAtMostTenTimesASecond) {
    EngineRecord r;
    auto rpm = loaded<CounterSensorIndication>("");
    r.u32(58, 0);
    EXPECT_EQ(rpm->getFilteredValue(&r.record), 0.0);  // the first reading is taken as it is
    r.u32(58, 10);                                     // 60
    now += 0.05;
    EXPECT_EQ(rpm->getFilteredValue(&r.record), 0.0);
    now += 0.05;                                       // exactly 0.1 s: still not
    EXPECT_EQ(rpm->getFilteredValue(&r.record), 0.0);
    now += 0.01;
    EXPECT_NEAR(rpm->getFilteredValue(&r.record), 60.0 * (1.0 - std::exp(-1.8971199848858813 * 0.11)), 1e-9);
}

TEST_F(SteppedClock, AStepIsFollowedBy85PercentWithinASecond) {
    EngineRecord r;
    auto flow = loaded<CounterSensorIndication>("ticksPerRevolution = 0.06");  // rate x 100
    EXPECT_EQ(flow->getFilteredValue(&r.record), 0.0);
    r.u32(58, 1);
    const double expected[] = {85.0, 97.75, 99.6625};
    for (double e : expected) {
        now += 1.0;
        EXPECT_NEAR(flow->getFilteredValue(&r.record), e, 1e-9);
    }
}

TEST_F(SteppedClock, ReadingsThatCannotBeDecodedLeaveTheFilterAlone) {
    EngineRecord r;
    Engine_Data broken;
    auto cht = loaded<ThermocoupleSensorIndication>("");
    // Before the first good reading: NaN, and the filter does not start.
    EXPECT_TRUE(std::isnan(cht->getFilteredValue(&broken)));
    r.u16(24, 1000);
    now += 5.0;
    EXPECT_EQ(cht->getFilteredValue(&r.record), 100.0);
    now += 1.0;
    EXPECT_TRUE(std::isnan(cht->getFilteredValue(&broken)));
    now += 1.0;
    EXPECT_TRUE(std::isnan(cht->getFilteredValue(nullptr)));
    // The next good reading blends with the kept value over the whole gap.
    r.u16(24, 2000);
    now += 0.5;
    EXPECT_NEAR(cht->getFilteredValue(&r.record), 200.0 - 100.0 * std::exp(-1.8971199848858813 * 2.5), 1e-9);
}

TEST_F(SteppedClock, ReloadingKeepsTheFilter) {
    EngineRecord r;
    r.u16(24, 500);
    auto cht = loaded<ThermocoupleSensorIndication>("");
    EXPECT_EQ(cht->getFilteredValue(&r.record), 50.0);
    IniFile ini = sectionOf("enabled = 1");
    testing::internal::CaptureStdout();
    cht->loadFromIni(&ini, "S");
    testing::internal::GetCapturedStdout();
    r.u16(24, 900);
    now += 0.05;
    EXPECT_EQ(cht->getFilteredValue(&r.record), 50.0);
}
