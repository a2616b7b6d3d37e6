// The flight display overlay's readings as the pilot reads them, at their
// rounding and choice edges: the tape rectangle kept inside the panel, the
// speed source, the V-band marks, the altitude split, the vertical speed in
// each unit, the leg's length and time, the heading label, the
// angle-of-attack step, the turn-rate window and the clearance colour.
#include "map3d/FlightDisplayReadings.h"

#include "sensors/AirSpeed_Data.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "util/UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace flight_display;
using irr::core::rect;

TEST(FlightDisplayReadings, TapeRectanglesStayInsideThePanelAtTheirRatio) {
    // Panel rows 100 ... 400 with a margin of 10: the tape may use 110 ... 390.
    struct Case {
        const char* what;
        rect<int> tape, kept;
    } cases[] = {
        {"inside: unchanged", {50, 110, 80, 390}, {50, 110, 80, 390}},
        {"top 20 above: 6 off each side", {50, 90, 80, 300}, {56, 110, 74, 280}},
        {"bottom 20 below", {50, 200, 80, 410}, {56, 220, 74, 390}},
        {"both: top first, then the bottom still 10 below", {50, 80, 80, 430}, {62, 120, 68, 390}},
        {"a cut of 5 takes round(1.5) = 2 off each side", {50, 105, 80, 300}, {52, 110, 78, 295}},
    };
    for (const Case& c : cases) {
        rect<int> r = c.tape;
        correctTapeRect(r, 100, 300, 10, 0.3);
        EXPECT_EQ(r, c.kept) << c.what;
    }
    // The narrowing rounds half away from zero: a cut of 5 at 0.5 is 2.5, taken as 3.
    rect<int> r(0, 95, 40, 200);
    correctTapeRect(r, 100, 300, 0, 0.5);
    EXPECT_EQ(r, rect<int>(3, 100, 37, 195));
}

TEST(FlightDisplayReadings, TheSpeedTapeShowsAirspeedUnlessOnlyGroundSpeedIsMeasured) {
    const AirSpeed_Data measured(120.0, 5), slow(14.0, 5), atFifteen(15.0, 5), neverFilled(0.0, 0);
    const GroundSpeed_Data ground(95.0, 5);
    struct Case {
        const char* what;
        const AOneValueData *air, *gs;
        double knots;
        bool airspeed, readout;
    } cases[] = {
        {"airspeed, with the ground speed below", &measured, &ground, 120.0, true, true},
        {"airspeed alone", &measured, nullptr, 120.0, true, false},
        {"14 kt reads 0", &slow, nullptr, 0.0, true, false},
        {"15 kt reads 15", &atFifteen, nullptr, 15.0, true, false},
        {"a never filled airspeed gives way to the ground speed", &neverFilled, &ground, 95.0, false, false},
        {"a never filled airspeed alone still titles IAS", &neverFilled, nullptr, 0.0, true, false},
        {"ground speed alone", nullptr, &ground, 95.0, false, false},
        {"nothing: 0 titled GS", nullptr, nullptr, 0.0, false, false},
    };
    for (const Case& c : cases) {
        const ShownSpeed s = chooseSpeed(c.air, c.gs);
        EXPECT_DOUBLE_EQ(s.knots, c.knots) << c.what;
        EXPECT_EQ(s.airspeed, c.airspeed) << c.what;
        EXPECT_EQ(s.groundSpeedReadout, c.readout) << c.what;
        if (c.readout) {
            EXPECT_DOUBLE_EQ(s.groundSpeedKnots, 95.0) << c.what;
        }
    }
}

TEST(FlightDisplayReadings, VSpeedMarksSitOnTheTapeAndStopAtItsEnds) {
    // A tape of 200 pixels for 40 knots (5 px a knot) showing 100 knots.
    EXPECT_EQ(vSpeedOffset(100, 100, 1.0, 5.0, 200), 100) << "the shown speed in the middle";
    EXPECT_EQ(vSpeedOffset(100, 110, 1.0, 5.0, 200), 50) << "faster above";
    EXPECT_EQ(vSpeedOffset(100, 120, 1.0, 5.0, 200), 0) << "at the top edge";
    EXPECT_EQ(vSpeedOffset(100, 200, 1.0, 5.0, 200), 0) << "far above: held at the top";
    EXPECT_EQ(vSpeedOffset(100, 40, 1.0, 5.0, 200), 200) << "far below: held at the bottom";
    // km/h: 55 kt is int(101.86) = 101 km/h.
    EXPECT_EQ(vSpeedOffset(100, 55, 1.852, 5.0, 200), 95);
}

