// The plain-language HTI text: the pieces byte for byte, one sentence of each
// kind, rounding, the raw form, full reports of the table, and the page read
// by the hypertext parser it is written for.
#include <gtest/gtest.h>

#include <string>

#include "gui/docs/Document.h"
#include "support/EngineFixtures.h"
#include "weather/ReportTable.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportText.h"
#include "weather/decoding/Taf.h"

namespace {

const std::string kOpen = "\\T\"";
const std::string kClose = "\"\\n";
const std::string kStyle = "\\ \\S0\\128\\196\\255\\0\\";
const std::string kStyleClose = "\\n";

// The HTI of one line: as received, then its sentences in the style.
std::string lineHTI(const std::string& raw, const std::string& sentences) {
    return kOpen + raw + kClose + kStyle + kOpen + sentences + kClose + kStyleClose;
}

std::string translated(const std::string& text) { return Taf(splitReportText(text)).calcHTITranslation(false); }

// The sentences written for a one-line report.
std::string sentencesOf(const std::string& text) {
    const std::string hti = translated(text);
    const std::string head = kOpen + text + kClose + kStyle + kOpen;
    const std::string tail = kClose + kStyleClose;
    EXPECT_EQ(hti.compare(0, head.size(), head), 0) << hti;
    EXPECT_GE(hti.size(), head.size() + tail.size());
    return hti.substr(head.size(), hti.size() - head.size() - tail.size());
}

TEST(ReportTranslation, PiecesAreWrittenCharacterForCharacter) {
    EXPECT_EQ(kStyle.size(), 20u);
    EXPECT_EQ(translated("EDDM Q1013"), lineHTI("EDDM Q1013", "QNH/Altimeter Setting: 1013mBar 29.91Hg\n"));
    // A line of tokens nothing understands gives an empty styled text.
    EXPECT_EQ(translated("EDDM METAR AUTO RMK"), lineHTI("EDDM METAR AUTO RMK", ""));
    EXPECT_EQ(translated(""), "");
    EXPECT_EQ(translated("TAF EDDM TEMPO NOSIG"),
              lineHTI("TAF EDDM", "") + "\\" + lineHTI("TEMPO NOSIG", "Temporary weather changes:\nNo significant changes "
                                                                  "expected in the following 2 hours.\n"));
}

TEST(ReportTranslation, RawFormHoldsOnlyTheReportText) {
    const Metar metar(splitReportText("EDDM 121850Z 24015KT TEMPO 4000"));
    EXPECT_EQ(metar.calcHTITranslation(true), kOpen + "EDDM 121850Z 24015KT\nTEMPO 4000\n" + kClose);
    EXPECT_EQ(Metar({}).calcHTITranslation(true), kOpen + "\n" + kClose);
    EXPECT_EQ(Metar({}).calcHTITranslation(false), "");
}

struct SentenceCase {
    const char* tokens; // after a station identifier
    const char* sentences;
};

TEST(ReportTranslation, OneSentenceForEveryGroupKind) {
    const SentenceCase cases[] = {
        {"24015G25KT", "Wind from 240\xC2\xB0 at 15kt (28km/h) gusts: 25kt (46km/h)\n"},
        {"VRB03KT", "Wind variable at 3kt (6km/h)\n"},
        {"00000KT", "Wind from 0\xC2\xB0 at 0kt (0km/h)\n"},
        {"270105KT", "Wind from 270\xC2\xB0 at 105kt (194km/h)\n"},
        {"24008MPS", "Wind from 240\xC2\xB0 at 16kt (29km/h)\n"},
        // The gust of an earlier wind group of the line shows with a later one.
        {"24015G25KT 25010KT", "Wind from 240\xC2\xB0 at 15kt (28km/h) gusts: 25kt (46km/h)\n"
                               "Wind from 250\xC2\xB0 at 10kt (19km/h) gusts: 25kt (46km/h)\n"},
        {"180V240", "Wind variable from 180\xC2\xB0 to 240\xC2\xB0\n"},
        {"BKN030", "Clouds broken at 3000feet (914m) AGL\n"},
        {"FEW005 SCT250 OVC010", "Clouds few at 500feet (152m) AGL\nClouds scattered at 25000feet (7620m) AGL\n"
                                 "Clouds overcast at 1000feet (305m) AGL\n"},
        {"BKN008CB", "Cumulonimbus clouds broken at 800feet (244m) AGL\n"},
        {"NSC SKC NCD CLR", "No significant clouds\nNo significant clouds\nNo significant clouds\nNo significant clouds\n"},
        {"CAVOK TCU CB", "Clouds and visibility ok\nTowering cumulus clouds\nCumulonimbus clouds\n"},
        {"12/08", "Temperature: 12 \xC2\xB0" "C (54 \xC2\xB0" "F) Dewpoint: 8 \xC2\xB0" "C (46 \xC2\xB0" "F)\n"},
        {"M05/M10", "Temperature: -5 \xC2\xB0" "C (23 \xC2\xB0" "F) Dewpoint: -10 \xC2\xB0" "C (14 \xC2\xB0" "F)\n"},
        // -0.4 and 1.4 degrees Fahrenheit.
        {"M18/M17", "Temperature: -18 \xC2\xB0" "C (0 \xC2\xB0" "F) Dewpoint: -17 \xC2\xB0" "C (1 \xC2\xB0" "F)\n"},
        {"Q1013", "QNH/Altimeter Setting: 1013mBar 29.91Hg\n"},
        {"A2992", "QNH/Altimeter Setting: 1013mBar 29.92Hg\n"},
        {"121850Z", "Issue time: 18:50 of day 12 of this month\n"},
        {"120905Z", "Issue time: 09:05 of day 12 of this month\n"},
        {"1206/1212", "Valid from 6 to 12 UTC at day 12 of this month\n"},
        {"1218/1324", "Valid from 18 UTC of day 12 to 24 UTC of day 13 of this month\n"},
        {"121824", "Valid from 18 to 24 UTC at day 12 of this month\n"},
        {"-SHRA", "light shower rain\n"},
        {"+TSRA", "heavy thunderstorm rain\n"},
        {"VCFG", "in vicinity fog\n"},
        {"PROB30", "30% probability:\n"},
        {"9999 BKN010", "Visibility 5.40NM (10.0km)\nClouds broken at 1000feet (305m) AGL\n"},
        {"10SM FEW250", "Visibility 8.69NM (16.1km)\nClouds few at 25000feet (7620m) AGL\n"},
        // The fraction that completed the whole number gives no sentence of its own.
        {"1 1/2SM BR", "Visibility 1.30NM (2.4km)\nmist\n"},
        {"BKN010 9999", "Clouds broken at 1000feet (305m) AGL\n"},
        {"RMK AO2 SLP132 NOSIG", "No significant changes expected in the following 2 hours.\n"},
    };
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.tokens);
        EXPECT_EQ(sentencesOf(std::string("XXXX ") + c.tokens), c.sentences);
    }
    // The FM group begins a line of its own.
    EXPECT_EQ(translated("FM120905"), lineHTI("FM120905", "Valid from 9:05 UTC of day 12 of this month\n"));
}

