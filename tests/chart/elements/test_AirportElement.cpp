#include <gtest/gtest.h>

#include "ChartElementTestSupport.h"
#include "chart/elements/AirportElement.h"
#include "util/IniFile.h"

using namespace charttest;

namespace {

Runway filledRunway() {
    Runway r;
    r.surface = Runway::GRASS;
    r.direction = 271;
    r.length = 3000;
    r.width = 50;
    r.trafficPattern0 = Runway::LEFT;
    r.trafficPattern1 = Runway::RIGHT;
    r.lights = true;
    r.threshold0 = {11.786086, 48.35};
    r.hasThreshold0 = true;
    r.elevation1 = 1480;
    r.hasElevation1 = true;
    r.slope0 = 3.5f;
    r.hasSlope0 = true;
    r.name0 = "27L";
    r.name1 = "09R";
    r.approaches0 = {Approach{"ILS", 110, 300}};
    r.accuracy = 3;
    return r;
}

// Runway record by hand, in the record's field order (length, width, then
// direction; each end value before its "known" byte).
std::string runwayRecord(const Runway& r) {
    std::string s = le32(r.surface) + le32(r.length) + le32(r.width) + le32(r.direction) + le32(r.trafficPattern0) +
                    le32(r.trafficPattern1) + char(r.lights) + f64(r.threshold0.longitude) +
                    f64(r.threshold0.latitude) + char(r.hasThreshold0) + f64(r.threshold1.longitude) +
                    f64(r.threshold1.latitude) + char(r.hasThreshold1) + le32(r.elevation0) + char(r.hasElevation0) +
                    le32(r.elevation1) + char(r.hasElevation1) + f32(r.slope0) + char(r.hasSlope0) + f32(r.slope1) +
                    char(r.hasSlope1) + str(r.name0) + str(r.name1);
    for (const auto* list : {&r.approaches0, &r.approaches1}) {
        s += le32(static_cast<uint32_t>(list->size()));
        for (const Approach& a : *list) s += str(a.name) + le32(a.mhz) + le32(a.khz);
    }
    return s + char(r.accuracy);
}

void fillAirport(AirportElement& a) {
    a.position = {11.786086, 48.353783};
    a.remarks = "Rem";
    a.runways = {filledRunway(), Runway()};
    a.elevation = 1487;
    a.ident = "EDDM";
    a.name = "Munich";
    a.fuel = "AVGAS";
    a.frequencies["TWR"] = {Frequency{118, 700}, Frequency{120, 505}};
    a.frequencies["ATIS"] = {Frequency{123, 130}};
    a.towered = true;
    a.military = true;
    a.trafficPatternAltitude = 1000;
    a.accuracy = 3;
    a.rebuildSketch();
}

}  // namespace

TEST(AirportElement, RecordsByteExact) {
    AirportElement d;
    const std::string defaultRecord = le32(7) + f64(0) + f64(0) + str("") + le32(0) + le32(0xFFFFE890u) + str("0000") +
                                      str("unnamed") + str("") + le32(0) + std::string(6, '\0') + le32(0xFFFFFFFFu) +
                                      '\0';
    EXPECT_EQ(recordOf(d), defaultRecord);

    AirportElement a;
    fillAirport(a);
    const std::string expected = le32(7) + f64(48.353783) + f64(11.786086) + str("Rem") + le32(2) +
                                 runwayRecord(filledRunway()) + runwayRecord(Runway()) + le32(1487) + str("EDDM") +
                                 str("Munich") + str("AVGAS") + le32(2) + str("ATIS") + le32(1) + le32(123) +
                                 le32(130) + str("TWR") + le32(2) + le32(118) + le32(700) + le32(120) + le32(505) +
                                 '\0' + '\0' + '\0' + '\0' + '\1' + '\1' + le32(1000) + '\3';
    const std::string record = recordOf(a);
    EXPECT_EQ(record, expected);
    AirportElement back;
    ASSERT_TRUE(readPayload(back, record));
    EXPECT_EQ(recordOf(back), record);
    ASSERT_NE(back.getSketch(), nullptr);
    EXPECT_EQ(back.getSketch()->getRunwaySketchCount(), 1) << "the default runway has no length";

    // Runway field offsets as the record table gives them.
    const std::string runway = runwayRecord(filledRunway());
    EXPECT_EQ(runway.substr(12, 4), le32(271)) << "direction after length and width";
    EXPECT_EQ(runway.substr(25, 8), f64(11.786086));
    EXPECT_EQ(runway[41], '\1');
    EXPECT_EQ(runway.substr(64, 4), le32(1480));
    EXPECT_EQ(runway.substr(69, 4), f32(3.5f));
    EXPECT_EQ(runway.substr(79, 7), str("27L"));
    EXPECT_EQ(runwayRecord(Runway()).size(), Runway::kMinPackedSize);
}

