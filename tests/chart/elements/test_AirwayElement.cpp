#include <gtest/gtest.h>

#include "ChartElementTestSupport.h"
#include "chart/elements/AirwayElement.h"
#include "util/IniFile.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_AirwayElement {

using namespace charttest;

namespace {

AirwayElement ul607() {
    AirwayElement a;
    a.start = {7.5, 47.25};
    a.end = {8.123456, 47.75};
    a.singleDirection = true;
    a.name = "UL607";
    a.remarks = "Route;          RNAV";
    a.mea = 5000;
    a.meaAvail = true;
    a.moca = 4100;
    a.mocaAvail = false;
    a.maa = 46000;
    a.maaAvail = true;
    a.highAltUsage = true;
    a.lowAltUsage = false;
    return a;
}

std::string heading(const std::string& text) { return "\\S1\\0\\135\\255\\0\\\\T\"" + text + "\"\\n\\n"; }
std::string text(const std::string& text) { return "\\T\"" + text + "\"\\n"; }

} // namespace

TEST(AirwayElement, RecordsByteExact) {
    const struct {
        const char* what;
        AirwayElement element;
        std::string record;
    } cases[] = {
        {"default", AirwayElement(),
         le32(1) + f64(0) + f64(0) + f64(0) + f64(0) + '\0' + str("unnamed") + str("") + le32(0) + '\0' + le32(0) +
             '\0' + le32(0) + '\0' + '\0' + '\0'},
        {"filled, longitude first", ul607(),
         le32(1) + f64(7.5) + f64(47.25) + f64(8.123456) + f64(47.75) + '\1' + str("UL607") +
             str("Route;          RNAV") + le32(5000) + '\1' + le32(4100) + '\0' + le32(46000) + '\1' + '\1' + '\0'},
    };
    for (const auto& c : cases) {
        const std::string record = recordOf(c.element);
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(record.size(), 62 + c.element.name.size() + c.element.remarks.size()) << c.what;
        AirwayElement back = ul607();
        ASSERT_TRUE(readPayload(back, record)) << c.what;
        EXPECT_EQ(recordOf(back), record) << c.what;
    }
    AirwayElement empty;
    empty.name.clear();
    EXPECT_EQ(recordOf(empty).size(), 62u) << "no texts";

    const std::string cut = recordOf(ul607()).substr(4);
    for (size_t length : {size_t(0), size_t(36), size_t(40), cut.size() - 1}) {
        AirwayElement a;
        unsigned offset = 0;
        EXPECT_FALSE(a.readFromBuffer(cut.data(), offset, static_cast<unsigned>(length))) << length;
        EXPECT_EQ(offset, 0u);
    }
}

TEST(AirwayElement, IniForm) {
    AirwayElement back;
    expectIniForm(ul607(),
                  "Name = UL607\nRem = Route\\;\\ \\ \\ \\ \\ \\ \\ \\ \\ \\ RNAV\nSD = 1\nType = AIRWAY_SEGMENT\n"
                  "endLat = 47.75\nendLong = 8.12346\nhighAltUsage = 1\nlowAltUsage = 0\nmaa = 46000\nmaaAvail = 1\n"
                  "mea = 5000\nmeaAvail = 1\nmoca = 4100\nmocaAvail = 0\nstartLat = 47.25\nstartLong = 7.5\n\n",
                  back);
    EXPECT_DOUBLE_EQ(back.end.longitude, 8.12346) << "six significant digits";

    IniFile ini;
    ini.setFromString("SD = 2\nmeaAvail = x\nmea = -300\n");
    AirwayElement a = ul607();
    a.setFromIni(&ini);
    EXPECT_EQ(a.name, "") << "a missing name is empty, not the default";
    EXPECT_TRUE(a.singleDirection);
    EXPECT_FALSE(a.meaAvail);
    EXPECT_EQ(a.mea, -300);
    EXPECT_EQ(a.remarks, "");
    EXPECT_FALSE(a.highAltUsage);
    EXPECT_EQ(a.start.longitude, 0.0);
}

