// The airport's texts in the selection list and long-tap menu, the choice of
// the frequency they name, and the select priority.
#include "AirportFixtures.h"

#include "chart/render/AirportRenderer.h"
#include "chart/render/ChartLook.h"

#include <gtest/gtest.h>

namespace {

TEST(AirportWordInside, WholeWordsBetweenEveryDelimiter) {
    for (char delimiter : std::string(".:,; \t-_/\\()[]=!?")) {
        std::string d(1, delimiter);
        EXPECT_TRUE(AirportRenderer::isWordInside("X" + d + "TWR" + d + "Y", "TWR")) << "between '" << d << "'";
        EXPECT_TRUE(AirportRenderer::isWordInside("TWR" + d, "TWR")) << "before '" << d << "'";
        EXPECT_TRUE(AirportRenderer::isWordInside(d + "TWR", "TWR")) << "after '" << d << "'";
    }
    struct Case { const char* text; const char* word; bool inside; } cases[] = {
        {"TWR", "TWR", true},
        {"TWR-1", "TWR", true},         // followed by a hyphen and a digit
        {"MUNICH TOWER", "TOWER", true},  // preceded by a space, at the end
        {"TOWERS", "TOWER", false},     // a letter right after
        {"TWR1", "TWR", false},
        {"XTWR", "TWR", false},         // inside another word
        {"TTWR", "TWR", false},         // a false start spoils the word
        {"ATWR TWR", "TWR", true},      // found again after a delimiter
        {"twr", "TWR", false},          // case-sensitive
        {"", "", true},
        {"", "TWR", false},
        {"TW", "TWR", false},
        {"TWR#", "TWR", false},         // '#' is not a delimiter
        {"A", "", false},
        {"A  B", "", true},             // the empty word between two delimiters
    };
    for (const Case& c : cases)
        EXPECT_EQ(AirportRenderer::isWordInside(c.text, c.word), c.inside) << "'" << c.text << "' / '" << c.word << "'";
}

TEST(AirportFrequencyChoice, PriorityTableInRankOrder) {
    const std::vector<std::string> words(frequencyPriority, frequencyPriority + 8);
    EXPECT_EQ(words, (std::vector<std::string>{"TWR", "TOWER", "INFO", "CTAF", "UNICOM", "NAME", "RDO", "RADIO"}));
}

TEST(AirportFrequencyChoice, RankThenLengthThenTableOrder) {
    struct Case {
        const char* what;
        std::string ident, name;
        std::vector<std::string> names;
        std::string chosen;
    } cases[] = {
        {"TOWER beats RADIO", "EDXY", "Testfeld", {"Alpha Radio", "Zulu Tower"}, "Zulu Tower"},
        {"TWR beats TOWER", "EDXY", "Testfeld", {"A TOWER", "B TWR"}, "B TWR"},
        {"nothing matches: first in table order", "EDXY", "Testfeld", {"Bravo", "Alpha", "Charlie"}, "Alpha"},
        {"equal rank: the shorter name", "EDXY", "", {"AAA INFO LONG", "ZZ INFO"}, "ZZ INFO"},
        {"equal rank and length: the earlier one", "EDXY", "", {"A INFO", "B INFO"}, "A INFO"},
        {"own name as a word beats RADIO", "EDXY", "Testfeld", {"Testfeld Ground", "Alpha Radio"}, "Testfeld Ground"},
        {"own name loses to INFO", "EDXY", "Testfeld", {"Testfeld Ground", "Zulu Info"}, "Zulu Info"},
        {"the ident as a word", "EDXY", "Testfeld", {"Alpha Rdo", "EDXY Ops"}, "EDXY Ops"},
        {"the name without ident", "", "Berg am See", {"Alpha", "Berg am See"}, "Berg am See"},
        {"a frequency name inside the airport name", "EDXY", "Berg Flugplatz", {"Alpha", "Berg"}, "Berg"},
        {"the name part of a word does not count", "EDXY", "Berg", {"Alpha", "Bergen Radio", "Bergen"}, "Bergen Radio"},
        {"lower case compared in upper case", "edxy", "", {"b radio", "c edxy"}, "c edxy"},
        {"CTAF over UNICOM", "", "", {"UNICOM", "CTAF"}, "CTAF"},
        {"a better rank wins even when longer", "", "", {"RDO", "INFORMATION INFO"}, "INFORMATION INFO"},
        // Only a to z are upper-cased: "ü" never meets "Ü".
        {"non-ASCII names compared by bytes", "", "Zürich", {"A", "ZÜRICH"}, "A"},
        {"non-ASCII name as a word", "", "Zürich", {"A", "ZüRICH Delivery"}, "ZüRICH Delivery"},
    };
    for (const Case& c : cases) {
        auto a = rendertest::airport({}, c.ident, c.name);
        for (const std::string& n : c.names) a->frequencies[n] = {{118, 500}};
        EXPECT_EQ(AirportRenderer::findBestFrequencyForIndication(a.get())->first, c.chosen) << c.what;
    }
}

class AirportTextsTest : public ::testing::Test {
protected:
    const ChartLook look{};  // texts only: no engine
    AirportRenderer renderer{look};
};

TEST_F(AirportTextsTest, SelectPriorityAndLabel) {
    auto a = rendertest::airport({}, "EDXY", "Testfeld");
    EXPECT_EQ(renderer.getSelectPriority(a.get()), 102520);
    a->towered = true;
    EXPECT_EQ(renderer.getSelectPriority(a.get()), 102530);
    EXPECT_EQ(renderer.getSelectionListLabel(a.get(), nullptr), "EDXY");
    a->ident.clear();
    EXPECT_EQ(renderer.getSelectionListLabel(a.get(), nullptr), "Testfeld");
}

TEST_F(AirportTextsTest, TitlesForEveryIdentNameHeliportAndPrivateCombination) {
    struct Case { const char* ident; const char* name; bool heliport, isPrivate; const wchar_t* title; } cases[] = {
        {"EDXY", "Testfeld", false, false, L"EDXY Testfeld"},
        {"EDXY", "", true, true, L"EDXY "},
        {"", "Testfeld", true, false, L"Testfeld"},
        {"", "Zürich", false, true, L"Z\u00fcrich"},
        {"", "", false, false, L"Airport"},
        {"", "", false, true, L"Private Airport"},
        {"", "", true, false, L"Heliport"},
        {"", "", true, true, L"Private Heliport"},
    };
    for (const Case& c : cases) {
        auto a = rendertest::airport({}, c.ident, c.name);
        a->heliport = c.heliport, a->isPrivate = c.isPrivate;
        std::wstring title = L"old", subtitle = L"old";
        renderer.getTitles(title, subtitle, a.get(), nullptr);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(subtitle, L"") << "no frequencies, no subtitle";
    }
}

TEST_F(AirportTextsTest, SubtitleAndDetailRowsNameTheChosenEntryZeroPadded) {
    auto a = rendertest::airport({}, "EDXY", "Testfeld");
    a->frequencies["Alpha Radio"] = {{122, 0}};
    a->frequencies["Testfeld Tower"] = {{118, 5}, {121, 750}};
    std::wstring title, subtitle;
    renderer.getTitles(title, subtitle, a.get(), nullptr);
    EXPECT_EQ(subtitle, L"118.005, 121.750 Testfeld Tower\n");
    EXPECT_EQ(renderer.getSelectionListDetails(a.get(), nullptr, true),
              (std::vector<std::string>{"Testfeld", "Testfeld Tower", "118.005, 121.750"}));
    EXPECT_EQ(renderer.getSelectionListDetails(a.get(), nullptr, false),
              (std::vector<std::string>{"Testfeld Tower", "118.005, 121.750"}));
    // Without an ident the label row shows the name: the current row does not repeat it.
    a->ident.clear();
    EXPECT_EQ(renderer.getSelectionListDetails(a.get(), nullptr, true).size(), 2u);
    a->ident = "EDXY";
    a->name.clear();
    EXPECT_EQ(renderer.getSelectionListDetails(a.get(), nullptr, true).size(), 2u);
    a->frequencies.clear();
    EXPECT_TRUE(renderer.getSelectionListDetails(a.get(), nullptr, true).empty());
}

TEST(AirportFrequencyFormat, ThreeDigitKilohertz) {
    EXPECT_EQ(AirportRenderer::formatFrequencies({{118, 5}}), "118.005");
    EXPECT_EQ(AirportRenderer::formatFrequencies({{118, 500}, {5, 50}}), "118.500, 5.050");
    EXPECT_EQ(AirportRenderer::formatFrequencies({}), "");
}

TEST(AirportFrequencyFormat, UnknownAndImpossibleValuesShowNotAvailable) {
    const struct {
        Frequency frequency;
        const char* shown;
    } cases[] = {
        {{118, -1}, "n/A"},    {{118, 1000}, "n/A"}, {{0, 0}, "n/A"},       {{0, 500}, "n/A"},
        {{-118, 500}, "n/A"},  {{118, -2147483647 - 1}, "n/A"},             {{118, 999}, "118.999"},
        {{2147483647, 0}, "2147483647.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AirportRenderer::formatFrequencies({c.frequency}), c.shown) << c.frequency.mhz << " " << c.frequency.khz;
    EXPECT_EQ(AirportRenderer::formatFrequencies({{118, -1}, {121, 750}}), "n/A, 121.750");

    // As the selection list shows a damaged tower frequency.
    const ChartLook look{};  // texts only: no engine
    AirportRenderer renderer(look);
    auto a = std::make_unique<AirportElement>();
    a->ident = "EDXY";
    a->frequencies["TWR"] = {{118, -1}};
    EXPECT_EQ(renderer.getSelectionListDetails(a.get(), nullptr, false), (std::vector<std::string>{"TWR", "n/A"}));
    std::wstring title, subtitle;
    renderer.getTitles(title, subtitle, a.get(), nullptr);
    EXPECT_EQ(subtitle, L"n/A TWR\n");
}

} // namespace
