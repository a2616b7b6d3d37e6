// The field parsers over hand-made groups and the groups of the report table:
// what each accepts, what it refuses, and what a refusal leaves written.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "weather/decoding/ReportParsers.h"

namespace Phenomena {
bool operator==(const Data& a, const Data& b) { return a.code == b.code && a.group == b.group; }
} // namespace Phenomena

namespace {

constexpr double kUnwritten = -12345;

struct WindCase {
    const char* token;
    bool accepted;
    int direction;
    double speed;
    double gust; // kUnwritten: the gust is left alone
};

TEST(ReportParsers, WindGroupsInKnotsMetresPerSecondAndThreeDigitSpeeds) {
    const WindCase cases[] = {
        {"24015G25KT", true, 240, 15, 25},
        {"24015KT", true, 240, 15, kUnwritten},
        {"24008MPS", true, 240, 8 / 0.514444444, kUnwritten},
        {"24008G12MPS", true, 240, 8 / 0.514444444, 12 / 0.514444444},
        {"VRB03KT", true, -1, 3, kUnwritten},
        {"00000KT", true, 0, 0, kUnwritten},
        // 100 kt and more read whole, not as their first two digits.
        {"270105KT", true, 270, 105, kUnwritten},
        {"27090G120KT", true, 270, 90, 120},
        {"270105G130KT", true, 270, 105, 130},
        {"24015KMH", false, 0, 0, 0},
        {"/////KT", false, 0, 0, 0},
        {"24015G//KT", false, 0, 0, 0},
        {"2415KT", false, 0, 0, 0},
        {"ABC15KT", false, 0, 0, 0},
        {"240XXKT", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const WindCase& c : cases) {
        SCOPED_TRACE(c.token);
        int direction = 7;
        double speed = 7, gust = kUnwritten;
        ASSERT_EQ(parseWind(direction, speed, gust, c.token), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(direction, 7);
            EXPECT_EQ(speed, 7);
            EXPECT_EQ(gust, kUnwritten);
            continue;
        }
        EXPECT_EQ(direction, c.direction);
        EXPECT_NEAR(speed, c.speed, 1e-6);
        EXPECT_NEAR(gust, c.gust, 1e-6);
    }
}

TEST(ReportParsers, VariableWindDirections) {
    int from = 1, to = 2;
    EXPECT_TRUE(parseVariableWind(from, to, "180V240"));
    EXPECT_EQ(from, 180);
    EXPECT_EQ(to, 240);
    for (const char* refused : {"180V24", "180X240", "18AV240", "180V2400", ""}) {
        from = 1, to = 2;
        EXPECT_FALSE(parseVariableWind(from, to, refused)) << refused;
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 2);
    }
}

struct VisibilityCase {
    const char* token;
    const char* following;
    bool accepted;
    int metres;
};

TEST(ReportParsers, VisibilityInMetresMilesAndFractions) {
    const VisibilityCase cases[] = {
        {"9999", "FEW020", true, 9999},
        {"0800", "", true, 800},
        {"10SM", "", true, 16093},
        {"P6SM", "", true, 9656},
        {"1/2SM", "", true, 805},
        {"1/4SM", "", true, 402},
        {"5NM", "", true, 9260},
        {"1", "1/2SM", true, 1609 + 805},
        {"2", "1/4NM", true, 3704 + 463},
        // A plain number before a plain number or an empty token is metres,
        // and the following token is not read on its own (it could go on without end).
        {"1", "2", true, 1},
        {"", "", true, 0},
        {"", "BKN010", true, 0},
        {"1", "M1/4SM", true, 1},
        {"M1/4SM", "", false, 0},
        {"3/0SM", "", false, 0},
        {"1", "3/0SM", true, 1},
        {"1/SM", "", false, 0},
        {"/2SM", "", false, 0},
        {"10KM", "", false, 0},
        {"SM", "", false, 0},
        {"R27L/0550N", "", false, 0},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(std::string(c.token) + " " + c.following);
        int v = -1;
        ASSERT_EQ(parseVisibility(v, c.token, c.following), c.accepted);
        EXPECT_EQ(v, c.accepted ? c.metres : -1);
    }
}

TEST(ReportParsers, OnlyTheFirstVisibilityOfALineIsRead) {
    int v = -1;
    ASSERT_TRUE(parseVisibility(v, "9999", "BKN010"));
    EXPECT_FALSE(parseVisibility(v, "5000", "BKN010"));
    EXPECT_EQ(v, 9999);
    v = 0;
    EXPECT_FALSE(parseVisibility(v, "5000", ""));
}

TEST(ReportParsers, HugeVisibilityNumbersStayInsideTheIntRange) {
    int v = -1;
    ASSERT_TRUE(parseVisibility(v, "99999999999999999999", ""));
    EXPECT_EQ(v, INT_MAX);
    v = -1;
    ASSERT_TRUE(parseVisibility(v, "99999999999", "99999999999SM"));
    EXPECT_EQ(v, INT_MAX);
}

struct CloudCase {
    const char* token;
    bool accepted;
    Ceiling::Type cover; // also what a refusal leaves written
    int feet;
    bool cumulonimbus;
};

TEST(ReportParsers, CloudLayersAndClearSkies) {
    const CloudCase cases[] = {
        {"FEW020", true, Ceiling::FEW, 2000, false},
        {"SCT030TCU", true, Ceiling::SCATTERED, 3000, false},
        {"BKN008CB", true, Ceiling::BROKEN, 800, true},
        {"OVC250", true, Ceiling::OVERCAST, 25000, false},
        {"SKC", true, Ceiling::CLEAR, -1, false},
        {"NSC", true, Ceiling::CLEAR, -1, false},
        {"NCD", true, Ceiling::CLEAR, -1, false},
        {"CLR", true, Ceiling::CLEAR, -1, false},
        {"VV001", false, Ceiling::FEW, 0, false},      // too short: nothing written
        {"OVC///", false, Ceiling::OVERCAST, 0, false}, // the cover stays written
        {"VV0010", false, Ceiling::NONE, 0, false},
        {"BKNX10", false, Ceiling::BROKEN, 0, false},
    };
    for (const CloudCase& c : cases) {
        SCOPED_TRACE(c.token);
        Ceiling::Type cover = Ceiling::FEW;
        int feet = 0;
        bool cb = true; // always cleared
        ASSERT_EQ(parseClouds(cover, feet, cb, c.token), c.accepted);
        EXPECT_EQ(cover, c.cover);
        EXPECT_EQ(feet, c.feet);
        EXPECT_EQ(cb, c.cumulonimbus);
    }
}

using P = Phenomena::Data;

struct PhenomenaCase {
    const char* token;
    std::vector<std::string> words; // empty: refused
};

TEST(ReportParsers, PresentWeatherIntensityDescriptorProximity) {
    const PhenomenaCase cases[] = {
        {"+TSRA", {"heavy", "thunderstorm", "rain"}},
        {"-SHRA", {"light", "shower", "rain"}},
        {"VCFG", {"in vicinity", "fog"}},
        {"RERA", {"recent", "rain"}},
        {"FZFG", {"freezing", "fog"}},
        {"-", {"light"}},
        {"+FC", {"heavy", "funnel cloud tornado waterspout"}},
        {"BLSN", {"blowing", "snow"}},
        {"SNBR", {"snow", "mist"}}, // a station identifier of two known pairs reads as weather
        {"RAS", {}},
        {"NSW", {}},
        {"AUTO", {}},
        {"R+A", {}},
        {"", {}},
    };
    for (const PhenomenaCase& c : cases) {
        SCOPED_TRACE(c.token);
        std::vector<P> list(1, P{4, Phenomena::OTHER});
        ASSERT_EQ(parsePhenomena(list, c.token), !c.words.empty());
        ASSERT_EQ(list.size(), 1 + c.words.size());
        EXPECT_EQ(list[0], (P{4, Phenomena::OTHER})); // appended after what was there
        for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(list[i + 1].getTranslation(), c.words[i]);
    }
}

TEST(ReportParsers, EveryPairCodeHasItsWord) {
    const std::pair<const char*, const char*> pairs[] = {
        {"MI", "shallow"}, {"PR", "partial"}, {"BC", "patches"}, {"DR", "low drifting"},
        {"WS", "wind shear"}, {"DZ", "drizzle"}, {"SG", "snow grains"}, {"IC", "ice crystals"},
        {"PL", "ice pellets"}, {"GR", "hail"}, {"GS", "small hail"}, {"UP", "unknown precipitation"},
        {"FU", "smoke"}, {"VA", "volcanic ash"}, {"DU", "widespread dust"}, {"SA", "sand"},
        {"HZ", "haze"}, {"PY", "spray"}, {"PO", "dust/sand whirls"}, {"SQ", "squalls"},
        {"SS", "sandstorm"}, {"DS", "duststorm"},
    };
    for (const auto& pair : pairs) {
        std::vector<P> list;
        ASSERT_TRUE(parsePhenomena(list, pair.first)) << pair.first;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].getTranslation(), pair.second);
    }
    EXPECT_STREQ((P{1, Phenomena::INTENSITY_PROXIMITY}).getTranslation(), "moderate");
    EXPECT_STREQ((P{99, Phenomena::PRECIPITATION}).getTranslation(), "");
    EXPECT_STREQ((P{0, static_cast<Phenomena::Group>(7)}).getTranslation(), "");
}