TEST(AirportElement, FrequencyNamesRepeatedOrEmptyInARecord) {
    const std::string payload = f64(1) + f64(2) + str("") + le32(0) + le32(100) + str("X") + str("N") + str("") +
                                le32(3) + str("TWR") + le32(1) + le32(118) + le32(0) + str("GND") + le32(0) +
                                str("TWR") + le32(1) + le32(121) + le32(900) + std::string(6, '\0') + le32(0) + '\2';
    AirportElement a;
    unsigned offset = 0;
    ASSERT_TRUE(a.readFromBuffer(payload.data(), offset, static_cast<unsigned>(payload.size())));
    EXPECT_EQ(offset, payload.size());
    ASSERT_EQ(a.frequencies.size(), 1u) << "a name with count 0 leaves no entry";
    EXPECT_EQ(a.frequencies.at("TWR"), (std::vector<Frequency>{{118, 0}, {121, 900}}));
    EXPECT_EQ(a.getAccuracy(), 2);
}

TEST(AirportElement, DamagedRecordsAreRefusedWithinTheirBytes) {
    AirportElement a;
    fillAirport(a);
    const std::string record = recordOf(a);
    const std::string payload = record.substr(4);
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        // An exact copy, so any read beyond it shows under the sanitizers.
        std::vector<char> copy(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut));
        AirportElement b;
        unsigned offset = 0;
        EXPECT_FALSE(b.readFromBuffer(copy.data(), offset, static_cast<unsigned>(cut))) << cut;
        EXPECT_EQ(offset, 0u);
        ASSERT_NE(b.getSketch(), nullptr);
        for (int i = 0; i < b.getSketch()->getRunwaySketchCount(); ++i)
            EXPECT_GE(b.getSketch()->getRunwaySketch(i).runway->length, 0);
    }
    // Counts far beyond the bytes left.
    for (const std::string& bad :
         {f64(0) + f64(0) + str("") + le32(0x7FFFFFFF),
          f64(0) + f64(0) + str("") + le32(0) + le32(0) + str("") + str("") + str("") + le32(0xFFFFFFFF),
          f64(0) + f64(0) + str("") + le32(0) + le32(0) + str("") + str("") + str("") + le32(1) + str("A") +
              le32(0x10000000)}) {
        AirportElement b;
        unsigned offset = 0;
        EXPECT_FALSE(b.readFromBuffer(bad.data(), offset, static_cast<unsigned>(bad.size())));
    }
}

TEST(AirportElement, IniForm) {
    AirportElement a;
    fillAirport(a);
    AirportElement back;
    expectIniForm(a,
                  "Accuracy = 3\nClsd = 0\nEle = 1487\nFreqCnt = 2\nFuel = AVGAS\nGldr = 0\nHeli = 0\nIdent = EDDM\n"
                  "Lat = 48.3538\nLong = 11.7861\nMilitary = 1\nName = Munich\nPrv = 0\nRem = Rem\nRunCnt = 2\n"
                  "TPAlt = 1000\nTowered = 1\nType = AIRPORT\n\n"
                  "[Freq0]\nCount = 1\nKHZ0 = 130\nMHZ0 = 123\nName = ATIS\n\n"
                  "[Freq1]\nCount = 2\nKHZ0 = 700\nKHZ1 = 505\nMHZ0 = 118\nMHZ1 = 120\nName = TWR\n\n"
                  // The INI text escapes the brackets of the approach keys.
                  "[Run0]\nAccuracy = 3\nApp0Cnt = 1\nApp0\\00\\1.KHZ = 300\nApp0\\00\\1.MHZ = 110\nApp0\\00\\1.Name = ILS\n"
                  "App1Cnt = 0\nDir = 271\nEle0 = \nEle1 = 1480\nLat0 = 48.35\nLat1 = \nLen = 3000\nLight = 1\n"
                  "Long0 = 11.7861\nLong1 = \nName0 = 27L\nName1 = 09R\nSlope0 = 3.5\nSlope1 = \nTP0 = 1\nTP1 = 0\n"
                  "Type = GRASS\nWidth = 50\n\n"
                  "[Run1]\nAccuracy = 0\nApp0Cnt = 0\nApp1Cnt = 0\nDir = 0\nEle0 = \nEle1 = \nLat0 = \nLat1 = \nLen = 0\n"
                  "Light = 0\nLong0 = \nLong1 = \nName0 = \nName1 = \nSlope0 = \nSlope1 = \nTP0 = 2\nTP1 = 2\n"
                  "Type = UNKNOWN\nWidth = 0\n\n",
                  back);
    const Runway& r = back.runways.at(0);
    EXPECT_TRUE(r.hasThreshold0);
    EXPECT_FALSE(r.hasThreshold1);
    EXPECT_FALSE(r.hasElevation0);
    EXPECT_TRUE(r.hasElevation1);
    EXPECT_EQ(r.elevation1, 1480);
    EXPECT_TRUE(r.hasSlope0);
    EXPECT_EQ(r.slope0, 3.5f);
    EXPECT_DOUBLE_EQ(r.threshold0.longitude, 11.7861);
    ASSERT_EQ(r.approaches0.size(), 1u);
    EXPECT_EQ(r.approaches0[0].name, "ILS");
    EXPECT_EQ(r.approaches0[0].mhz, 110);
}