TEST(FlightDisplayReadings, AltitudeValuesSplitTheirLastTwoDigits) {
    struct Case {
        double altitude;
        const wchar_t *lead, *tail;
    } cases[] = {
        {12345, L"123", L"50"}, {12344, L"123", L"40"}, {995, L"10", L"00"}, {994, L"990", L""},
        {0, L"0", L""},         {-120, L"-120", L""},   {-12345, L"-12350", L""},
    };
    for (const Case& c : cases) {
        const AltitudeText t = altitudeText(c.altitude);
        EXPECT_EQ(t.lead, c.lead) << c.altitude;
        EXPECT_EQ(t.tail, c.tail) << c.altitude;
    }
}

TEST(FlightDisplayReadings, ReadOutsInThePilotsUnits) {
    units::UnitConverter u(true);
    u.defaultUnits[units::VERTICAL_SPEED] = units::FEET_PER_MINUTE;
    EXPECT_EQ(verticalSpeedText(1234.0, &u), L"1230") << "tens of feet per minute";
    EXPECT_EQ(verticalSpeedText(-1235.0, &u), L"-1240") << "half away from zero";
    EXPECT_EQ(verticalSpeedScaleLabel(true, &u), L"-1 ");
    EXPECT_EQ(verticalSpeedScaleLabel(false, &u), L"1 ");
    u.defaultUnits[units::VERTICAL_SPEED] = units::METRES_PER_SECOND;
    EXPECT_EQ(verticalSpeedText(1000.0, &u), L"5.1") << "5.08 m/s";
    EXPECT_EQ(verticalSpeedText(984.0, &u), L"5") << "4.999 m/s is within 0.01 of 5";
    EXPECT_EQ(verticalSpeedText(0.0, &u), L"0");
    EXPECT_EQ(verticalSpeedScaleLabel(true, &u), L"-5 ");

    // A scale of 400 pixels above row 500: 0 ft/min in its middle, ±2000 at its ends, 3000 past the top.
    EXPECT_EQ(verticalSpeedPointerY(500, 400, 0.0), 300);
    EXPECT_EQ(verticalSpeedPointerY(500, 400, 2000.0), 100);
    EXPECT_EQ(verticalSpeedPointerY(500, 400, -2000.0), 500);
    EXPECT_EQ(verticalSpeedPointerY(500, 400, 3000.0), 0) << "a quarter of the scale above the 2000 line";
    EXPECT_EQ(verticalSpeedPointerY(500, 400, -4000.0), 700) << "not held to the bar";

    EXPECT_EQ(trueAirspeedText(-1.0, 1.0), L"n/A");
    EXPECT_EQ(trueAirspeedText(14.9, 1.0), L"0");
    EXPECT_EQ(trueAirspeedText(130.0, 1.852), L"241");
}

TEST(FlightDisplayReadings, LegTimesRoundToTheMinuteAndUnknownPartsAreLeftOut) {
    struct Time {
        int seconds;
        const wchar_t* text;
    } times[] = {
        {3 * 3600 + 59 * 60 + 31, L"04:00h"}, {3 * 3600 + 59 * 60 + 30, L"03:59h"}, {0, L"00:00h"},
        {604799, L"168:00h"},                 {604800, L""},                        {-1, L""},
    };
    for (const Time& t : times) EXPECT_EQ(eteText(t.seconds), t.text) << t.seconds;

    units::UnitConverter u(true); // NM
    EXPECT_EQ(legText("LOWI", 9.94, 600, &u), L"LOWI 9.9NM 00:10h");
    EXPECT_EQ(legText("", 10.5, 600, &u), L"11NM 00:10h") << "rounded from 10 on";
    EXPECT_EQ(legText("LOWI", -1.0, 600, &u), L"LOWI ") << "no length: no time either";
    EXPECT_EQ(legText("", 5.0, -1, &u), L"5.0NM") << "no time";
    EXPECT_EQ(legText("", 5.0, 700000, &u), L"5.0NM") << "a week or more";
    u.defaultUnits[units::DISTANCE] = units::KILOMETRE;
    EXPECT_EQ(legText("", 5.0, -1, &u), L"9.3km");
}

TEST(FlightDisplayReadings, TheHeadingLabelSaysWhatTheValueIs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ExtendedHeading_Data both(271.6f, 268.2f, 5), magneticOnly(nan, 268.2f, 5), neither(nan, nan, 5);
    struct Case {
        const char* what;
        const ExtendedHeading_Data* record;
        int warning;
        std::optional<double> track;
        const wchar_t *label, *value;
    } cases[] = {
        {"true heading first", &both, 0, 100.0, L"True Heading:", L"272"},
        {"the magnetic heading", &magneticOnly, 1, 100.0, L"Mag. Heading:", L"268"},
        {"no heading value: the magnetic track", &neither, 0, 99.5, L"Mag. Track:", L"100"},
        {"a wrong source: the magnetic track", &both, 2, 99.4, L"Mag. Track:", L"99"},
        {"nothing known", nullptr, 0, std::nullopt, L"Mag. Heading:", L"n/A"},
    };
    for (const Case& c : cases) {
        const HeadingText t = headingText(c.record, c.warning, c.track);
        EXPECT_EQ(t.label, c.label) << c.what;
        EXPECT_EQ(t.value, c.value) << c.what;
    }
}