TEST(ReportTranslation, RoundingUsesTheReportsFactors) {
    // 125 kt at 0.514444444 m/s per knot is 231.4999998 km/h, not the 231.5 of the exact knot.
    EXPECT_EQ(sentencesOf("XXXX 270125KT"), "Wind from 270\xC2\xB0 at 125kt (231km/h)\n");
    // 7 m/s is 13.6 kt, and back 25.2 km/h.
    EXPECT_EQ(sentencesOf("XXXX 24007MPS"), "Wind from 240\xC2\xB0 at 14kt (25km/h)\n");
    // 1/8 SM is 201 m; 926 m is exactly half a nautical mile.
    EXPECT_EQ(sentencesOf("XXXX 1/8SM FG"), "Visibility 0.11NM (0.2km)\nfog\n");
    EXPECT_EQ(sentencesOf("XXXX 0926 FG"), "Visibility 0.50NM (0.9km)\nfog\n");
}

TEST(ReportTranslation, FullReportsOfTheTableByteForByte) {
    const std::vector<TableReport> table = loadReportTable(reportTablePath(QUARVEN_SOURCE_DIR));
    ASSERT_GE(table.size(), 22u);
    const std::string deg = "\xC2\xB0";
    const Metar eddm(splitReportText(table[0].text));
    EXPECT_EQ(eddm.calcHTITranslation(false),
              lineHTI("EDDM 121850Z 24015G25KT 9999 FEW020 BKN045 12/08 Q1013 NOSIG",
                      "Issue time: 18:50 of day 12 of this month\n"
                      "Wind from 240" + deg + " at 15kt (28km/h) gusts: 25kt (46km/h)\n"
                      "Visibility 5.40NM (10.0km)\n"
                      "Clouds few at 2000feet (610m) AGL\n"
                      "Clouds broken at 4500feet (1372m) AGL\n"
                      "Temperature: 12 " + deg + "C (54 " + deg + "F) Dewpoint: 8 " + deg + "C (46 " + deg + "F)\n"
                      "QNH/Altimeter Setting: 1013mBar 29.91Hg\n"
                      "No significant changes expected in the following 2 hours.\n"));
    EXPECT_EQ(eddm.calcHTITranslation(true), kOpen + table[0].text + "\n" + kClose);

    ASSERT_FALSE(table[21].metar);
    const Taf taf(splitReportText(table[21].text));
    EXPECT_EQ(taf.calcHTITranslation(false),
              lineHTI("TAF EDDM 121700Z 1218/1324 24012KT 9999 SCT035",
                      "Issue time: 17:00 of day 12 of this month\n"
                      "Valid from 18 UTC of day 12 to 24 UTC of day 13 of this month\n"
                      "Wind from 240" + deg + " at 12kt (22km/h)\n"
                      "Visibility 5.40NM (10.0km)\n"
                      "Clouds scattered at 3500feet (1067m) AGL\n") +
                  "\\" +
                  lineHTI("TEMPO 1218/1222 25018G30KT -SHRA BKN020",
                          "Temporary weather changes:\n"
                          "Valid from 18 to 22 UTC at day 12 of this month\n"
                          "Wind from 250" + deg + " at 18kt (33km/h) gusts: 30kt (56km/h)\n"
                          "light shower rain\n"
                          "Clouds broken at 2000feet (610m) AGL\n") +
                  "\\" +
                  lineHTI("BECMG 1302/1304 VRB03KT PROB30",
                          "Becoming:\n"
                          "Valid from 2 to 4 UTC at day 13 of this month\n"
                          "Wind variable at 3kt (6km/h)\n"
                          "30% probability:\n") +
                  "\\" +
                  lineHTI("TEMPO 1304/1308 3000 BR",
                          "Temporary weather changes:\n"
                          "Valid from 4 to 8 UTC at day 13 of this month\n"
                          "Visibility 1.62NM (3.0km)\n"
                          "mist\n"));
}