TEST(ReportParsers, TemperatureAndDewPoint) {
    struct Case {
        const char* token;
        bool accepted;
        int t, d;
    } const cases[] = {
        {"M05/M10", true, -5, -10}, {"12/08", true, 12, 8}, {"00/M00", true, 0, 0}, {"123/4", true, 123, 4},
        {"12/", false, 0, 0},       {"12///", false, 0, 0}, {"M/M", false, 0, 0},   {"/12", false, 0, 0},
        {"12/08X", false, 0, 0},    {"1/", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        int t = 99, d = 99;
        ASSERT_EQ(parseTempAndDewpoint(t, d, c.token), c.accepted);
        EXPECT_EQ(t, c.accepted ? c.t : 99);
        EXPECT_EQ(d, c.accepted ? c.d : 99);
    }
}

TEST(ReportParsers, AltimeterSettingInHectopascalsAndInches) {
    double hPa = 0;
    ASSERT_TRUE(parseAltimeterSetting(hPa, "Q1013"));
    EXPECT_DOUBLE_EQ(hPa, 1013);
    ASSERT_TRUE(parseAltimeterSetting(hPa, "A2992"));
    EXPECT_NEAR(hPa, 1013.2, 0.05);
    for (const char* refused : {"Q////", "Q", "A", "X1013", "Q10.3", ""}) {
        hPa = -1;
        EXPECT_FALSE(parseAltimeterSetting(hPa, refused)) << refused;
        EXPECT_EQ(hPa, -1);
    }
}

TEST(ReportParsers, ObservationTimeValidityFMAndProbability) {
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_TRUE(parseIssueTime(a, b, c, "121850Z"));
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({12, 18, 50}));
    for (const char* refused : {"121850", "12185Z", "1218500Z", "12A850Z"}) EXPECT_FALSE(parseIssueTime(a, b, c, refused));

    ASSERT_TRUE(parseValidity(a, b, c, d, "1218/1324"));
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({12, 18, 13, 24}));
    ASSERT_TRUE(parseValidity(a, b, c, d, "121824"));
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({12, 18, 12, 24}));
    // A runway visual range with a side letter is not a validity period.
    for (const char* refused : {"R27L/0550", "12A8/1324", "1218-1324", "12182", "1218/13"})
        EXPECT_FALSE(parseValidity(a, b, c, d, refused)) << refused;

    ASSERT_TRUE(parseFM(a, b, c, "FM121830"));
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({12, 18, 30}));
    for (const char* refused : {"FM12183", "FM1218300", "FMA21830", "XX121830"}) EXPECT_FALSE(parseFM(a, b, c, refused));

    ASSERT_TRUE(parseProbability(a, "PROB30"));
    EXPECT_EQ(a, 30);
    ASSERT_TRUE(parseProbability(a, "PROB"));
    EXPECT_EQ(a, 0);
    a = 5;
    EXPECT_FALSE(parseProbability(a, "PROBX"));
    EXPECT_FALSE(parseProbability(a, "PRO30"));
    EXPECT_EQ(a, 5);
}

TEST(ReportParsers, NearestIntegerRoundsHalvesAwayFromZero) {
    EXPECT_EQ(roundToNearestInt(2.5), 3);
    EXPECT_EQ(roundToNearestInt(-2.5), -3);
    EXPECT_EQ(roundToNearestInt(2.4999), 2);
    EXPECT_EQ(roundToNearestInt(1e30), INT_MAX);
    EXPECT_EQ(roundToNearestInt(-1e30), INT_MIN);
    EXPECT_EQ(roundToNearestInt(std::nan("")), 0);
}

} // namespace
