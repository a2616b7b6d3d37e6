#include <gtest/gtest.h>

#include "ChartElementTestSupport.h"
#include "chart/elements/POIElement.h"
#include "util/IniFile.h"

using namespace charttest;

namespace {

POIElement place(const std::string& name, POIElement::POIType type, int16_t altitude) {
    POIElement poi;
    poi.name = name;
    poi.poiType = type;
    poi.altitude = altitude;
    poi.position = {13.05, 47.8};
    return poi;
}

}  // namespace

TEST(POIElement, Records) {
    POIElement outside = place("Far", static_cast<POIElement::POIType>(200), POIElement::kUnknownAltitude);
    const struct {
        const char* what;
        POIElement element;
        std::string record;
    } cases[] = {
        {"default", POIElement(), le32(9) + '\0' + str("") + f64(0) + f64(0) + le16(0)},
        {"peak, longitude first", place("Hoher Goell", POIElement::PEAK, 8261),
         le32(9) + '\x13' + str("Hoher Goell") + f64(13.05) + f64(47.8) + le16(8261)},
        {"negative altitude", place("Dead Sea", POIElement::SEA, -1411),
         le32(9) + '\x11' + str("Dead Sea") + f64(13.05) + f64(47.8) + le16(0xFA7D)},
        {"type byte outside the table", outside,
         le32(9) + '\xC8' + str("Far") + f64(13.05) + f64(47.8) + le16(0x7FFF)},
    };
    for (const auto& c : cases) {
        const std::string record = recordOf(c.element);
        EXPECT_EQ(record, c.record) << c.what;
        POIElement back = place("stale", POIElement::LAKE_1, 1);
        ASSERT_TRUE(readPayload(back, record)) << c.what;
        EXPECT_EQ(back.poiType, c.element.poiType) << c.what;
        EXPECT_EQ(recordOf(back), record) << c.what;
    }
    EXPECT_EQ(recordOf(POIElement()).size(), 27u);
}

TEST(POIElement, StaticDataCarriesThePlaceType) {
    const struct {
        POIElement::POIType type;
        char byte1;
    } cases[] = {{POIElement::COUNTRY, 0}, {POIElement::VOLCANO, 20}, {POIElement::LAKE_400, 24},
                 {POIElement::UNKNOWN, 25}, {static_cast<POIElement::POIType>(200), '\xC8'}};
    for (const auto& c : cases)
        EXPECT_EQ(staticDataOf(place("x", c.type, 0)), std::string({9, c.byte1, 0})) << c.type;
}

TEST(POIElement, PlaceWordsBothWays) {
    const char* const words[] = {"country", "state",   "region",      "province",    "district", "county",
                                 "municipality", "city", "borough",   "suburb",      "town",     "village",
                                 "hamlet",  "continent", "archipelago", "island",    "islet",    "sea",
                                 "ocean",   "peak",    "volcano",     "SMALL_LAKE",  "LAKE_1",   "LAKE_10",
                                 "LAKE_400"};
    for (int type = 0; type < 25; ++type) {
        EXPECT_EQ(POIElement::getStringFromType(static_cast<POIElement::POIType>(type)), words[type]);
        EXPECT_EQ(POIElement::getTypeFromString(words[type]), type);
    }
    for (const char* unknown : {"", "Peak", "PEAK", "small_lake", "lake_1", " peak", "peak ", "mountain"})
        EXPECT_EQ(POIElement::getTypeFromString(unknown), POIElement::UNKNOWN) << unknown;
    for (int type : {25, 26, 200, -1, 1 << 30})
        EXPECT_EQ(POIElement::getStringFromType(static_cast<POIElement::POIType>(type)), "") << type;
}

