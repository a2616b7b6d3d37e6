#include "util/CSVParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Line = std::vector<std::string>;
using Lines = std::vector<Line>;

// Feeds the whole text, collecting a copy of the slots each time a line is
// reported, then ends the input.
Lines readAll(CSVParser& p, const std::string& text) {
    Lines lines;
    for (char c : text)
        if (p.parse(c)) lines.push_back(p.getCurrentCSVLine());
    if (p.finish()) lines.push_back(p.getCurrentCSVLine());
    return lines;
}

struct CsvCase {
    const char* label;
    char separator;
    std::string input;
    Lines lines;
};

void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.label; }

class CsvCases : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvCases, GivesLines) {
    const CsvCase& c = GetParam();
    CSVParser p(c.separator);
    EXPECT_EQ(readAll(p, c.input), c.lines);
}

const CsvCase kWellFormed[] = {
    {"header_fixes_one_slot_more_than_columns", ',', "a,b,c\n1,2,3\n", Lines{{"1", "2", "3", ""}}},
    {"short_line_does_not_keep_earlier_values", ',', "a,b,c\n1,2,3\nx,y\n",
     Lines{{"1", "2", "3", ""}, {"x", "y", "", ""}}},
    {"quoted_header_separator_is_one_column", ',', "\"a,b\",c\n1,2\n", Lines{{"1", "2", ""}}},
    {"quoted_header_with_doubled_quote", ',', "\"a\"\"b\",\"c\"\n1,2\n", Lines{{"1", "2", ""}}},
    {"doubled_quote_is_one_quote", ',', "h\n\"say \"\"hi\"\"\"\n", Lines{{"say \"hi\"", ""}}},
    {"quoted_field_holds_separator_and_line_feed", ',', "h,i\n\"l1,\nl2\",x\n", Lines{{"l1,\nl2", "x", ""}}},
    {"crlf_same_as_lf", ',', "a,b\r\n1,2\r\n3,\"4\"\r\n", Lines{{"1", "2", ""}, {"3", "4", ""}}},
    {"carriage_return_kept_inside_quotes", ',', "a\n\"x\r\"\r\n", Lines{{"x\r", ""}}},
    {"text_after_closing_quote_continues_field", ',', "a\n\"ab\"cd,e\n", Lines{{"abcd", "e"}}},
    {"quote_in_middle_of_field", ',', "a\nx\"y,z\"w\n", Lines{{"xy,zw", ""}}},
    {"other_separator", ';', "a;b\n1;2,5\n", Lines{{"1", "2,5", ""}}},
    {"empty_fields", ',', "a,b,c\n,,\n", Lines{{"", "", "", ""}}},
    {"empty_data_line_is_all_empty", ',', "a,b\n1,2\n\n", Lines{{"1", "2", ""}, {"", "", ""}}},
    {"empty_header_line_gives_two_slots", ',', "\n1,2,3\n", Lines{{"1", "2"}}},
    {"last_line_without_line_feed_is_kept", ',', "a,b\n1,2\n3,4", Lines{{"1", "2", ""}, {"3", "4", ""}}},
    {"last_line_ending_in_quote_is_kept", ',', "a,b\n1,\"2\"", Lines{{"1", "2", ""}}},
    {"last_line_ending_in_cr_is_kept", ',', "a,b\n1,2\r", Lines{{"1", "2", ""}}},
};
INSTANTIATE_TEST_SUITE_P(WellFormed, CsvCases, ::testing::ValuesIn(kWellFormed),
                         [](const auto& info) { return std::string(info.param.label); });

const CsvCase kMalformed[] = {
    {"extra_fields_dropped_next_line_starts_empty", ',', "a,b,c\n1,2,3,4,5,6\nx\n",
     Lines{{"1", "2", "3", "4"}, {"x", "", "", ""}}},
    {"unclosed_quote_takes_rest_of_input", ',', "a,b\n1,\"2,3\n4", Lines{{"1", "2,3\n4", ""}}},
    {"unclosed_header_quote_never_ends_header", ',', "\"a,b\n1,2\n", Lines{}},
    {"odd_quotes_in_header", ',', "\"\"\"\n1\n", Lines{}},
    {"header_without_line_feed", ',', "a,b,c", Lines{}},
    {"header_only", ',', "a,b\n", Lines{}},
    {"empty_input", ',', "", Lines{}},
    {"trailing_carriage_return_is_no_line", ',', "a\n1\n\r", Lines{{"1", ""}}},
    {"nul_and_high_bytes", ',', "a\0,b\n\0x,\xff\n"s, Lines{{"\0x"s, "\xff", ""}}},
    {"line_feed_as_separator_never_reports", '\n', "a\nb\nc", Lines{}},
    {"quote_as_separator", '"', "a\"b\n1\"2\n", Lines{{"1", "2", ""}}},
    {"carriage_return_as_separator", '\r', "a\rb\n1\r2\n", Lines{{"1", "2", ""}}},
};
INSTANTIATE_TEST_SUITE_P(Malformed, CsvCases, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CSVParser, ReportsExactlyOnTheLineFeedEndingADataLine) {
    CSVParser p(',');
    const std::string text = "a,\"b\nc\"\n1,\"2\n3\"\n4\n";
    std::vector<size_t> reported;
    for (size_t i = 0; i < text.size(); ++i)
        if (p.parse(text[i])) reported.push_back(i);
    EXPECT_EQ(reported, (std::vector<size_t>{15, 17}));
    EXPECT_FALSE(p.finish());
}

