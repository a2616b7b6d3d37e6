// The HTI reader: the pre-filter and the parser race, seen through the
// diagnostic print of the page that a text yields (empty: no root).
#include "DocsTestSupport.h"

#include "gui/docs/ISubParser.h"

#include <string>

namespace {

using HTIFormatTest = DocsTest;

struct RaceCase {
    const char* name;
    std::string hti;
    std::string print;  // empty: the text yields no root
};

const RaceCase kRaceCases[] = {
    // The worked examples: a style around a text, and two rows joined by a backslash and a space.
    {"WeatherWaiting", R"(\S0\255\255\255\1\\T"Checking weather..."\n\n)", "Style: \n-TEXT: Checking weather...\n"},
    {"TwoParagraphs", R"(\R\S2\255\255\255\1\\T"No data found."\n\n\ \T"-"\n\n)",
     "Divide: Row?:1\n-Style: \n--TEXT: No data found.\n-TEXT: -\n"},
    {"Empty", "", ""},
    {"OnlyCommentsAndWhiteSpace", "# a comment\n   \n\t# another\n", ""},
    {"EmptyText", R"(\T\n)", "TEXT: \n"},
    {"HeadingAroundText", R"(\H\T"Title"\n\n)", "HEAD:\n-TEXT: Title\n"},
    {"LinkAroundText", R"(\Lpage.hti\\T"Go"\n\n)", "Link: page.hti\n-TEXT: Go\n"},
    {"FigureNumbers", R"(\Fpic.png\0.1\0.05\n)", "Figure: ./pic.png hspace:0.100000 vspace:0.050000\n"},
    {"FigureNameWithSpaces", R"(\F"my pic.png"\0\0\n)", "Figure: ./my pic.png hspace:0.000000 vspace:0.000000\n"},
    {"FigureNumbersWithRest", R"(\Fp.png\1e-1x\-.5e\n)", "Figure: ./p.png hspace:0.100000 vspace:-0.500000\n"},
    {"FigureNoNumber", R"(\Fp.png\inf\nan\n)", "Figure: ./p.png hspace:0.000000 vspace:0.000000\n"},
    {"Columns", R"(\C\T"a"\n\\T"b"\n\n)", "Divide: Row?:0\n-TEXT: a\n-TEXT: b\n"},
    {"NestedDivides", "\\R\\C\\T\"a\"\\n\\\\T\"b\"\\n\\n\\ \\H\\T\"c\"\\n\\n\\n",
     "Divide: Row?:1\n-Divide: Row?:0\n--TEXT: a\n--TEXT: b\n-HEAD:\n--TEXT: c\n"},
    // Markup formatted freely over lines and indented.
    {"FormattedPage", "\\R\n  \\H\\T\"Head\"\\n\\n\\\n  \\T\"Body text\"\\n\r\n\\n\n",
     "Divide: Row?:1\n-HEAD:\n--TEXT: Head\n-TEXT: Body text\n"},
    {"OnlyFirstConstruct", R"(\T"a"\n\T"b"\n)", "TEXT: a\n"},
    {"RestAfterRootIgnored", R"(\T"a"\n \X broken \R)", "TEXT: a\n"},
    // Comment lines, inside and outside quotation marks.
    {"CommentBeforeRoot", "# page title\n\\T\"a\"\\n", "TEXT: a\n"},
    {"CommentLineInsideQuotes", "\\T\"one\n#two\nthree\"\\n", "TEXT: one\nthree\n"},
    {"HashAfterIndentIsText", "\\T\"a\n  #b\"\\n", "TEXT: a\n  #b\n"},
    {"HashInsideLineIsText", "\\T\"a#b\"\\n", "TEXT: a#b\n"},
    // Escapes.
    {"EscapedBackslashThenN", R"(\T\\n\n)", "TEXT: \\n\n"},
    {"EscapedLetter", R"(\T\a\b\n)", "TEXT: ab\n"},
    {"InnerEscapedQuotes", R"(\T"a \"b\" c"\n)", "TEXT: a \"b\" c\n"},
    {"EscapedQuotesAtEndsStripped", R"(\T\"Hi\"\n)", "TEXT: Hi\n"},
    {"EscapedQuotesDoNotProtectSpace", R"(\T\"a b\"\n)", "TEXT: ab\n"},
    {"QuoteAfterTwoBackslashes", R"(\T"x\\"\n)", "TEXT: x\\\n"},
    {"SingleEscapedQuote", R"(\T\"\n)", "TEXT: \"\n"},
    {"WhiteSpaceKeptInQuotes", "\\T\"a\tb  c\"\\n", "TEXT: a\tb  c\n"},
    {"WhiteSpaceOutsideQuotesDropped", "\\T a b \r\n\t\\n", "TEXT: ab\n"},
    // Failures at the top level and nested; text that ends inside a construct.
    {"UnknownLetter", R"(\X"a"\n)", ""},
    {"NoBackslash", R"(T"a"\n)", ""},
    {"CutOffText", R"(\T"abc")", ""},
    {"CutOffStyle", R"(\S1\2\3)", ""},
    {"NestedUnknownLetter", R"(\H\X"a"\n\n)", ""},
    {"MissingSeparator", R"(\R\T"a"\n\T"b"\n\n)", ""},
    {"BadCharacterAfterMember", R"(\R\T"a"\nx\T"b"\n\n)", ""},
    {"DivideNotClosed", R"(\R\T"a"\n)", ""},
    {"HeadingMissingTerminator", R"(\H\T"a"\nx)", ""},
    {"FigureMissingN", R"(\Fa.png\0\0\x)", ""},
    {"LinkNeverClosed", R"(\La.hti\\T"a"\n)", ""},
    {"StyleBadTerminator", R"(\S0\0\0\0\0\\T"a"\n\x)", ""},
};