TEST(POIElement, IniForm) {
    const POIElement poi = place("Hoher Goell", POIElement::PEAK, 8261);
    POIElement back;
    // No "Type" key: the store adds it when it saves a user element.
    expectIniForm(poi, "Alt = 8261\nLat = 47.8\nLong = 13.05\nname = Hoher\\ Goell\ntype = peak\n\n", back, false);
    EXPECT_EQ(poi.createDescriptionString(), "");
    EXPECT_EQ(recordOf(back), recordOf(poi));

    // A type byte outside the table is written as an empty word and comes back unknown.
    IniFile far;
    place("Far", static_cast<POIElement::POIType>(200), 0).writeToIni(&far);
    EXPECT_EQ(far.get("", "type"), "");
    back.setFromIni(&far);
    EXPECT_EQ(back.poiType, POIElement::UNKNOWN);
}

TEST(POIElement, IniValuesOfAnyForm) {
    const struct {
        const char* what;
        const char* type;
        const char* alt;
        POIElement::POIType poiType;
        int16_t altitude;
    } cases[] = {
        {"missing keys", nullptr, nullptr, POIElement::UNKNOWN, 0},
        {"wrongly capitalised", "Peak", "100", POIElement::UNKNOWN, 100},
        {"exact word", "LAKE_10", "-20", POIElement::LAKE_10, -20},
        {"above the range", "town", "40000", POIElement::TOWN, 32767},
        {"below the range", "town", "-99999999999", POIElement::TOWN, -32768},
        {"no number", "city", "high", POIElement::CITY, 0},
        {"leading number", "city", "512 ft", POIElement::CITY, 512},
    };
    for (const auto& c : cases) {
        IniFile ini;
        if (c.type != nullptr) ini.set("", "type", c.type);
        if (c.alt != nullptr) ini.set("", "Alt", c.alt);
        POIElement poi = place("stale", POIElement::PEAK, 77);
        poi.setFromIni(&ini);
        EXPECT_EQ(poi.poiType, c.poiType) << c.what;
        EXPECT_EQ(poi.altitude, c.altitude) << c.what;
        EXPECT_EQ(poi.name, "") << c.what;
        EXPECT_DOUBLE_EQ(poi.position.longitude, 0.0) << c.what;
    }
}

TEST(POIElement, LabelsInFeetAndMetres) {
    const units::UnitConverter ft = feet();
    const units::UnitConverter m = metres();
    const struct {
        const char* what;
        POIElement poi;
        const units::UnitConverter* converter;
        std::string label;
    } cases[] = {
        {"peak in metres", place("X", POIElement::PEAK, 9718), &m, "X 2962 m MSL (peak)"},
        {"peak in feet", place("X", POIElement::PEAK, 9718), &ft, "X 9718 ft MSL (peak)"},
        {"unknown altitude", place("X", POIElement::PEAK, POIElement::kUnknownAltitude), &m, "X (peak)"},
        {"default", POIElement(), &ft, " 0 ft MSL (country)"},
        {"unknown type", place("Y", POIElement::UNKNOWN, POIElement::kUnknownAltitude), &ft, "Y ()"},
        {"below sea level", place("Z", POIElement::SEA, -1411), &m, "Z -430 m MSL (sea)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.poi.getIndicatedLabel(true, c.converter), c.label) << c.what;
        EXPECT_EQ(c.poi.getIndicatedLabel(false, c.converter), c.poi.name) << c.what;
    }
}

TEST(POIElement, SlotsOfAPlace) {
    POIElement poi = place("Salzburg", POIElement::CITY, 1391);
    const units::UnitConverter ft = feet();
    EXPECT_EQ(poi.getType(), IChartElement::POI);
    EXPECT_FALSE(poi.isLowAltitudeRelevant());
    EXPECT_FALSE(poi.isHighAltitudeRelevant());
    EXPECT_EQ(poi.getRemarks(), "");
    EXPECT_EQ(poi.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(poi.getTrieInsertionName(0), "");
    EXPECT_EQ(poi.getAreaDefiningPointCount(), 1);
    EXPECT_DOUBLE_EQ(poi.getAreaDefiningPoint(1).longitude, 13.05);
    EXPECT_EQ(poi.createHTI(&ft), "\\S0\\0\\0\\0\\1\\\\T\"n/A\"\\n\\n");
    poi.setDefaults();
    EXPECT_EQ(recordOf(poi), recordOf(POIElement()));
}