TEST(AirportElement, IniValuesOfAnyForm) {
    IniFile ini;
    ini.set("", "RunCnt", "3");
    ini.set("Run0", "Type", "grass");
    ini.set("Run0", "Dir", "271.9");
    ini.set("Run0", "Slope0", "3.5");
    ini.set("Run0", "App0Cnt", "-2");
    ini.set("Run1", "Type", "WATER");
    ini.set("Run1", "App1Cnt", "1");
    ini.set("Run1", "App1[0].Name", "LOC");
    ini.set("Run1", "App1[0].MHZ", "109");
    ini.set("Run1", "App1[0].KHZ", "50");
    ini.set("Run2", "Dir", "-1e300");
    ini.set("", "FreqCnt", "3");
    ini.set("Freq0", "Count", "1");
    ini.set("Freq0", "Name", "TWR");
    ini.set("Freq0", "MHZ0", "118");
    ini.set("Freq1", "Count", "-1");
    ini.set("Freq1", "Name", "GND");
    ini.set("Freq2", "Count", "1");
    ini.set("Freq2", "Name", "TWR");
    ini.set("Freq2", "MHZ0", "119");
    ini.set("Freq2", "KHZ0", "5");
    ini.set("", "Heli", "7");
    AirportElement a;
    fillAirport(a);
    a.setFromIni(&ini);
    ASSERT_EQ(a.runways.size(), 3u);
    EXPECT_EQ(a.runways[0].surface, Runway::UNKNOWN) << "surface words compare exactly";
    EXPECT_EQ(a.runways[0].direction, 271);
    EXPECT_EQ(a.runways[0].slope0, 3.5f);
    EXPECT_TRUE(a.runways[0].hasSlope0);
    EXPECT_TRUE(a.runways[0].approaches0.empty());
    EXPECT_EQ(a.runways[0].trafficPattern0, 0) << "a missing pattern reads as 0";
    EXPECT_EQ(a.runways[1].surface, Runway::WATER);
    ASSERT_EQ(a.runways[1].approaches1.size(), 1u);
    EXPECT_EQ(a.runways[1].approaches1[0].name, "LOC");
    EXPECT_EQ(a.runways[1].approaches1[0].khz, 50);
    EXPECT_EQ(a.runways[2].direction, INT32_MIN) << "clamped, not undefined";
    EXPECT_EQ(a.elevation, 0) << "a missing elevation reads as 0";
    EXPECT_EQ(a.trafficPatternAltitude, 0);
    EXPECT_TRUE(a.heliport);
    EXPECT_EQ(a.frequencies.at("TWR"), (std::vector<Frequency>{{118, 0}, {119, 5}}));
    EXPECT_TRUE(a.frequencies.at("GND").empty());
    IniFile written;
    a.writeToIni(&written);
    EXPECT_EQ(written.get("Run0", "Type"), "UNKNOWN");

    for (const char* count : {"-1", "10001", "x", "99999999999"}) {
        IniFile bad;
        bad.set("", "RunCnt", count);
        bad.set("", "FreqCnt", count);
        AirportElement b;
        b.setFromIni(&bad);
        EXPECT_TRUE(b.runways.empty()) << count;
        EXPECT_TRUE(b.frequencies.empty()) << count;
    }
}

