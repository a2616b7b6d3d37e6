#include "gui/widgets/UnicodeCfgParser.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<std::vector<std::wstring>>;

Records parse(const std::wstring& text, unsigned int fields = 2) {
    UnicodeCfgParser parser(fields);
    parser.parse(text);
    return parser.getResult();
}

struct GrammarCase {
    const char* what;
    std::wstring text;
    Records records;
};

class GrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(GrammarTest, ReadsTheRecords) {
    const GrammarCase& c = GetParam();
    EXPECT_EQ(parse(c.text), c.records) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrammarTest,
    ::testing::Values(
        GrammarCase{"two records", L"a,b;c,d;", {{L"a", L"b"}, {L"c", L"d"}}},
        GrammarCase{"line breaks and indentation between records", L"a,b;\r\n   c,d;\n", {{L"a", L"b"}, {L"c", L"d"}}},
        GrammarCase{"a line break inside a field is dropped", L"ke\ny,te\r\nxt;", {{L"key", L"text"}}},
        GrammarCase{"cut off without a final semicolon", L"key,text", {{L"key", L""}}},
        GrammarCase{"leading blanks dropped, trailing kept", L"  a ,\t b ;", {{L"a ", L"b "}}},
        GrammarCase{"escaped separators", L"a\\,b,c\\;d;", {{L"a,b", L"c;d"}}},
        GrammarCase{"escaped backslash, n and other characters", L"a\\\\b,\\n\\x;", {{L"a\\b", L"\nx"}}},
        GrammarCase{"an escaped blank is kept at a field start", L"\\ a,b;", {{L" a", L"b"}}},
        GrammarCase{"blanks after an escape are no longer leading", L"\\x  y,b;", {{L"x  y", L"b"}}},
        GrammarCase{"a final backslash has no effect", L"a,b;c\\", {{L"a", L"b"}}},
        GrammarCase{"two empty records", L";;", {{L"", L""}, {L"", L""}}},
        GrammarCase{"no separator at all gives no record", L"just text", {}},
        GrammarCase{"empty text", L"", {}},
        GrammarCase{"one field short", L"a;", {{L"a", L""}}}));

TEST(UnicodeCfgParser, OverlongRecordsKeepTheirFirstFieldsAndAreReportedPerExtraField) {
    ::testing::internal::CaptureStderr();
    const Records records = parse(L"a,b,c;x,y;");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Parser Error: Too many tokens in line: a,b\n");
    EXPECT_EQ(records, (Records{{L"a", L"b"}, {L"x", L"y"}}));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(parse(L"a,b,c,d;", 2), (Records{{L"a", L"b"}}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Parser Error: Too many tokens in line: a,b\nParser Error: Too many tokens in line: a,b\n");

    // The report is UTF-8 and shows all fields of the record, filled or not.
    ::testing::internal::CaptureStderr();
    parse(L"\u00fc,,z;", 3);
    parse(L"k,,,q;", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Parser Error: Too many tokens in line: k,,\n");
}

TEST(UnicodeCfgParser, WhenAskedKeepsTheFieldAnUnterminatedLastRecordEndsIn) {
    const struct {
        std::wstring text;
        Records records;
    } cases[] = {
        {L"a,b;c,d", {{L"a", L"b"}, {L"c", L"d"}}},
        {L"a,b;c,", {{L"a", L"b"}, {L"c", L""}}},
        {L"a,b;c,d \\;", {{L"a", L"b"}, {L"c", L"d ;"}}},   // an escaped ";" ends nothing
        {L"a,b;c,d\n\r\n", {{L"a", L"b"}, {L"c", L"d"}}},  // line ends dropped as anywhere
        {L"a,b;lonely", {{L"a", L"b"}}},                        // still no record without a ","
        {L"a,b;\n  ", {{L"a", L"b"}}},
    };
    for (const auto& c : cases) {
        UnicodeCfgParser parser(2, true);
        parser.parse(c.text);
        EXPECT_EQ(parser.getResult(), c.records);
    }
    UnicodeCfgParser parser(2, true);
    parser.parse(L"a,b,c");
    EXPECT_EQ(parser.getResult(), (Records{{L"a", L"b"}})) << "a field beyond the last is still dropped";
}

TEST(UnicodeCfgParser, ParseReplacesTheEarlierResult) {
    UnicodeCfgParser parser(1);
    parser.parse(L"a;b;");
    parser.parse(L"c;");
    EXPECT_EQ(parser.getResult(), (Records{{L"c"}}));
    parser.parse(L"");
    EXPECT_TRUE(parser.getResult().empty());
}

TEST(UnicodeCfgParser, ZeroFieldsReadsAsOneField) {
    EXPECT_EQ(parse(L"a;", 0), (Records{{L"a"}}));
}

TEST(EscapeForUnicodeCfgParser, RoundTripsThroughTheGrammar) {
    const std::wstring text = L"semi;comma,back\\slash\nline end\u00fc";
    const std::wstring escaped = escapeForUnicodeCfgParser(text);
    EXPECT_EQ(escaped, L"semi\\;comma\\,back\\\\slash\\nline end\u00fc");
    EXPECT_EQ(parse(escaped + L";", 1), (Records{{text}}));
    // Leading blanks and carriage returns do not survive.
    EXPECT_EQ(parse(escapeForUnicodeCfgParser(L" \ta\rb") + L";", 1), (Records{{L"ab"}}));
}

TEST(EscapeString, WritesTheReplacementBehindTheEscapeCharacter) {
    EXPECT_EQ(escapeString<char>("a=b:c", "=:", "EC", '%'), "a%Eb%Cc");
    const std::string plain = "nothing to do";
    EXPECT_EQ(escapeString<char>(plain, "=:", "EC", '%'), plain);
    EXPECT_EQ(escapeString<char>("", "=", "E", '%'), "");
}

class ParserFileTest : public NullDeviceTest {};

TEST_F(ParserFileTest, ReadsUTF8FilesAndLeavesTheResultOnAMissingFile) {
    TempDir dir;
    const std::string file = dir.write("phrases.bla", "K,Gr\xc3\xbc\xc3\x9f" "e;\nL,x;");
    UnicodeCfgParser parser(2);
    ASSERT_TRUE(parser.parseFromUTF8File(device->getFileSystem(), file.c_str()));
    EXPECT_EQ(parser.getResult(), (Records{{L"K", L"Gr\u00fc\u00dfe"}, {L"L", L"x"}}));
    EXPECT_FALSE(parser.parseFromUTF8File(device->getFileSystem(), dir.path("missing.bla").c_str()));
    EXPECT_EQ(parser.getResult().size(), 2u);
    // Decoding stops at a zero byte.
    const std::string withZero = dir.write("zero.bla", std::string("a,b;\0c,d;", 9));
    ASSERT_TRUE(parser.parseFromUTF8File(device->getFileSystem(), withZero.c_str()));
    EXPECT_EQ(parser.getResult(), (Records{{L"a", L"b"}}));
    const std::string empty = dir.write("empty.bla", "");
    ASSERT_TRUE(parser.parseFromUTF8File(device->getFileSystem(), empty.c_str()));
    EXPECT_TRUE(parser.getResult().empty());
}

}  // namespace
