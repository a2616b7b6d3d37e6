// The number fields of the autopilot sentences: padding after rounding at the
// 10 and 100 boundaries, signs, minutes that round to 60, hemisphere letters
// at 0, UTC hundredths, courses with and without decimals near 360, and the
// checksum ending.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sensors/links/NMEAFieldWriters.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_NMEAFieldWriters {

namespace {

struct Case {
    const char* what;
    std::function<void(std::string&)> write;
    std::string expected;
};

const double kNan = std::nan("");

const std::vector<Case> kCases = {
    // fill3Digits1Prec
    {"zero", [](std::string& o) { fill3Digits1Prec(o, 0.0); }, "000.0,"},
    {"below 10", [](std::string& o) { fill3Digits1Prec(o, 5.26); }, "005.3,"},
    {"just under 10, stays", [](std::string& o) { fill3Digits1Prec(o, 9.94); }, "009.9,"},
    {"rounds up to 10: padded after", [](std::string& o) { fill3Digits1Prec(o, 9.96); }, "010.0,"},
    {"below 100", [](std::string& o) { fill3Digits1Prec(o, 45.6); }, "045.6,"},
    {"rounds up to 100: padded after", [](std::string& o) { fill3Digits1Prec(o, 99.96); }, "100.0,"},
    {"three digits", [](std::string& o) { fill3Digits1Prec(o, 123.4); }, "123.4,"},
    {"four digits as they are", [](std::string& o) { fill3Digits1Prec(o, 1234.5); }, "1234.5,"},
    {"negative", [](std::string& o) { fill3Digits1Prec(o, -3.5); }, "-003.5,"},
    {"negative rounding to 100", [](std::string& o) { fill3Digits1Prec(o, -99.97); }, "-100.0,"},
    {"not a number: empty", [](std::string& o) { fill3Digits1Prec(o, kNan); }, ","},
    {"infinite: empty", [](std::string& o) { fill3Digits1Prec(o, -INFINITY); }, ","},
    // fillCourse, whole degrees
    {"course 7.4", [](std::string& o) { fillCourse(o, 7.4, false); }, "007,"},
    {"course 9.5 rounds to 10", [](std::string& o) { fillCourse(o, 9.5, false); }, "010,"},
    {"course 45.2", [](std::string& o) { fillCourse(o, 45.2, false); }, "045,"},
    {"course 99.5 rounds to 100", [](std::string& o) { fillCourse(o, 99.5, false); }, "100,"},
    {"course 359.4", [](std::string& o) { fillCourse(o, 359.4, false); }, "359,"},
    {"course 359.7 is 360", [](std::string& o) { fillCourse(o, 359.7, false); }, "360,"},
    {"course 360 folds to 0", [](std::string& o) { fillCourse(o, 360.0, false); }, "000,"},
    {"course -10 folds", [](std::string& o) { fillCourse(o, -10.0, false); }, "350,"},
    {"course 370 folds", [](std::string& o) { fillCourse(o, 370.0, false); }, "010,"},
    {"course not a number", [](std::string& o) { fillCourse(o, kNan, false); }, ","},
    // fillCourse with decimals
    {"course 7.4 with decimals", [](std::string& o) { fillCourse(o, 7.4, true); }, "007.4,"},
    {"course 359.94 with decimals", [](std::string& o) { fillCourse(o, 359.94, true); }, "359.9,"},
    {"course 359.97 with decimals is 360.0", [](std::string& o) { fillCourse(o, 359.97, true); }, "360.0,"},
    {"course -0.5 with decimals", [](std::string& o) { fillCourse(o, -0.5, true); }, "359.5,"},
    {"course 9.96 with decimals", [](std::string& o) { fillCourse(o, 9.96, true); }, "010.0,"},
    // fillPos
    {"the format's example", [](std::string& o) { fillPos(o, 48.1173, 11.5166667); }, "4807.0380,N,01131.0000,E,"},
    {"south and east", [](std::string& o) { fillPos(o, -0.5, 8.25); }, "0030.0000,S,00815.0000,E,"},
    {"zero is north and east", [](std::string& o) { fillPos(o, 0.0, 0.0); }, "0000.0000,N,00000.0000,E,"},
    {"just west of Greenwich", [](std::string& o) { fillPos(o, 51.4779, -0.0001); }, "5128.6740,N,00000.0060,W,"},
    {"minutes rounding to 60 carry",
     [](std::string& o) { fillPos(o, 47.9999999999, -179.99999999); }, "4800.0000,N,18000.0000,W,"},
    {"minutes just under 60 stay", [](std::string& o) { fillPos(o, -33.99999, 151.0); }, "3359.9994,S,15100.0000,E,"},
    {"not a number: empty fields", [](std::string& o) { fillPos(o, kNan, 11.0); }, ",,01100.0000,E,"},
    // fillUTC
    {"time", [](std::string& o) { fillUTC(o, 12, 35, 19, 450); }, "123519.45,"},
    {"midnight", [](std::string& o) { fillUTC(o, 0, 0, 0, 0); }, "000000.00,"},
    {"hundredths cut, not rounded", [](std::string& o) { fillUTC(o, 23, 59, 59, 999); }, "235959.99,"},
    {"single-digit hundredths", [](std::string& o) { fillUTC(o, 1, 2, 3, 45); }, "010203.04,"},
    {"milliseconds past a second", [](std::string& o) { fillUTC(o, 1, 2, 3, 1005); }, "010203.00,"},
    {"leap second", [](std::string& o) { fillUTC(o, 23, 59, 60, 0); }, "235960.00,"},
    {"no time in the fix: empty", [](std::string& o) { fillUTC(o, -1, -1, -1, -1); }, ","},
    {"hour 24: empty", [](std::string& o) { fillUTC(o, 24, 0, 0, 0); }, ","},
    // fillRounded and fillFixed
    {"half rounds away: 0.5", [](std::string& o) { fillRounded(o, 0.5); }, "1"},
    {"half rounds away: -0.5", [](std::string& o) { fillRounded(o, -0.5); }, "-1"},
    {"2.5", [](std::string& o) { fillRounded(o, 2.5); }, "3"},
    {"-0.4 is 0, not -0", [](std::string& o) { fillRounded(o, -0.4); }, "0"},
    {"-0.656", [](std::string& o) { fillRounded(o, -0.656); }, "-1"},
    {"rounded, not a number", [](std::string& o) { fillRounded(o, kNan); }, ""},
    {"fixed two decimals", [](std::string& o) { fillFixed(o, 0.5, 2); }, "0.50"},
    {"fixed one decimal, negative", [](std::string& o) { fillFixed(o, -12.04, 1); }, "-12.0"},
    {"fixed infinite", [](std::string& o) { fillFixed(o, INFINITY, 1); }, ""},
    // the end
    {"checksum and end", [](std::string& o) { o = "$GPXTE,V,A,0,L,N*", fillSentenceEnd(o, "\r\n"); },
     "$GPXTE,V,A,0,L,N*57\r\n"},
    {"checksum of a byte above 0x7F",
     [](std::string& o) { o = "$A\xC3*", fillSentenceEnd(o, ""); }, "$A\xC3*82"},
};

TEST(NMEAFieldWriters, EachFieldAsWritten) {
    for (const Case& c : kCases) {
        std::string out = "";
        c.write(out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(NMEAFieldWriters, WritersAppend) {
    std::string out = "$GPRMC,";
    fillUTC(out, 12, 35, 19, 450);
    out += "A,";
    fillPos(out, 48.1173, 11.5166667);
    fill3Digits1Prec(out, 22.4);
    EXPECT_EQ(out, "$GPRMC,123519.45,A,4807.0380,N,01131.0000,E,022.4,");
}

TEST(NMEAFieldWriters, AppendNMEAChecksum) {
    EXPECT_EQ(appendNMEAChecksum("$GPXTE,V,A,0,L,N*"), "$GPXTE,V,A,0,L,N*57");
    EXPECT_EQ(appendNMEAChecksum("$GPRMC,123519.45,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,,*"),
              "$GPRMC,123519.45,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,,*3E");
    EXPECT_EQ(appendNMEAChecksum("$*"), "$*00");
}

} // namespace

}  // namespace test_NMEAFieldWriters