// Each count within its limit, their products not: runways x approaches and
// frequency names x frequencies.
TEST(AirportElement, NestedCountsAreBoundedAsAWhole) {
    const struct {
        const char* what;
        int runways, approachesPerEnd, names, frequenciesPerName;
        bool refused;
    } cases[] = {
        {"approaches at the bound", 100, 99, 0, 0, false},  // 100 + 100 x 99 = 10000 entries
        {"one approach more", 100, 99, 1, 0, true},
        {"both ends", 60, 83, 0, 0, true},                  // 60 + 60 x 166
        {"frequencies", 0, 0, 2, 9999, true},
        {"every count at its own limit", 10000, 10000, 10000, 10000, true},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.set("", "Ident", "EDXY");
        ini.set("", "Ele", "1500");
        ini.set("", "RunCnt", std::to_string(c.runways));
        // Sections for at most 200 runways: beyond, the counts alone refuse the form.
        for (int i = 0; i < std::min(c.runways, 200); ++i) {
            const std::string section = "Run" + std::to_string(i);
            ini.set(section, "App0Cnt", std::to_string(c.approachesPerEnd));
            if (std::string(c.what) == "both ends") ini.set(section, "App1Cnt", std::to_string(c.approachesPerEnd));
        }
        ini.set("", "FreqCnt", std::to_string(c.names));
        for (int k = 0; k < c.names; ++k) ini.set("Freq" + std::to_string(k), "Count", std::to_string(c.frequenciesPerName));
        AirportElement a;
        const std::string fault = a.iniFormFault(&ini);
        EXPECT_EQ(!fault.empty(), c.refused) << c.what << ": " << fault;
        if (c.runways > 200) continue;  // the sections exist only for the first 200 runways
        a.setFromIni(&ini);
        EXPECT_EQ(a.ident, "EDXY") << c.what;
        EXPECT_EQ(a.elevation, 1500) << c.what;
        size_t approaches = 0;
        for (const Runway& r : a.runways) approaches += r.approaches0.size() + r.approaches1.size();
        EXPECT_EQ(a.runways.size(), c.refused ? 0u : size_t(c.runways)) << c.what;
        EXPECT_EQ(approaches, c.refused ? 0u : size_t(c.runways * c.approachesPerEnd)) << c.what;
        EXPECT_EQ(a.frequencies.empty(), c.refused || c.names == 0) << c.what;
    }
    IniFile huge;
    huge.set("", "RunCnt", "10000");
    huge.set("", "FreqCnt", "10000");
    for (int k = 0; k < 10000; ++k) huge.set("Freq" + std::to_string(k), "Count", "10000");
    EXPECT_EQ(AirportElement().iniFormFault(&huge),
              "its counts ask for 100020000 runways, approaches and frequencies, more than 10000");
}

TEST(AirportElement, RewriteRemovesStaleSections) {
    AirportElement big;
    fillAirport(big);
    big.runways.resize(4);
    IniFile ini;
    big.writeToIni(&ini);
    ASSERT_TRUE(ini.isSectionAvailable("Run3"));
    ASSERT_TRUE(ini.isSectionAvailable("Freq1"));
    AirportElement small;
    small.runways.resize(1);
    small.frequencies["X"] = {Frequency{1, 2}};
    small.writeToIni(&ini);
    EXPECT_TRUE(ini.isSectionAvailable("Run0"));
    EXPECT_FALSE(ini.isSectionAvailable("Run1"));
    EXPECT_FALSE(ini.isSectionAvailable("Run3"));
    EXPECT_TRUE(ini.isSectionAvailable("Freq0"));
    EXPECT_FALSE(ini.isSectionAvailable("Freq1"));
    EXPECT_EQ(ini.get("Freq0", "Name"), "X");

    AirportElement nameOnly;
    nameOnly.frequencies["EMPTY"];
    IniFile form;
    nameOnly.writeToIni(&form);
    EXPECT_EQ(form.get("Freq0", "Count"), "0");
    EXPECT_FALSE(form.isAvailable("Freq0", "Name")) << "a name without frequencies is written nowhere";
}

TEST(AirportElement, StaticData) {
    AirportElement a;
    EXPECT_EQ(staticDataOf(a), std::string("\x07\x40\0", 3)) << "no runway";
    a.runways.resize(1);
    EXPECT_EQ(staticDataOf(a), std::string("\x07\0\0", 3));
    const struct {
        bool AirportElement::*field;
        char bit;
    } bits[] = {{&AirportElement::closed, 1},  {&AirportElement::heliport, 2}, {&AirportElement::isPrivate, 4},
                {&AirportElement::glider, 8},  {&AirportElement::towered, 16}, {&AirportElement::military, 32}};
    for (const auto& b : bits) {
        AirportElement x;
        x.runways.resize(2);
        x.*b.field = true;
        EXPECT_EQ(staticDataOf(x), std::string({7, b.bit, 0}));
    }
}
