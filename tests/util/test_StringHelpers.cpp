#include "util/StringHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <locale>
#include <vector>

// ---- narrow <-> wide -------------------------------------------------------

TEST(StringWiden, OneCharacterPerByte) {
    EXPECT_EQ(convertStringToWString("Hello, 42!"), L"Hello, 42!");
    EXPECT_EQ(convertStringToWString(""), L"");
    const std::string utf8 = "\xC3\xA9"; // two bytes, not decoded
    const std::wstring w = convertStringToWString(utf8);
    ASSERT_EQ(w.size(), 2u);
    // High bytes keep their value, so narrowing gives the bytes back.
    EXPECT_EQ(convertWStringToString(w), utf8);
}

TEST(StringWiden, NarrowingKeepsLowEightBits) {
    EXPECT_EQ(convertWStringToString(L"abc"), "abc");
    EXPECT_EQ(convertWStringToString(std::wstring(1, 0x20AC)), "\xAC");
    EXPECT_EQ(convertWStringToString(std::wstring(1, 0x1F641)), "\x41");
}

// ---- numbers to text -------------------------------------------------------

TEST(NumberToText, Integers) {
    EXPECT_EQ(convertToString<int>(0), "0");
    EXPECT_EQ(convertToString<int>(-1234567), "-1234567");
    EXPECT_EQ(convertToString<int>(INT_MIN), "-2147483648");
    EXPECT_EQ(convertToString<unsigned int>(4294967295u), "4294967295");
    EXPECT_EQ(convertToString<long>(LONG_MAX), "9223372036854775807");
    EXPECT_EQ(convertToString<unsigned long>(ULONG_MAX), "18446744073709551615");
    EXPECT_EQ(convertToWString<int>(-42), L"-42");
}

TEST(NumberToText, DoublesUseSixSignificantDigits) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {1234567.0, "1.23457e+06"}, {0.1, "0.1"},       {2.0, "2"},          {-1.5, "-1.5"},
        {123456.0, "123456"},       {999999.5, "1e+06"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
        {3.14159265, "3.14159"},    {0.0, "0"},          {-0.0, "-0"},       {1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertToString<double>(c.v), c.text) << c.v;
        EXPECT_EQ(convertToWString<double>(c.v), convertStringToWString(c.text)) << c.v;
    }
    EXPECT_EQ(convertToWString<float>(0.1f), L"0.1"); // widened to double, still 6 digits
}

