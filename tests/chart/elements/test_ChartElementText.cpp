#include <gtest/gtest.h>

#include "ChartElementTestSupport.h"
#include "chart/elements/ChartElementText.h"

using namespace charttest;

TEST(ChartElementText, PiecesAreExactlyTheMarkup) {
    EXPECT_EQ(hti::textElement("Lights available"), "\\T\"Lights available\"\\n");
    EXPECT_EQ(hti::headingElement("Remarks:"), "\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n");
    EXPECT_EQ(hti::remarksBlock("a;          b"),
              "\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n\\\\T\"a\nb\"\\n");
}

TEST(ChartElementText, RemarksTransformation) {
    const struct {
        std::string remarks;
        std::string shown;
    } cases[] = {
        {"A;          B", "A\nB"},
        {"A;         B", "A;         B"},              // nine blanks: no entry break
        {"A;           B", "A\n B"},                   // eleven: the eleventh stays
        {"one\\ntwo", "one\ntwo"},                     // backslash-n from package data
        {"x;          \\n", "x\n\n"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(hti::transformRemarks(c.remarks), c.shown) << c.remarks;
}

TEST(ChartElementText, EscapedTextsDecodeToThemselves) {
    const struct {
        const char* what;
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain text is unchanged", "Tower 3, lit", "Tower 3, lit"},
        {"quotation marks inside", "the \"old\" mast", "the \\\"old\\\" mast"},
        {"backslash", "C:\\data", "C:\\\\data"},
        {"backslash and n would end the text", "a\\n\\L x", "a\\\\n\\\\L x"},
        {"link construct", "\"\\n\\Lpage.hti\\\\T\"x\"\\n\\n",
         "\\\"\\\"\\\\n\\\\Lpage.hti\\\\\\\\T\\\"x\\\"\\\\n\\\\n"},
        {"picture construct", "x\\n\\F/etc/pic.png\\0\\0\\n", "x\\\\n\\\\F/etc/pic.png\\\\0\\\\0\\\\n"},
        {"hash at a line start", "a\n#b\n c#d", "a\n\\#b\n c#d"},
        {"hash first", "#1", "\\#1"},
        {"quotation mark first and last", "\"Hi\"", "\\\"\\\"Hi\\\"\\\""},
        {"a lone quotation mark", "\"", "\\\"\\\"\\\""},
        {"trailing backslash", "end\\", "end\\\\\\\""},
        {"blanks and line breaks", "  two  blanks\n\n", "  two  blanks\n\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hti::escapeText(c.text), c.escaped) << c.what;
        // Each text alone, and followed by a second text whose blanks must survive.
        const std::string page =
            std::string(hti::kDivisionStart) + hti::textElement(c.text) + hti::kSeparator + hti::textElement("a b") + hti::kEnd;
        const DecodedHTI decoded = decodeHTITexts(page);
        ASSERT_EQ(decoded.texts.size(), 2u) << c.what;
        EXPECT_EQ(decoded.texts[0], c.text) << c.what;
        EXPECT_EQ(decoded.texts[1], "a b") << c.what;
        EXPECT_FALSE(decoded.quotesOpen) << c.what;
    }
}

TEST(ChartElementText, HeightsInThePilotsAltitudeUnit) {
    const units::UnitConverter ft = feet();
    const units::UnitConverter m = metres();
    const struct {
        double feet;
        long long inFeet;
        long long inMetres;
    } cases[] = {
        {0, 0, 0},       {1000, 1000, 305},  {-2000, -2000, -610}, {9718, 9718, 2962},
        {5, 5, 2},       // 1.524 m
        {-5, -5, -2},    // negative heights round the same way
        {2147483647.0, 2147483647LL, 654553016LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownAltitude(c.feet, ft), c.inFeet) << c.feet;
        EXPECT_EQ(shownAltitude(c.feet, m), c.inMetres) << c.feet;
    }
    EXPECT_EQ(altitudeUnitLabel(ft), "ft");
    EXPECT_EQ(altitudeUnitLabel(m), "m");
}