TEST(AirwayElement, StaticDataLabelsAndPoints) {
    const struct {
        bool high, low;
        const char* bytes;
    } usage[] = {{false, false, "\x01\x00\x00"},
                 {true, false, "\x01\x01\x00"},
                 {false, true, "\x01\x02\x00"},
                 {true, true, "\x01\x03\x00"}};
    for (const auto& c : usage) {
        AirwayElement a = ul607();
        a.highAltUsage = c.high;
        a.lowAltUsage = c.low;
        EXPECT_EQ(staticDataOf(a), std::string(c.bytes, 3)) << c.high << c.low;
    }
    const AirwayElement a = ul607();
    EXPECT_EQ(a.getIndicatedLabel(true, nullptr), "UL607 - Airway");
    EXPECT_EQ(a.getIndicatedLabel(false, nullptr), "UL607");
    EXPECT_EQ(a.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(a.getType(), IChartElement::AIRWAY_SEGMENT);
    EXPECT_EQ(a.getAreaDefiningPointCount(), 2);
    EXPECT_EQ(a.getAreaDefiningPoint(0).longitude, 7.5);
    EXPECT_EQ(a.getAreaDefiningPoint(1).longitude, 8.123456);
    EXPECT_EQ(a.getAreaDefiningPoint(7).longitude, 8.123456);
    EXPECT_EQ(a.createDescriptionString(), [&] {
        IniFile ini;
        a.writeToIni(&ini);
        return ini.toString();
    }());
}

TEST(AirwayElement, PositionIsTheMidpointAcrossTheDateLineToo) {
    const struct {
        double lon1, lat1, lon2, lat2, lon, lat;
    } cases[] = {
        {7.5, 47.0, 8.5, 48.0, 8.0, 47.5},        {-10.0, 0.0, 10.0, 2.0, 0.0, 1.0},
        {179.0, 10.0, -179.0, 12.0, 180.0, 11.0}, {-179.0, 10.0, 179.0, 12.0, 180.0, 11.0},
        {170.0, 0.0, -176.0, 0.0, 177.0, 0.0},    {-170.0, 0.0, 176.0, 0.0, -177.0, 0.0},
        {10.0, 0.0, -175.0, 0.0, 97.5, 0.0},      {-90.0, 0.0, 90.0, 0.0, 0.0, 0.0},
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        AirwayElement a;
        a.start = {c.lon1, c.lat1};
        a.end = {c.lon2, c.lat2};
        EXPECT_DOUBLE_EQ(a.getPosition().longitude, c.lon) << c.lon1 << " " << c.lon2;
        EXPECT_DOUBLE_EQ(a.getPosition().latitude, c.lat) << c.lon1 << " " << c.lon2;
    }
}

TEST(AirwayElement, InformationText) {
    const units::UnitConverter ft = feet(), m = metres();
    AirwayElement bare;
    EXPECT_EQ(bare.createHTI(&ft), "\\R" + text("Airway is used for low altitudes.") + "\\n");

    EXPECT_EQ(ul607().createHTI(&m), "\\R" + text("MEA (min. enroute altitude): 1524 msl") + "\\" +
                                         text("MAA (max. authorized altitude): 14021 msl") + "\\" +
                                         text("Airway is used for high altitudes.") + "\\" + heading("Remarks:") +
                                         "\\" + text("Route\nRNAV") + "\\n");
    AirwayElement all = ul607();
    all.mocaAvail = true;
    all.lowAltUsage = true;
    all.remarks = std::string("Say \"x\"\\n\x02t=1", 13);
    EXPECT_EQ(decodeHTITexts(all.createHTI(&ft)).texts,
              (std::vector<std::string>{
                  "MEA (min. enroute altitude): 5000 msl", "MOCA (min. obstruction clearence altitude): 4100 msl",
                  "MAA (max. authorized altitude): 46000 msl", "Airway is used for high and low altitudes.",
                  "Remarks:", std::string("Say \"x\"\n\x02t=1", 12)}));
}

}  // namespace test_AirwayElement