TEST(FlightDisplayReadings, TheAngleOfAttackStepAndItsHiddenCases) {
    struct Case {
        float angle, maxAngle;
        int warning;
        int image; // -1: hidden
    } cases[] = {
        {0.0f, 10.0f, 0, 0}, {1.42f, 10.0f, 0, 0}, {1.43f, 10.0f, 0, 1}, {5.0f, 10.0f, 1, 3},
        {9.9f, 10.0f, 0, 6}, {12.0f, 10.0f, 0, 6}, {-3.0f, 10.0f, 0, 0},
        {5.0f, 0.0f, 0, -1},  // no maximum: hidden, not divided by
        {5.0f, -2.0f, 0, -1}, {5.0f, 10.0f, 2, -1},
    };
    for (const Case& c : cases) {
        const AngleOfAttack_Data record(c.angle, c.maxAngle, AngleOfAttack_Data::DEGREES, 5);
        const std::optional<AoaIndex> index = aoaIndex(&record, c.warning);
        if (c.image < 0) {
            EXPECT_FALSE(index) << c.angle << " of " << c.maxAngle << ", warning " << c.warning;
            continue;
        }
        ASSERT_TRUE(index) << c.angle << " of " << c.maxAngle;
        EXPECT_EQ(index->image, c.image) << c.angle << " of " << c.maxAngle;
        EXPECT_DOUBLE_EQ(index->ratio, double(c.angle) / c.maxAngle);
    }
    EXPECT_FALSE(aoaIndex(nullptr, 0)) << "no record";
}

TEST(FlightDisplayReadings, TheTurnRateAveragesOverAFifthOfASecond) {
    double average = 0.0, start = 0.0, sum = 0.0;
    int count = 1; // as the panel starts
    stepTurnRate(average, start, sum, count, 3.0, 10.0);
    EXPECT_DOUBLE_EQ(average, 0.0) << "the first window held nothing";
    stepTurnRate(average, start, sum, count, 1.0, 10.1);
    stepTurnRate(average, start, sum, count, 2.0, 10.2);
    EXPECT_DOUBLE_EQ(average, 0.0) << "exactly 0.2 s keeps the window open";
    stepTurnRate(average, start, sum, count, 9.0, 10.25);
    EXPECT_DOUBLE_EQ(average, 2.0) << "(3 + 1 + 2) / 3";
    stepTurnRate(average, start, sum, count, -4.0, 10.5);
    EXPECT_DOUBLE_EQ(average, 9.0);

    EXPECT_FALSE(showsTurnArrow(0.35));
    EXPECT_FALSE(showsTurnArrow(-0.35));
    EXPECT_TRUE(showsTurnArrow(0.36));
    EXPECT_TRUE(showsTurnArrow(-0.36));
    EXPECT_EQ(turnRateLabel(0.009), L"0.0 \u00b0/s");
    EXPECT_EQ(turnRateLabel(-0.009), L"0.0 \u00b0/s") << "no minus zero";
    EXPECT_EQ(turnRateLabel(-3.0), L"-3.0 \u00b0/s");
    // A quarter of the inner width (half of the span) at 3 degrees per second.
    EXPECT_EQ(deflection(3.0, 200.0, kTurnRateRate), 100);
    EXPECT_EQ(deflection(-3.0, 200.0, kTurnRateRate), -100);
    EXPECT_EQ(deflection(0.0, 200.0, kTurnRateRate), 0);
}

TEST(FlightDisplayReadings, TheClearanceColourRunsFromRedOverYellowToGreen) {
    struct Case {
        double feet;
        irr::u32 red, green;
    } cases[] = {
        {-50, 255, 0}, {0, 255, 0}, {120, 255, 153}, {200, 255, 255}, {320, 102, 255}, {400, 0, 255}, {1000, 0, 255},
    };
    for (const Case& c : cases) {
        const irr::video::SColor color = clearanceColor(c.feet);
        EXPECT_EQ(color.getRed(), c.red) << c.feet << " ft";
        EXPECT_EQ(color.getGreen(), c.green) << c.feet << " ft";
        EXPECT_EQ(color.getBlue(), 0u);
        EXPECT_EQ(color.getAlpha(), 255u);
    }
}