TEST(CSVParser, SlotsAppearWhenHeaderEnds) {
    CSVParser p(',');
    for (char c : "x,y,z"s) p.parse(c);
    EXPECT_TRUE(p.getCurrentCSVLine().empty());
    p.parse('\n');
    EXPECT_EQ(p.getCurrentCSVLine(), Line(4));
}

TEST(CSVParser, ReportedLineStaysReadableUntilNextLineBegins) {
    CSVParser p(',');
    const Line& line = p.getCurrentCSVLine();
    for (char c : "a,b\n1,2\n"s) p.parse(c);
    p.parse('\r');  // no line content yet
    EXPECT_EQ(line, (Line{"1", "2", ""}));
    p.parse('x');
    EXPECT_EQ(line, (Line{"", "", ""}));
}

TEST(CSVParser, FinishOnlyReportsAnOpenLine) {
    CSVParser p(',');
    EXPECT_FALSE(p.finish());  // in the header
    for (char c : "a\n1\n"s) p.parse(c);
    EXPECT_FALSE(p.finish());  // nothing after the last line feed
    for (char c : "2"s) p.parse(c);
    EXPECT_TRUE(p.finish());
    EXPECT_EQ(p.getCurrentCSVLine(), (Line{"2", ""}));
    EXPECT_FALSE(p.finish());
    // Input may go on after finish: the next line starts fresh.
    for (char c : "3\n"s) p.parse(c);
    EXPECT_EQ(p.getCurrentCSVLine(), (Line{"3", ""}));
}

TEST(CSVParser, ClearReadsANewHeader) {
    CSVParser p(',');
    EXPECT_EQ(readAll(p, "a,b\n1,2\n"), (Lines{{"1", "2", ""}}));
    p.clear();
    EXPECT_EQ(readAll(p, "a\n9,8\n"), (Lines{{"9", "8"}}));
}

TEST(CSVParser, ClearMidLineDropsTheHalfReadField) {
    CSVParser p(',');
    for (char c : "a,b\n1,par"s) p.parse(c);
    p.clear();
    EXPECT_FALSE(p.finish());  // the abandoned line is not reported
    EXPECT_EQ(readAll(p, "h,i\nx,y\n"), (Lines{{"x", "y", ""}}));
}

TEST(CSVParser, ClearInsideQuotedFieldStartsCleanHeader) {
    CSVParser p(',');
    for (char c : "a\n\"open,"s) p.parse(c);
    p.clear();
    EXPECT_EQ(readAll(p, "h,i\nx,y\n"), (Lines{{"x", "y", ""}}));
}

TEST(CSVParser, WideHeaderWithManyShortLines) {
    CSVParser p(',');
    std::string text(20000, ',');
    text += '\n';
    for (int i = 0; i < 20000; ++i) text += "v\n";
    size_t lines = 0;
    for (char c : text)
        if (p.parse(c)) {
            ++lines;
            ASSERT_EQ(p.getCurrentCSVLine().size(), 20002u);
            ASSERT_EQ(p.getCurrentCSVLine()[0], "v");
            ASSERT_EQ(p.getCurrentCSVLine()[1], "");
        }
    EXPECT_EQ(lines, 20000u);
}

// A header of separators only, far more than any file has: the columns stop at
// the cap, and a data line's fields past it are dropped.
TEST(CSVParser, HeaderColumnsAreCapped) {
    const size_t cap = CSVParser::kMaxColumns;
    for (size_t separators : {cap - 2, cap - 1, cap, size_t(1) << 22}) {
        SCOPED_TRACE(separators);
        CSVParser p(';');
        std::string text(separators, ';');
        text += '\n';
        text += "first";
        text += std::string(cap + 1, ';');  // past the cap's slots, the spare one included
        text += "past\n";
        const Lines lines = readAll(p, text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].size(), std::min(separators + 1, cap) + 1);
        EXPECT_EQ(lines[0].front(), "first");
        for (const std::string& field : lines[0]) EXPECT_NE(field, "past");
    }
}

// Random bytes from a fixed seed: the parser must accept everything, keep the
// slot count fixed by the header, and end cleanly.
TEST(CSVParser, SurvivesRandomInput) {
    const char alphabet[] = {',', ';', '"', '\n', '\r', 'a', '1', ' ', '\0', '\xff'};
    std::mt19937 rng(4242);
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1);
    for (int doc = 0; doc < 300; ++doc) {
        CSVParser p(alphabet[pick(rng)]);
        size_t slots = 0;
        for (int i = 0; i < 400; ++i) {
            bool headerDone = !p.getCurrentCSVLine().empty();
            if (p.parse(alphabet[pick(rng)])) {
                ASSERT_TRUE(headerDone);
                if (slots == 0) slots = p.getCurrentCSVLine().size();
                ASSERT_EQ(p.getCurrentCSVLine().size(), slots);
            }
        }
        p.finish();
    }
}

}  // namespace
