#include "SensorTestSupport.h"

#include <limits>

#include "sensors/GPS_Data.h"

namespace {

GPS_Data filledFix() {
    GPS_Data fix;
    fix.hour = 12;
    fix.minute = 5;
    fix.second = 9;
    fix.millisecond = 250;
    fix.timeStamp = 4000000000u;
    fix.latitude = 47.5086;
    fix.longitude = -122.5;
    fix.fixQuality = 1;
    fix.satellites = 9;
    fix.altitude = 512.25;
    fix.fixType = 3;
    fix.pdop = 1.5;
    fix.hdop = 0.9;
    fix.vdop = 1.2;
    fix.status = 1;
    fix.day = 23;
    fix.month = 3;
    fix.year = 94;
    fix.groundSpeed = 22.4;
    fix.groundTrack = 84.4;
    fix.magneticVariation = 3.1;
    fix.timeAvailable = fix.positionAvailable = fix.altitudeAvailable = fix.dopAvailable = 1;
    fix.dateAvailable = fix.speedAvailable = fix.groundTrackAvailable = fix.magneticVariationAvailable = 1;
    return fix;
}

} // namespace

TEST(GPS_Data, DefaultFormStartsWithUnsetTimeAndEndsWithClearedFlags) {
    GPS_Data fix;
    const Bytes form = packed(fix);
    ASSERT_EQ(form.size(), 128u);
    EXPECT_EQ(Bytes(form.begin(), form.begin() + 16), Bytes(16, 0xFF));
    EXPECT_EQ(Bytes(form.begin() + 16, form.begin() + 20), Bytes(4, 0));
    EXPECT_EQ(Bytes(form.begin() + 20, form.begin() + 36), FormBuilder().f64(-1.0).f64(-1.0).bytes);
    EXPECT_EQ(Bytes(form.begin() + 52, form.begin() + 56), FormBuilder().i32(1).bytes);
    EXPECT_EQ(Bytes(form.begin() + 112, form.begin() + 120), FormBuilder().f64(-9999.0).bytes);
    EXPECT_EQ(Bytes(form.begin() + 120, form.end()), Bytes(8, 0));
}

TEST(GPS_Data, FieldsSitAtTheirOffsets) {
    GPS_Data fix = filledFix();
    const Bytes expected = FormBuilder()
                               .i32(12).i32(5).i32(9).i32(250).u32(4000000000u)
                               .f64(47.5086).f64(-122.5).i32(1).i32(9).f64(512.25).i32(3)
                               .f64(1.5).f64(0.9).f64(1.2).i32(1).i32(23).i32(3).i32(94)
                               .f64(22.4).f64(84.4).f64(3.1).fill(8, 1)
                               .bytes;
    EXPECT_EQ(packed(fix), expected);
    GPS_Data copy(fix);
    EXPECT_EQ(packed(copy), expected);
}

TEST(GPS_Data, LatitudeAndLongitudeTexts) {
    const struct {
        double latitude, longitude;
        std::wstring latitudeText, longitudeText;
    } cases[] = {
        {47.5086, 11.5, L"47\u00b0 30.51' N", L"11\u00b0 30' E"},
        {-33.25, -122.5, L"33\u00b0 15' S", L"122\u00b0 30' W"},
        {0.0, 0.0, L"0\u00b0 0' N", L"0\u00b0 0' E"},
        {-1.0, -1.0, L"1\u00b0 0' S", L"1\u00b0 0' W"}, // the defaults
        {10.0 + 1e-05 / 60.0, 20.0 + 1.5e-05 / 60.0, L"10\u00b0 1e-05' N", L"20\u00b0 1.5e-' E"},
    };
    for (const auto& c : cases) {
        GPS_Data fix;
        fix.latitude = c.latitude;
        fix.longitude = c.longitude;
        EXPECT_EQ(fix.calcLatitudeString(), c.latitudeText) << c.latitude;
        EXPECT_EQ(fix.calcLongitudeString(), c.longitudeText) << c.longitude;
    }
}

TEST(GPS_Data, TextsOfValuesFromAHostileFormStayWellFormed) {
    GPS_Data fix;
    fix.latitude = 1e300;
    fix.longitude = std::numeric_limits<double>::quiet_NaN();
    const std::wstring latitude = fix.calcLatitudeString();
    EXPECT_EQ(latitude.substr(0, 4), L"1000");
    EXPECT_EQ(latitude.substr(latitude.size() - 3), L"' N");
    EXPECT_NE(fix.calcLongitudeString().find(L"nan"), std::wstring::npos);
    fix.latitude = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(fix.calcLatitudeString().substr(0, 3), L"inf");
}

TEST(GPS_Data, DescriptionOfADefaultFix) {
    EXPECT_EQ(GPS_Data().toString(),
              "Available Data: Time:0 Position:0 Altitude:0 DilutionOfPrecision:0 Date:0 Speed:0 GroundTrack:0 "
              "MagneticVariation:0\n"
              "Time (UTC): -1:-1:-1  Milliseconds: -1\n"
              "timeStamp: 0\n"
              "Date: -1.-1.-1\n"
              "Latitude: 1\u00b0 0' S (-1.000000\u00b0) Longitude: 1\u00b0 0' W (-1.000000\u00b0)\n"
              "Fix Quality: 0\n"
              "#Satellites: -1\n"
              "Altitude: -1.000000 meters\n"
              "Fix Type: 1\n"
              "PDOP: -1.000000 HDOP: -1.000000 VDOP: -1.000000\n"
              "Position/Velocity/Track Status: 0\n"
              "GroundSpeed: -1.000000 knots\n"
              "GroundTrack: -1.000000\u00b0\n"
              "Magnetic Variation: -9999.000000\u00b0");
}

TEST(GPS_Data, DescriptionOfAFilledFixAndItsPrint) {
    const GPS_Data fix = filledFix();
    const std::string expected =
        "Available Data: Time:1 Position:1 Altitude:1 DilutionOfPrecision:1 Date:1 Speed:1 GroundTrack:1 "
        "MagneticVariation:1\n"
        "Time (UTC): 12:5:9  Milliseconds: 250\n"
        "timeStamp: 4000000000\n"
        "Date: 23.3.94\n"
        "Latitude: 47\u00b0 30.51' N (47.508600\u00b0) Longitude: 122\u00b0 30' W (-122.500000\u00b0)\n"
        "Fix Quality: 1\n"
        "#Satellites: 9\n"
        "Altitude: 512.250000 meters\n"
        "Fix Type: 3\n"
        "PDOP: 1.500000 HDOP: 0.900000 VDOP: 1.200000\n"
        "Position/Velocity/Track Status: 1\n"
        "GroundSpeed: 22.400000 knots\n"
        "GroundTrack: 84.400000\u00b0\n"
        "Magnetic Variation: 3.100000\u00b0";
    EXPECT_EQ(fix.toString(), expected);
    EXPECT_EQ(printed(fix), expected + "\n");
}
