#include "gui/widgets/InvalidDoubleDetector.h"
#include "gui/widgets/InvalidIntDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the detector keeps of a text offered byte by byte after a reset.
std::string keep(IInvalidCharDetector& detector, const std::string& text) {
    detector.reset();
    std::string kept;
    for (char c : text) {
        if (detector.nextChar(c)) kept.push_back(c);
    }
    return kept;
}

struct FilterCase {
    const char* typed;
    const char* kept;
};

}  // namespace

TEST(InvalidIntDetector, KeepsDigitsAndOnlyALeadingMinus) {
    const FilterCase cases[] = {
        {"", ""},         {"123", "123"},  {"-12a3", "-123"}, {"1-2", "12"},  {"--5", "-5"},  {"a-1", "1"},
        {"-", "-"},       {"12-", "12"},   {".5", "5"},       {"1.5", "15"},  {"+1", "1"},    {" 7 ", "7"},
        {"x", ""},        {"0-0-0", "000"}, {"\xc3\xa4" "9", "9"},
    };
    InvalidIntDetector detector;
    for (const FilterCase& c : cases) EXPECT_EQ(keep(detector, c.typed), c.kept) << '"' << c.typed << '"';
}

TEST(InvalidDoubleDetector, KeepsALeadingSignDigitsAndOnePoint) {
    const FilterCase cases[] = {
        {"1.2.3", "1.23"}, {"-.5", "-.5"},   {"1-2", "12"},     {"a-1", "-1"},   {".5.5", ".55"},  {"-", "-"},
        {"--1", "-1"},     {"-1.5", "-1.5"}, {"1.", "1."},      {"1.-5", "1.5"}, {".", "."},       {"..", "."},
        {"-1-", "-1"},     {"1e5", "15"},    {"a", ""},         {"12,5", "125"}, {"0.0.0", "0.00"}, {"-.-", "-."},
    };
    InvalidDoubleDetector detector;
    for (const FilterCase& c : cases) EXPECT_EQ(keep(detector, c.typed), c.kept) << '"' << c.typed << '"';
}

TEST(InvalidCharDetectors, ResetStartsANewText) {
    InvalidIntDetector integer;
    EXPECT_TRUE(integer.nextChar('1'));
    EXPECT_FALSE(integer.nextChar('-'));
    integer.reset();
    EXPECT_TRUE(integer.nextChar('-'));

    InvalidDoubleDetector decimal;
    EXPECT_TRUE(decimal.nextChar('.'));
    EXPECT_FALSE(decimal.nextChar('.'));
    decimal.reset();
    EXPECT_TRUE(decimal.nextChar('.'));
}
