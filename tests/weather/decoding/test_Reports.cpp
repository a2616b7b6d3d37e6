// Reports as token lines: splitting, trimming, identifier, copies, and the
// sky condition of a METAR, over hand-made reports and the report table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "weather/ReportTable.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportText.h"
#include "weather/decoding/Taf.h"

namespace {

TEST(Reports, ChangeGroupsStartLinesAndProbabilityStaysBeforeTempo) {
    const TokenLines lines =
        splitReportText("TAF EDDM 121700Z 1218/1324 24012KT  PROB30 TEMPO 1304/1308 3000 BECMG 1302/1304 FM130200 29008KT\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], TokenLine({"TAF", "EDDM", "121700Z", "1218/1324", "24012KT", "PROB30"}));
    EXPECT_EQ(lines[1], TokenLine({"TEMPO", "1304/1308", "3000"}));
    EXPECT_EQ(lines[2], TokenLine({"BECMG", "1302/1304"}));
    EXPECT_EQ(lines[3], TokenLine({"FM130200", "29008KT"}));
    EXPECT_TRUE(splitReportText(" \n\t ").empty());
}

TEST(Reports, IndicatesNewLine) {
    for (const char* yes : {"FM", "FM121830", "FMEE", "BECMG", "TEMPO"}) EXPECT_TRUE(indicatesNewLine(yes)) << yes;
    for (const char* no : {"", "F", "PROB30", "TEMPO1", "becmg", "XFM"}) EXPECT_FALSE(indicatesNewLine(no)) << no;
}

TEST(Reports, TokensAreTrimmedAndEmptyTokensKeepTheirPlace) {
    const Metar metar({{"=EDDM_", "Q1013=", "="}, {"TEMPO;", " \t"}});
    EXPECT_EQ(metar.getTokenLines(), TokenLines({{"EDDM", "Q1013", ""}, {"TEMPO", ""}}));
    EXPECT_EQ(metar.tokenToString(), "EDDM Q1013 \nTEMPO ");
    // A letter in the middle is kept: only the ends are trimmed.
    EXPECT_EQ(Taf({{"A=B"}}).tokenToString(), "A=B");
    EXPECT_EQ(Taf({}).tokenToString(), "");
}

TEST(Reports, IdentifierSkipsTafAmdCorOnTheFirstLineOnly) {
    struct Case {
        TokenLines lines;
        const char* identifier;
    } const cases[] = {
        {{{"TAF", "AMD", "KJFK", "121740Z"}}, "KJFK"},
        {{{"TAF", "COR", "YSSY"}}, "YSSY"},
        {{{"METAR", "KSEA"}}, "METAR"},
        {{{"EDDM", "121850Z"}}, "EDDM"},
        {{{"TAF", "AMD"}, {"KJFK"}}, ""},
        {{{}, {"EDDM"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Taf(c.lines).getIdentifier(), c.identifier);
    // A station identifier that begins with FM starts a line of its own.
    const TokenLines fm = splitReportText("TAF FMEE 121100Z");
    ASSERT_EQ(fm.size(), 2u);
    EXPECT_EQ(Taf(fm).getIdentifier(), "");
}

TEST(Reports, TypesAndCopies) {
    const Metar metar(splitReportText("EDDM 121850Z BKN030"));
    const Taf taf(splitReportText("TAF EDDM 1218/1324"));
    EXPECT_EQ(metar.getType(), IChartElementReport::METAR);
    EXPECT_EQ(taf.getType(), IChartElementReport::TAF);
    EXPECT_TRUE(metar.isTranslatable());
    std::unique_ptr<IChartElementReport> tafCopy(taf.newCopy());
    ASSERT_EQ(tafCopy->getType(), IChartElementReport::TAF);
    EXPECT_EQ(static_cast<Taf*>(tafCopy.get())->tokenToString(), taf.tokenToString());
    EXPECT_EQ(tafCopy->calcHTITranslation(false), taf.calcHTITranslation(false));
}

TEST(Reports, ACopyKeepsAComputedSkyConditionAndAnEarlyCopyComputesItsOwn) {
    Metar metar(splitReportText("EDDM 121850Z BKN030"));
    std::unique_ptr<Metar> early(static_cast<Metar*>(metar.newCopy()));
    EXPECT_FALSE(metar.getSkyCondition(0).night);
    std::unique_ptr<Metar> late(static_cast<Metar*>(metar.newCopy()));
    // The longitude counts only at the first computation.
    EXPECT_FALSE(late->getSkyCondition(45).night);
    EXPECT_TRUE(early->getSkyCondition(45).night);
    EXPECT_FALSE(metar.getSkyCondition(45).night);
    EXPECT_EQ(&metar.getSkyCondition(0), &metar.getSkyCondition(90));
    EXPECT_EQ(late->getSkyCondition(0).ceilingFeet, 3000);
}

struct SkyCase {
    const char* report;
    double longitude;
    Ceiling::Type cover;
    int ceilingFeet;
    const char* flags; // n night, o obscured, h heavy, f freezing, r rain, s snow, t thunderstorm
    float windDirection = 0;
    float windSpeed = 0;
};

std::string flagsOf(const SkyCondition& s) {
    std::string f;
    if (s.night) f += 'n';
    if (s.obscured) f += 'o';
    if (s.heavy) f += 'h';
    if (s.freezing) f += 'f';
    if (s.rain) f += 'r';
    if (s.snow) f += 's';
    if (s.thunderstorm) f += 't';
    return f;
}

void expectSky(const SkyCondition& s, Ceiling::Type cover, int ceilingFeet, const char* flags, float windDirection,
               float windSpeed) {
    EXPECT_EQ(s.cover, cover);
    EXPECT_EQ(s.ceilingFeet, ceilingFeet);
    EXPECT_EQ(flagsOf(s), flags);
    EXPECT_EQ(s.windDirection, windDirection);
    EXPECT_FLOAT_EQ(s.windSpeed, windSpeed);
}

TEST(Reports, SkyConditionOfHandMadeReports) {
    const int none = SkyCondition::NO_LAYER_FEET;
    const SkyCase cases[] = {
        {"XXXX FEW005 BKN030", 0, Ceiling::BROKEN, 3000, ""},
        {"XXXX SCT020 FEW010", 0, Ceiling::FEW, 1000, ""},
        {"XXXX BKN030 OVC010", 0, Ceiling::OVERCAST, 1000, ""},
        {"XXXX BKN250", 0, Ceiling::BROKEN, 25000, ""},
        {"XXXX OVC010 FEW005", 0, Ceiling::OVERCAST, 1000, ""},
        {"XXXX FEW040 NSC", 0, Ceiling::CLEAR, -1, ""},
        {"XXXX BKN030 CAVOK", 0, Ceiling::CLEAR, 3000, ""},
        {"XXXX 24015KT", 0, Ceiling::CLEAR, none, "", 240, 15},
        {"XXXX 121850Z", 0, Ceiling::CLEAR, none, ""},
        {"XXXX 121850Z", 45, Ceiling::CLEAR, none, "n"},
        {"XXXX 120800Z", 0, Ceiling::CLEAR, none, ""},
        {"XXXX 122000Z", 0, Ceiling::CLEAR, none, ""},
        {"XXXX 120759Z", 0, Ceiling::CLEAR, none, "n"},
        {"XXXX 122001Z", 0, Ceiling::CLEAR, none, "n"},
        {"XXXX 120100Z", -30, Ceiling::CLEAR, none, "n"}, // 23:00 local
        {"XXXX 120100Z", 120, Ceiling::CLEAR, none, ""},   // 09:00 local
        {"XXXX 4999 BKN010", 0, Ceiling::BROKEN, 1000, "o"},
        {"XXXX 5000 BKN010", 0, Ceiling::BROKEN, 1000, ""},
        {"XXXX BKN010 4999", 0, Ceiling::BROKEN, 1000, ""}, // the line's last token is not read
        {"XXXX 9999 BKN010 4000 FEW005", 0, Ceiling::BROKEN, 1000, ""},
        {"XXXX -RA", 0, Ceiling::CLEAR, none, "r"},
        {"XXXX -SHRA", 0, Ceiling::CLEAR, none, "hr"},
        {"XXXX +RA", 0, Ceiling::CLEAR, none, "hr"},
        {"XXXX +RA -DZ", 0, Ceiling::CLEAR, none, "r"},
        {"XXXX FZRA", 0, Ceiling::CLEAR, none, "fr"},
        {"XXXX BR HZ PY", 0, Ceiling::CLEAR, none, ""},
        {"XXXX VCFG", 0, Ceiling::CLEAR, none, "o"},
        {"XXXX TSGR", 0, Ceiling::CLEAR, none, "st"},
        {"XXXX UP SQ", 0, Ceiling::CLEAR, none, ""},
        {"XXXX", 0, Ceiling::CLEAR, none, ""},
    };
    for (const SkyCase& c : cases) {
        SCOPED_TRACE(std::string(c.report) + " at " + std::to_string(c.longitude));
        Metar metar(splitReportText(c.report));
        expectSky(metar.getSkyCondition(c.longitude), c.cover, c.ceilingFeet, c.flags, c.windDirection, c.windSpeed);
    }
}

TEST(Reports, VariableWindKeepsADirectedWindOfAnotherGroup) {
    Metar variableOnly(splitReportText("XXXX VRB03KT"));
    EXPECT_EQ(variableOnly.getSkyCondition(0).windSpeed, 0);
    Metar trend(splitReportText("XXXX 27010KT VRB03KT BECMG 30020G30KT"));
    EXPECT_EQ(trend.getSkyCondition(0).windDirection, 300);
    EXPECT_EQ(trend.getSkyCondition(0).windSpeed, 20);
}

TEST(Reports, EmptyReportKeepsTheStartValues) {
    Metar metar({});
    expectSky(metar.getSkyCondition(0), Ceiling::CLEAR, SkyCondition::NO_LAYER_FEET, "", 0, 0);
    EXPECT_EQ(metar.getIdentifier(), "");
    EXPECT_EQ(metar.tokenToString(), "");
}

struct TableSky {
    const char* identifier;
    Ceiling::Type cover;
    int ceilingFeet;
    const char* flags;
    float windDirection, windSpeed;
};

// Worked out by hand from the groups of each report of the table, all at
// longitude 0 (so the morning observations are night).
TEST(Reports, SkyConditionOfTheReportTable) {
    const std::vector<TableReport> table = loadReportTable(reportTablePath(QUARVEN_SOURCE_DIR));
    ASSERT_GE(table.size(), 30u) << "tests/weather/data/reports.txt is missing";
    const TableSky expected[] = {
        {"EDDM", Ceiling::BROKEN, 4500, "", 240, 15},
        {"KJFK", Ceiling::FEW, 25000, "", 310, 8},
        {"KSFO", Ceiling::OVERCAST, 400, "o", 0, 0},
        {"LOWI", Ceiling::CLEAR, SkyCondition::NO_LAYER_FEET, "", 270, 5},
        {"EGLL", Ceiling::BROKEN, 2500, "ohr", 220, 18},
        {"LFPG", Ceiling::CLEAR, SkyCondition::NO_LAYER_FEET, "no", 0, 0},
        {"KORD", Ceiling::CLEAR, SkyCondition::NO_LAYER_FEET, "ohfs", 30, 12},
        {"ESSA", Ceiling::BROKEN, 800, "os", 20, static_cast<float>(8 / 0.514444444)},
        {"RJTT", Ceiling::FEW, 3000, "n", 340, 12},
        {"YSSY", Ceiling::CLEAR, SkyCondition::NO_LAYER_FEET, "n", 160, 20},
        {"KDEN", Ceiling::FEW, 8000, "", 270, 20},
        {"KMIA", Ceiling::FEW, 2500, "t", 90, 14},
    };
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        const TableSky& e = expected[i];
        SCOPED_TRACE(table[i].text);
        ASSERT_TRUE(table[i].metar);
        Metar metar(splitReportText(table[i].text));
        EXPECT_EQ(metar.getIdentifier(), e.identifier);
        expectSky(metar.getSkyCondition(0), e.cover, e.ceilingFeet, e.flags, e.windDirection, e.windSpeed);
    }
}

TEST(Reports, EveryReportOfTheTableHasItsStationAndAllItsTokens) {
    const std::vector<TableReport> table = loadReportTable(reportTablePath(QUARVEN_SOURCE_DIR));
    ASSERT_FALSE(table.empty());
    for (const TableReport& r : table) {
        SCOPED_TRACE(r.text);
        const TokenLines lines = splitReportText(r.text);
        std::unique_ptr<AMetarTafBase> report(r.metar ? static_cast<AMetarTafBase*>(new Metar(lines))
                                                       : new Taf(lines));
        const std::string id = report->getIdentifier();
        EXPECT_TRUE(id.size() == 4 || id == "METAR") << id;
        // Nothing is lost but the trailing end mark.
        std::string text = r.text;
        if (text.back() == '=') text.pop_back();
        std::string joined = report->tokenToString();
        for (char& c : joined)
            if (c == '\n') c = ' ';
        EXPECT_EQ(joined, text);
    }
}

} // namespace