std::string printedOf(const Document& document) {
    testing::internal::CaptureStdout();
    document.print();
    return testing::internal::GetCapturedStdout();
}

size_t countOf(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

class ReportTranslationPage : public NullDeviceTest {};

TEST_F(ReportTranslationPage, TheHypertextParserReadsEveryLineAndItsSentences) {
    const std::vector<TableReport> table = loadReportTable(reportTablePath(QUARVEN_SOURCE_DIR));
    ASSERT_FALSE(table.empty());
    for (const TableReport& r : table) {
        SCOPED_TRACE(r.text);
        const Taf report(splitReportText(r.text));
        // The pages that show reports put them in a row, one member after the other.
        const std::string hti = "\\R" + report.calcHTITranslation(false) + "\\n";
        Document page(device, hti.data(), static_cast<int>(hti.size()), "./");
        ASSERT_NE(page.getRoot(), nullptr);
        const std::string tree = printedOf(page);
        // Every line as received, then its sentences in the style, in order.
        const TokenLines& lines = report.getTokenLines();
        EXPECT_EQ(countOf(tree, "TEXT: "), 2 * lines.size()) << tree;
        EXPECT_EQ(countOf(tree, "\n-Style: \n--TEXT: "), lines.size()) << tree;
        size_t at = 0;
        for (const TokenLine& line : lines) {
            at = tree.find("\n-TEXT: " + joinTokenLine(line) + "\n", at);
            ASSERT_NE(at, std::string::npos) << joinTokenLine(line) << "\n" << tree;
            ++at;
        }

        const std::string raw = "\\R" + report.calcHTITranslation(true) + "\\n";
        Document rawPage(device, raw.data(), static_cast<int>(raw.size()), "./");
        EXPECT_EQ(printedOf(rawPage), "Divide: Row?:1\n-TEXT: " + report.tokenToString() + "\n\n");
    }
}

} // namespace