TEST(NumberToText, RoundToFixedDecimals) {
    const struct {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {-0.04, 1, "-0.0"}, {12.0, 1, "12.0"},     {12.7, 0, "13"},       {2.5, 0, "2"}, // exact half: to even
        {0.125, 2, "0.12"}, {1.005, 2, "1.00"},    {3.14159, 3, "3.142"}, {-2.55, 1, "-2.5"},
        {1e7, 2, "10000000.00"}, {0.0, 3, "0.000"}, {5.0, -3, "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToString<char>(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
        EXPECT_EQ(roundToString<wchar_t>(c.v, c.decimals), convertStringToWString(c.text));
    }
}

TEST(NumberToText, NoSettingCarriesOverBetweenCalls) {
    EXPECT_EQ(roundToString<char>(1.0, 4), "1.0000");
    EXPECT_EQ(convertToString<double>(1.0), "1");
}

// ---- text to numbers -------------------------------------------------------

TEST(TextToNumber, Integers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},        {"abc", 0},        {"a12", 0},          {"12abc", 12},  {"  42", 42},
        {"\t-7 ", -7},  {"3.9", 3},        {"+5", 5},           {"0x1F", 0},    {"- 5", 0},
        {"99999999999", INT_MAX},          {"-99999999999", INT_MIN},           {"1,000", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(convertStringTo<int>(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(convertStringTo<unsigned int>("4294967295"), 4294967295u);
    EXPECT_EQ(convertStringTo<unsigned int>("99999999999"), UINT_MAX);
    EXPECT_EQ(convertStringTo<long>("-9223372036854775808"), LONG_MIN);
    EXPECT_EQ(convertStringTo<long>("99999999999999999999"), LONG_MAX);
    EXPECT_EQ(convertWStringTo<int>(L" 12 knots"), 12);
    EXPECT_EQ(convertWStringTo<int>(L"knots"), 0);
}

TEST(TextToNumber, FloatingPoint) {
    EXPECT_DOUBLE_EQ(convertStringTo<double>("1.5e3"), 1500.0);
    EXPECT_DOUBLE_EQ(convertStringTo<double>("-0.25xyz"), -0.25);
    EXPECT_DOUBLE_EQ(convertStringTo<double>("1,5"), 1.0); // a comma ends the number
    EXPECT_DOUBLE_EQ(convertStringTo<double>(".5"), 0.5);
    EXPECT_EQ(convertStringTo<double>("nan"), 0.0);
    EXPECT_EQ(convertStringTo<double>(""), 0.0);
    EXPECT_EQ(convertStringTo<double>("1e999"), DBL_MAX);
    EXPECT_EQ(convertStringTo<double>("-1e999"), -DBL_MAX);
    EXPECT_EQ(convertStringTo<float>("1e39"), FLT_MAX);
    EXPECT_FLOAT_EQ(convertStringTo<float>("2.5"), 2.5f);
    EXPECT_DOUBLE_EQ(convertWStringTo<double>(L"  -3.75"), -3.75);
    EXPECT_EQ(convertWStringTo<double>(L"abc"), 0.0);
}

// A global locale with a decimal comma and digit grouping must not leak into
// stored numbers: configuration files are written and read in the classic locale.
namespace {
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
struct WideCommaPunct : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

class ForeignGlobalLocale : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::locale::global(
            std::locale(std::locale(std::locale::classic(), new CommaPunct), new WideCommaPunct));
    }
    void TearDown() override { std::locale::global(previous); }
    std::locale previous;
};
} // namespace

TEST_F(ForeignGlobalLocale, NumbersStayClassic) {
    // Sanity: a default stream would now group and use a comma.
    std::ostringstream plain;
    plain << 1234567.5;
    ASSERT_EQ(plain.str(), "1,23457e+06");

    EXPECT_EQ(convertToString<int>(1234567), "1234567");
    EXPECT_EQ(convertToString<double>(1234.5), "1234.5");
    EXPECT_EQ(convertToWString<double>(0.25), L"0.25");
    EXPECT_EQ(roundToString<char>(1234.567, 2), "1234.57");
    EXPECT_EQ(roundToString<wchar_t>(-0.5, 1), L"-0.5");
    EXPECT_DOUBLE_EQ(convertStringTo<double>("1234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(convertStringTo<double>("1,5"), 1.0);
    EXPECT_EQ(convertStringTo<int>("1.234"), 1);
    EXPECT_DOUBLE_EQ(convertWStringTo<double>(L"2.75"), 2.75);
    EXPECT_EQ(LatLongToString(12.5), "12  30'");
    // The widening object was built at start-up and is not affected.
    EXPECT_EQ(convertStringToWString("abc"), L"abc");
}

// ---- small text helpers ----------------------------------------------------

TEST(TextHelpers, PrefixAndSuffix) {
    const std::string text = "ChartData/x.sci";
    EXPECT_TRUE(isStringPrefixEqual(text, "Chart"));
    EXPECT_TRUE(isStringPrefixEqual(text, ""));
    EXPECT_TRUE(isStringPrefixEqual(text, text));
    EXPECT_FALSE(isStringPrefixEqual(text, "chart"));
    EXPECT_FALSE(isStringPrefixEqual(std::string("Ch"), "Chart"));
    EXPECT_TRUE(isStringSuffixEqual(text, ".sci"));
    EXPECT_TRUE(isStringSuffixEqual(text, ""));
    EXPECT_FALSE(isStringSuffixEqual(text, ".SCI"));
    EXPECT_FALSE(isStringSuffixEqual(std::string("ci"), ".sci"));
    EXPECT_TRUE(isStringPrefixEqual<std::string>(std::string("a\0b", 3), std::string("a\0", 2)));
}

TEST(TextHelpers, StripSpacesAndUpperCase) {
    EXPECT_EQ(stripSpaces("  a b  "), "a b");
    EXPECT_EQ(stripSpaces("    "), "");
    EXPECT_EQ(stripSpaces(""), "");
    EXPECT_EQ(stripSpaces("\ta\n "), "\ta\n"); // only blanks are removed
    EXPECT_EQ(convertStringToUpper("abz ABZ 09 {}`"), "ABZ ABZ 09 {}`");
    EXPECT_EQ(convertStringToUpper("k\xC3\xB6ln"), "K\xC3\xB6LN");
}

TEST(TextHelpers, TypedNumberChecks) {
    const struct {
        const char* text;
        bool isDouble, isInteger, isPositive;
    } cases[] = {
        {"", true, true, true},        {"-", true, true, false},     {".", true, false, false},
        {"123", true, true, true},     {"-12", true, true, false},   {"1.5", true, false, false},
        {"-.5", true, false, false},   {"1.2.3", false, false, false}, {"1-2", false, false, false},
        {"+1", false, false, false},   {" 1", false, false, false},  {"1e5", false, false, false},
        {"--1", false, false, false},  {"12a", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isADouble(c.text), c.isDouble) << c.text;
        EXPECT_EQ(isAnInteger(c.text), c.isInteger) << c.text;
        EXPECT_EQ(isPositiveInteger(c.text), c.isPositive) << c.text;
    }
}

// ---- paths -----------------------------------------------------------------

TEST(PathHelpers, DirectoryFileAndExtension) {
    const struct {
        const char* path;
        const char* dir; // stripDir
        const char* file; // stripFile
        const char* noExt; // stripExt
        const char* ext; // getExt
    } cases[] = {
        {"a/b/c.ini", "c.ini", "a/b/", "a/b/c", "ini"},
        {"c.tar.gz", "c.tar.gz", "", "c.tar", "gz"},
        {"dir.d/file", "file", "dir.d/", "dir", "d/file"},
        {"media\\GUI\\x.gui", "x.gui", "media\\GUI\\", "media\\GUI\\x", "gui"},
        {"a/b/", "", "a/b/", "a/b/", ""},
        {"name.", "name.", "", "name", ""},
        {"plain", "plain", "", "plain", ""},
        {"", "", "", "", ""},
        {"/", "", "/", "/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stripDir(c.path), c.dir) << c.path;
        EXPECT_EQ(stripFile(c.path), c.file) << c.path;
        EXPECT_EQ(stripExt(c.path), c.noExt) << c.path;
        EXPECT_EQ(getExt(c.path), c.ext) << c.path;
    }
}

TEST(PathHelpers, DelimiterAndCleaning) {
    EXPECT_EQ(appendMissingPathDelimeter<char>(""), "/");
    EXPECT_EQ(appendMissingPathDelimeter<char>("data"), "data/");
    EXPECT_EQ(appendMissingPathDelimeter<char>("data/"), "data/");
    EXPECT_EQ(appendMissingPathDelimeter<char>("data\\"), "data\\/");
    EXPECT_EQ(appendMissingPathDelimeter<wchar_t>(L"data"), L"data/");

    EXPECT_EQ(cleanPath("a///b/../c//"), "a/b/../c/");
    EXPECT_EQ(cleanPath("//"), "/");
    EXPECT_EQ(cleanPath("./a\\\\b"), "./a\\\\b");
    EXPECT_EQ(cleanPath(""), "");
}

// ---- coordinates and lists -------------------------------------------------

TEST(TextHelpers, LatLongToString) {
    EXPECT_EQ(LatLongToString(12.5), "12  30'");
    EXPECT_EQ(LatLongToString(-12.5), "-12  -30'");
    EXPECT_EQ(LatLongToString(0.0), "0  0'");
    EXPECT_EQ(LatLongToString(-0.5), "0  -30'");
    EXPECT_EQ(LatLongToString(179.999), "179  59.94'");
    EXPECT_EQ(LatLongToString(48.1234567), "48  7.4074'");
    // Out-of-range input must not crash or invoke undefined conversions.
    EXPECT_FALSE(LatLongToString(std::nan("")).empty());
    EXPECT_FALSE(LatLongToString(1e300).empty());
}

TEST(TextHelpers, ParseSeparatedString) {
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {"abc", {"abc"}},
        {",,", {"", ""}},
        {" a , b", {" a ", " b"}},
    };
    for (const auto& c : cases) {
        const std::list<std::string> got = parseSeparatedString(c.text, ',');
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.pieces) << c.text;
    }
    std::list<std::string> list{"keep"};
    parseSeparatedString(list, "x;y", ';');
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"keep", "x", "y"}));
}

TEST(TextHelpers, ReplaceString) {
    const struct {
        std::string text, from, to, result;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},                  // left to right, no overlap
        {"Name\nAirport", "\n", " ", "Name Airport"},
        {"whole", "whole", "part", "part"},
        {"a-b-c", "-", "", "abc"},                 // an empty replacement deletes
        {"abc", "", "x", "abc"},                   // an empty search text changes nothing
        {"ab", "abc", "x", "ab"},                  // longer than the text
        {"abc", "d", "x", "abc"},                  // not in the text
        {"", "a", "b", ""},
        {"aXa", "a", "aa", "aaXaa"},               // replaced text is not searched again
        {"x;          y;          z", ";          ", "\n", "x\ny\nz"},
        {"\\n\\\\n", "\\n", "\n", "\n\\\n"},
        {"abab", "ab", "ab", "abab"},
        {"tail-", "-", "+", "tail+"},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceString(c.text, c.from, c.to), c.result) << c.text;
    EXPECT_EQ(replaceString<std::string>("a.b", ".", "::"), "a::b");
    EXPECT_EQ(replaceString(std::wstring(L"x\ny"), L"\n", L" "), L"x y");
}