class HTIRaceTest : public HTIFormatTest, public testing::WithParamInterface<RaceCase> {};

TEST_P(HTIRaceTest, PrintsTheRootTheTextYields) { EXPECT_EQ(printed(GetParam().hti), GetParam().print); }

INSTANTIATE_TEST_SUITE_P(Cases, HTIRaceTest, testing::ValuesIn(kRaceCases),
                         [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

TEST_F(HTIFormatTest, NestingUpToTheLimitReadsAndDeeperFailsLikeMalformedText) {
    const auto headings = [](int n) {
        std::string hti;
        for (int i = 0; i < n; ++i) hti += "\\H";
        hti += "\\T\"x\"\\n";
        for (int i = 0; i < n; ++i) hti += "\\n";
        return hti;
    };
    const std::string atLimit = printed(headings(Document::kMaxNesting));
    EXPECT_NE(atLimit.find("TEXT: x"), std::string::npos);
    EXPECT_EQ(printed(headings(Document::kMaxNesting + 1)), "");
    // Far beyond any page: no stack exhaustion, just no root.
    EXPECT_EQ(printed(headings(2000)), "");
}

TEST_F(HTIFormatTest, LengthBoundsTheText) {
    const std::string hti = R"(\T"ab"\n)";
    Document cut(device, hti.data(), 5, "./");
    EXPECT_EQ(cut.getRoot(), nullptr);
    Document none(device, hti.data(), 0, "./");
    EXPECT_EQ(none.getRoot(), nullptr);
    Document negative(device, hti.data(), -3, "./");
    EXPECT_EQ(negative.getRoot(), nullptr);
}

struct StyleNumberCase {
    const char* name;
    std::string fields;  // the five numbers, each followed by a backslash
    std::string html;
};

// Style numbers through the export: colour digits, size and centring.
const StyleNumberCase kStyleNumberCases[] = {
    {"LettersReadAsZero", R"(abc\1\2\3\0\)", "<font color=\"#010203\">\nx</font>\n"},
    {"RedOnlyLowBits", R"(0\300\256\-1\0\)", "<font color=\"#2c00ff\">\nx</font>\n"},
    {"AnyNonZeroCentres", R"(0\0\0\0\7\)", "<div align=\"center\">\n<font color=\"#000000\">\nx</font>\n</div>\n"},
    {"NegativeCentres", R"(0\0\0\0\-1\)", "<div align=\"center\">\n<font color=\"#000000\">\nx</font>\n</div>\n"},
    {"EmptyFieldsAreZero", R"(\\\\\)", "<font color=\"#000000\">\nx</font>\n"},
    {"SignAndDigitsThenRest", R"(-1px\+16x\0\0\0\)", "<font color=\"#100000\" size=\"-2\">\nx</font>\n"},
    {"PositiveSize", R"(2\0\0\0\0\)", "<font color=\"#000000\" size=\"+4\">\nx</font>\n"},
    {"QuotedNumbers", R"("3"\"9"\0\0\0\)", "<font color=\"#090000\" size=\"+6\">\nx</font>\n"},
    {"WrapsTo32Bits", R"(4294967297\0\0\0\0\)", "<font color=\"#000000\" size=\"+2\">\nx</font>\n"},
    {"LargestSize", R"(2147483647\0\0\0\0\)", "<font color=\"#000000\" size=\"+4294967294\">\nx</font>\n"},
};

class HTIStyleNumberTest : public HTIFormatTest, public testing::WithParamInterface<StyleNumberCase> {};

TEST_P(HTIStyleNumberTest, ReadsDecimalIntegers) {
    EXPECT_EQ(htmlBody("\\S" + GetParam().fields + "\\T\"x\"\\n\\n"), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(Cases, HTIStyleNumberTest, testing::ValuesIn(kStyleNumberCases),
                         [](const testing::TestParamInfo<StyleNumberCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StripQuotationMarks, RemovesOneAtEachEnd) {
    EXPECT_EQ(StripQuotationMarks(""), "");
    EXPECT_EQ(StripQuotationMarks("\""), "\"");
    EXPECT_EQ(StripQuotationMarks("\"\""), "");
    EXPECT_EQ(StripQuotationMarks("\"a\""), "a");
    EXPECT_EQ(StripQuotationMarks("\"a"), "a");
    EXPECT_EQ(StripQuotationMarks("a\""), "a");
    EXPECT_EQ(StripQuotationMarks("\"\"a\"\""), "\"a\"");
    EXPECT_EQ(StripQuotationMarks("a"), "a");
}

}  // namespace
