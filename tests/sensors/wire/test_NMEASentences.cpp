// What the NMEA parser takes from GGA, GSA and RMC sentences: talker versions
// and field counts, the fields of each type, time fractions, the position
// reader's limits, GSA runs and the time-out of no-fix sentences.
#include "NMEATestSupport.h"

#include <cmath>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_NMEASentences {

namespace {

const std::string gga = "GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const std::string rmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
const std::string gsa = "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1";

// The body with its address replaced and `extra` fields appended (negative:
// that many fields taken off the end).
std::string shaped(const std::string& body, const std::string& address, int extra) {
    std::string out = address + body.substr(body.find(','));
    for (; extra > 0; --extra) out += ",0";
    for (; extra < 0; ++extra) out.erase(out.rfind(','));
    return out;
}

TEST(NMEASentences, TalkerVersionsAndFieldCounts) {
    using V = NMEA_Parser::NMEA_VERSION;
    struct Case {
        int version;
        const std::string* body; // 15 GGA, 18 GSA, 12 RMC fields
        const char* address;
        int extra;
        bool taken;
    };
    const std::vector<Case> cases = {
        {V::TALKER_GP, &gga, "GPGGA", 0, true},
        {V::TALKER_GP, &gga, "GPGGA", 1, false},
        {V::TALKER_GP, &gga, "GPGGA", -1, false},
        {V::TALKER_GP, &gga, "GNGGA", 0, false},
        {V::TALKER_GP, &gsa, "GPGSA", 0, true},
        {V::TALKER_GP, &gsa, "GPGSA", 1, false},
        {V::TALKER_GP, &rmc, "GPRMC", 0, true},
        {V::TALKER_GP, &rmc, "GPRMC", 1, true},
        {V::TALKER_GP, &rmc, "GPRMC", 2, false},
        {V::TALKER_GN, &gga, "GNGGA", 0, true},
        {V::TALKER_GN, &gga, "GPGGA", 0, false},
        {V::TALKER_GN, &gsa, "GNGSA", 0, true},
        {V::TALKER_GN, &rmc, "GNRMC", 1, true},
        {V::TALKER_GN, &rmc, "GNRMC", 2, false},
        {V::TALKER_GN_EXTENDED, &gga, "GNGGA", 0, true},
        {V::TALKER_GN_EXTENDED, &gsa, "GNGSA", 0, false},
        {V::TALKER_GN_EXTENDED, &gsa, "GNGSA", 1, true},
        {V::TALKER_GN_EXTENDED, &rmc, "GNRMC", 2, true},
        {V::TALKER_GN_EXTENDED, &rmc, "GNRMC", 3, false},
        {V::TALKER_ANY, &gga, "GPGGA", 0, true},
        {V::TALKER_ANY, &gga, "GNGGA", 0, true},
        {V::TALKER_ANY, &gga, "GLGGA", 0, true},
        {V::TALKER_ANY, &gga, "GGA", 0, true},
        {V::TALKER_ANY, &gga, "gpgga", 0, false},
        {V::TALKER_ANY, &gga, "GPGGA", 5, true},
        {V::TALKER_ANY, &gga, "GPGGA", -1, false},
        {V::TALKER_ANY, &gsa, "BDGSA", 0, true},
        {V::TALKER_ANY, &gsa, "BDGSA", -1, false},
        {V::TALKER_ANY, &rmc, "GARMC", 8, true},
        {V::TALKER_ANY, &rmc, "GARMC", -1, false},
        // Out of range: below counts as TALKER_GP, above as TALKER_GN_EXTENDED.
        {-1, &gga, "GPGGA", 0, true},
        {-1, &gga, "GNGGA", 0, false},
        {7, &gsa, "GNGSA", 1, true},
        {7, &gsa, "GNGSA", 0, false},
    };
    for (const Case& c : cases) {
        const std::string body = shaped(*c.body, c.address, c.extra);
        SCOPED_TRACE(std::to_string(c.version) + " " + body);
        ClockedParser p(static_cast<V>(c.version));
        EXPECT_EQ(p.feed(sentence(body)), c.taken ? 1 : 0);
        EXPECT_EQ(p.hook.sentences().size(), c.taken ? 0u : 1u);
    }
}

TEST(NMEASentences, GGAFields) {
    ClockedParser p;
    ASSERT_EQ(p.feed(sentence(gga)), 1);
    GPS_Data fix = p.fix();
    EXPECT_EQ(fix.timeAvailable, 1);
    EXPECT_EQ(fix.hour, 12);
    EXPECT_EQ(fix.minute, 35);
    EXPECT_EQ(fix.second, 19);
    EXPECT_EQ(fix.millisecond, 0);
    EXPECT_EQ(fix.timeStamp, 45319000u);
    EXPECT_NEAR(fix.latitude, 48.1173, 1e-9);
    EXPECT_NEAR(fix.longitude, 11.0 + 31.0 / 60.0, 1e-9);
    EXPECT_EQ(fix.positionAvailable, 1);
    EXPECT_EQ(fix.fixQuality, 1);
    EXPECT_DOUBLE_EQ(fix.hdop, 0.9);
    EXPECT_DOUBLE_EQ(fix.altitude, 545.4);
    EXPECT_EQ(fix.altitudeAvailable, 1);
    EXPECT_EQ(fix.satellites, -1);
    EXPECT_EQ(fix.dopAvailable, 0);

    // South and west are negative; a height in feet clears the altitude flag
    // and keeps the altitude.
    p.feed(sentence("GPGGA,000001,3356.4650,S,15124.5567,W,2,03,9.7,120.0,F,21.0,M,,"));
    fix = p.fix();
    EXPECT_NEAR(fix.latitude, -(33 + 56.465 / 60), 1e-9);
    EXPECT_NEAR(fix.longitude, -(151 + 24.5567 / 60), 1e-9);
    EXPECT_EQ(fix.fixQuality, 2);
    EXPECT_DOUBLE_EQ(fix.altitude, 545.4);
    EXPECT_EQ(fix.altitudeAvailable, 0);

    // An empty HDOP reads 0.0; a zero altitude is stored and leaves the flag.
    p.feed(sentence("GPGGA,000002,3356.4650,S,15124.5567,W,1,03,,0.0,M,21.0,M,,"));
    fix = p.fix();
    EXPECT_DOUBLE_EQ(fix.hdop, 0.0);
    EXPECT_DOUBLE_EQ(fix.altitude, 0.0);
    EXPECT_EQ(fix.altitudeAvailable, 0);
    p.feed(sentence(gga));
    p.feed(sentence("GPGGA,000003,3356.4650,S,15124.5567,W,1,03,1.0,0.0,M,21.0,M,,"));
    EXPECT_EQ(p.fix().altitudeAvailable, 1);
    // No height at all clears the flag.
    p.feed(sentence("GPGGA,000004,3356.4650,S,15124.5567,W,1,03,1.0,,M,21.0,M,,"));
    EXPECT_EQ(p.fix().altitudeAvailable, 0);
}

TEST(NMEASentences, GGAWithoutFixOnlyAfterTheTimeOut) {
    const std::string noFix = "GPGGA,130000.00,4807.038,N,01131.000,E,0,00,99.9,600.0,M,46.9,M,,";
    ClockedParser p;
    p.feed(sentence(gga) + sentence(gsa));
    p.now = 2.0;
    EXPECT_EQ(p.feed(sentence(noFix)), 0);
    GPS_Data fix = p.fix();
    // Read before the test whether it is taken: the time; closed: the GSA run.
    EXPECT_EQ(fix.hour, 13);
    EXPECT_EQ(fix.satellites, 5);
    EXPECT_EQ(fix.fixQuality, 1);
    EXPECT_DOUBLE_EQ(fix.altitude, 545.4);
    ASSERT_EQ(p.hook.sentences().size(), 1u);
    EXPECT_EQ(p.hook.sentences()[0].fields[6], "0");

    p.now = 1.0 + 5.0;
    EXPECT_EQ(p.feed(sentence(noFix)), 1);
    fix = p.fix();
    EXPECT_EQ(fix.fixQuality, 0);
    EXPECT_DOUBLE_EQ(fix.hdop, 99.9);
    // Without a fix the position and the altitude are not read.
    EXPECT_NEAR(fix.latitude, 48.1173, 1e-9);
    EXPECT_DOUBLE_EQ(fix.altitude, 545.4);
    EXPECT_EQ(fix.altitudeAvailable, 1);
}

TEST(NMEASentences, NoAltitudeFlagOverAnAltitudeNeverRead) {
    // A receiver without a fix, after the time-out, with a zero height in its
    // sentences (some send "0.0,M" then): the record's "not received" altitude
    // must not become valid.
    ClockedParser p;
    p.now = 10.0;
    EXPECT_EQ(p.feed(sentence("GPGGA,000000.000,0000.0000,N,00000.0000,E,0,00,0.0,0.0,M,0.0,M,,0000")), 1);
    GPS_Data fix = p.fix();
    EXPECT_EQ(fix.altitudeAvailable, 0);
    EXPECT_EQ(fix.positionAvailable, 0);
    // Nor does a GSA's fix type raise the flags over positions and heights
    // never read (a receiver set to send RMC and GSA only has no height).
    p.feed(sentence(gsa) + sentence(rmc));
    fix = p.fix();
    EXPECT_EQ(fix.fixType, 3);
    EXPECT_EQ(fix.positionAvailable, 1);
    EXPECT_EQ(fix.altitudeAvailable, 0);
    EXPECT_DOUBLE_EQ(fix.altitude, -1.0);
}

TEST(NMEASentences, GSAFields) {
    ClockedParser p;
    p.feed(sentence(gga));
    // Cleared by a GGA without height and by a latitude too short to read; a
    // GSA's fix type sets them again.
    p.feed(sentence("GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,,M,46.9,M,,"));
    p.feed(sentence("GPRMC,123520,A,48,N,01131.000,E,022.4,084.4,230394,003.1,W"));
    ASSERT_EQ(p.fix().altitudeAvailable, 0);
    ASSERT_EQ(p.fix().positionAvailable, 0);

    ASSERT_EQ(p.feed(sentence(gsa)), 1);
    GPS_Data fix = p.fix();
    EXPECT_EQ(fix.fixType, 3);
    EXPECT_EQ(fix.positionAvailable, 1);
    EXPECT_EQ(fix.altitudeAvailable, 1);
    EXPECT_EQ(fix.dopAvailable, 1);
    EXPECT_DOUBLE_EQ(fix.pdop, 2.5);
    EXPECT_DOUBLE_EQ(fix.hdop, 1.3);
    EXPECT_DOUBLE_EQ(fix.vdop, 2.1);

    // One DOP missing: the flag is cleared, the values stay; fix type 2 sets
    // no altitude flag and clears none.
    p.feed(sentence("GPGSA,A,2,04,,,,,,,,,,,,3.5,,2.2"));
    fix = p.fix();
    EXPECT_EQ(fix.fixType, 2);
    EXPECT_EQ(fix.dopAvailable, 0);
    EXPECT_DOUBLE_EQ(fix.pdop, 2.5);
    EXPECT_EQ(fix.altitudeAvailable, 1);

    // Fix type 1 is taken only after the time-out.
    const std::string none = "GPGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9";
    EXPECT_EQ(p.feed(sentence(none)), 0);
    EXPECT_EQ(p.fix().fixType, 2);
    p.now = 100.0;
    EXPECT_EQ(p.feed(sentence(none)), 1);
    fix = p.fix();
    EXPECT_EQ(fix.fixType, 1);
    EXPECT_EQ(fix.positionAvailable, 1); // never cleared by a GSA
    EXPECT_DOUBLE_EQ(fix.pdop, 99.9);
}

TEST(NMEASentences, GSARunsArePublishedByTheNextSentence) {
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        int satellites;
    };
    const std::string five = "GNGSA,A,3,01,02,03,04,05,,,,,,,,1.0,1.0,1.0";
    const std::string three = "GNGSA,A,3,65,66,67,,,,,,,,,,1.0,1.0,1.0";
    const std::vector<Case> cases = {
        {"two systems then RMC", {five, three, rmc}, 8},
        {"not before another type", {five, three}, -1},
        {"a taken GGA does not publish", {five, three, gga}, -1},
        {"the RMC after the GGA does", {five, three, gga, rmc}, 8},
        {"an untaken GGA does", {five, "GPGGA,123519,,,,,0,00,,,,,,,"}, 5},
        {"a proprietary sentence does", {three, "PFBX,1"}, 3},
        {"each run counts anew", {five, rmc, three, rmc}, 3},
        {"an untaken GSA opens a run", {"GPGSA,A,1,07,08,,,,,,,,,,,,,", rmc}, 0},
        {"PRN fields that are no integer do not count", {"GPGSA,A,3,1,x,2.5,-3,,,,,,,,,1.0,1.0,1.0", rmc}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedParser p;
        for (const std::string& body : c.bodies) p.feed(sentence(body));
        EXPECT_EQ(p.fix().satellites, c.satellites);
    }
    // A bad checksum never reaches the GSA test, so it does not close the run.
    ClockedParser p;
    p.feed(sentence(five) + badSentence(rmc));
    EXPECT_EQ(p.fix().satellites, -1);
}

TEST(NMEASentences, RMCFields) {
    ClockedParser p;
    ASSERT_EQ(p.feed(sentence(rmc)), 1);
    GPS_Data fix = p.fix();
    EXPECT_EQ(fix.timeStamp, 45319000u);
    EXPECT_EQ(fix.status, 1);
    EXPECT_NEAR(fix.latitude, 48.1173, 1e-9);
    EXPECT_EQ(fix.positionAvailable, 1);
    EXPECT_EQ(fix.speedAvailable, 1);
    EXPECT_DOUBLE_EQ(fix.groundSpeed, 22.4);
    EXPECT_EQ(fix.groundTrackAvailable, 1);
    EXPECT_DOUBLE_EQ(fix.groundTrack, 84.4);
    EXPECT_EQ(fix.dateAvailable, 1);
    EXPECT_EQ(fix.day, 23);
    EXPECT_EQ(fix.month, 3);
    EXPECT_EQ(fix.year, 94);
    EXPECT_EQ(fix.magneticVariationAvailable, 0);
    EXPECT_DOUBLE_EQ(fix.magneticVariation, -9999.0);

    struct Case {
        const char* name;
        std::string body;
        int speed, track, date, year;
    };
    const std::vector<Case> cases = {
        {"no speed", "GPRMC,123519,A,4807.038,N,01131.000,E,,084.4,230394,,", 0, 1, 1, 94},
        {"no track", "GPRMC,123519,A,4807.038,N,01131.000,E,1.0,,230394,,", 1, 0, 1, 94},
        {"a short date", "GPRMC,123519,A,4807.038,N,01131.000,E,1.0,2.0,23039,,", 1, 1, 0, 94},
        {"a long date", "GPRMC,123519,A,4807.038,N,01131.000,E,1.0,2.0,2303941,,", 1, 1, 1, 941},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedParser q;
        q.feed(sentence(rmc));
        ASSERT_EQ(q.feed(sentence(c.body)), 1);
        fix = q.fix();
        EXPECT_EQ(fix.speedAvailable, c.speed);
        EXPECT_EQ(fix.groundTrackAvailable, c.track);
        EXPECT_EQ(fix.dateAvailable, c.date);
        EXPECT_EQ(fix.year, c.year);
    }
}

TEST(NMEASentences, RMCWithoutFixOnlyAfterTheTimeOut) {
    const std::string invalid = "GPRMC,130000,V,4900.000,N,01200.000,E,5.0,90.0,240394,,";
    ClockedParser p;
    p.feed(sentence(rmc));
    EXPECT_EQ(p.feed(sentence(invalid)), 0);
    EXPECT_EQ(p.hook.sentences().size(), 1u);
    EXPECT_EQ(p.fix().status, 1);

    p.now = 6.0;
    EXPECT_EQ(p.feed(sentence(invalid)), 1);
    const GPS_Data fix = p.fix();
    EXPECT_EQ(fix.status, 0);
    EXPECT_EQ(fix.hour, 13);
    EXPECT_EQ(fix.speedAvailable, 0);
    EXPECT_EQ(fix.groundTrackAvailable, 0);
    EXPECT_EQ(fix.day, 24);
    EXPECT_EQ(fix.dateAvailable, 1);
    // Without a fix the position is not read.
    EXPECT_NEAR(fix.latitude, 48.1173, 1e-9);
}

TEST(NMEASentences, TimeFractions) {
    struct Case {
        const char* field;
        int timeFlag, hour, millisecond;
        uint32_t stamp;
    };
    const std::vector<Case> cases = {
        {"123519", 1, 12, 0, 45319000},
        {"123519.5", 1, 12, 500, 45319500},
        {"123519.05", 1, 12, 50, 45319050},
        {"123519.123", 1, 12, 123, 45319123},
        {"123519.1239", 1, 12, 123, 45319123},
        {"123519.", 1, 12, 0, 45319000},
        {"235959.999", 1, 23, 999, 86399999},
        {"000000.00", 1, 0, 0, 0},
        {"12351", 0, 7, 1, 25201001}, // too short: only the flag changes
        {"", 0, 7, 1, 25201001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ClockedParser p;
        p.feed(sentence("GPRMC,070001.001,A,4807.038,N,01131.000,E,,,230394,,"));
        p.feed(sentence(std::string("GPRMC,") + c.field + ",A,4807.038,N,01131.000,E,,,230394,,"));
        const GPS_Data fix = p.fix();
        EXPECT_EQ(fix.timeAvailable, c.timeFlag);
        EXPECT_EQ(fix.hour, c.hour);
        EXPECT_EQ(fix.millisecond, c.millisecond);
        EXPECT_EQ(fix.timeStamp, c.stamp);
    }
}

TEST(NMEASentences, PositionReaderLimits) {
    struct Case {
        const char* name;
        const char *lat, *ns, *lon, *ew;
        int flag;             // after a good position before it
        double latitude, longitude;
    };
    const double goodLat = 48.1173, goodLon = 11.0 + 31.0 / 60.0;
    const std::vector<Case> cases = {
        {"degrees and minutes", "5133.82", "N", "00042.24", "W", 1, 51 + 33.82 / 60, -(42.24 / 60)},
        {"no point", "4807", "S", "01131", "E", 1, -(48 + 7.0 / 60), goodLon},
        {"two characters before the point", "07.500", "N", "00.6000", "E", 1, 0.125, 0.01},
        {"latitude of three characters", "480", "N", "01131.000", "E", 0, goodLat, goodLon},
        {"longitude of three characters", "4807.038", "N", "011", "E", 0, goodLat, goodLon},
        {"no hemisphere", "4807.038", "", "01131.000", "E", 0, goodLat, goodLon},
        {"lower-case hemisphere", "4807.038", "N", "01131.000", "w", 0, goodLat, goodLon},
        {"one character before the point", "4.12345", "N", "01131.000", "E", 1, goodLat, goodLon},
        {"longitude with one before the point", "4900.000", "N", "1.123456", "E", 1, 49.0, goodLon},
        {"zero latitude leaves the flag", "0000.000", "N", "01131.000", "E", 1, 0.0, goodLon},
        // Off the earth: the last position stays, not available.
        {"latitude 91", "9100.000", "N", "01131.000", "E", 0, goodLat, goodLon},
        {"latitude 4715 (a field one digit long)", "471500.000", "N", "01131.000", "E", 0, goodLat, goodLon},
        {"latitude 2,147,483,648", "214748364800.0", "S", "01131.000", "E", 0, goodLat, goodLon},
        {"longitude 181 W", "4807.038", "N", "18100.000", "W", 0, goodLat, goodLon},
        {"longitude 540", "4807.038", "N", "54000.000", "E", 0, goodLat, goodLon},
        {"the poles themselves", "9000.000", "S", "18000.000", "E", 1, -90.0, 180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedParser p;
        p.feed(sentence(rmc));
        p.feed(sentence(std::string("GPRMC,123519,A,") + c.lat + "," + c.ns + "," + c.lon + "," + c.ew +
                        ",022.4,084.4,230394,003.1,W"));
        const GPS_Data fix = p.fix();
        EXPECT_EQ(fix.positionAvailable, c.flag);
        EXPECT_NEAR(fix.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(fix.longitude, c.longitude, 1e-9);
    }
    // A zero position on a fresh parser does not make the flag.
    ClockedParser fresh;
    fresh.feed(sentence("GPRMC,123519,A,0000.000,N,00000.000,E,,,230394,,"));
    EXPECT_EQ(fresh.fix().positionAvailable, 0);
    EXPECT_DOUBLE_EQ(fresh.fix().latitude, 0.0);
}

// A position off the earth is not offered again by the next GSA, and the
// next good position is taken.
TEST(NMEASentences, APositionOffTheEarthIsNoFixUntilTheNextGoodOne) {
    ClockedParser p;
    p.feed(sentence(rmc));
    ASSERT_EQ(p.fix().positionAvailable, 1);
    p.feed(sentence("GPRMC,123520,A,9500.000,N,01131.000,E,022.4,084.4,230394,003.1,W"));
    EXPECT_EQ(p.fix().positionAvailable, 0);
    p.feed(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
    EXPECT_EQ(p.fix().positionAvailable, 0) << "the GSA offers no refused position";
    p.feed(sentence(rmc));
    EXPECT_EQ(p.fix().positionAvailable, 1);
}

// Altitude and speed beyond what an aircraft reaches, or below it, are not
// available; the last good value stays in the record.
TEST(NMEASentences, AltitudesAndSpeedsNoAircraftHasAreNotAvailable) {
    const struct {
        const char* name;
        const char* sentence;
        uint8_t GPS_Data::*flag;
        double GPS_Data::*value;
        double kept;
    } cases[] = {
        {"altitude 1e308 m", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1e308,M,46.9,M,,", &GPS_Data::altitudeAvailable,
         &GPS_Data::altitude, 545.4},
        {"altitude -5000 m", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,-5000,M,46.9,M,,",
         &GPS_Data::altitudeAvailable, &GPS_Data::altitude, 545.4},
        {"speed -5 kt", "GPRMC,123519,A,4807.038,N,01131.000,E,-5,084.4,230394,003.1,W", &GPS_Data::speedAvailable,
         &GPS_Data::groundSpeed, 22.4},
        {"speed 1e308 kt", "GPRMC,123519,A,4807.038,N,01131.000,E,1e308,084.4,230394,003.1,W",
         &GPS_Data::speedAvailable, &GPS_Data::groundSpeed, 22.4},
        {"track 720", "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,720,230394,003.1,W", &GPS_Data::groundTrackAvailable,
         &GPS_Data::groundTrack, 84.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedParser p;
        p.feed(sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
        p.feed(sentence(rmc));
        ASSERT_EQ(p.fix().*c.flag, 1);
        p.feed(sentence(c.sentence));
        EXPECT_EQ(p.fix().*c.flag, 0);
        EXPECT_NEAR(p.fix().*c.value, c.kept, 1e-9);
    }
}

TEST(NMEASentences, FieldReadersOutsideTheFieldsChangeNothing) {
    ClockedParser p;
    p.feed(sentence(rmc));
    // The readers work on the sentence being collected.
    p.feed("$GPXXX,123519,4807.038,N");
    const std::string before = p.fix().toString();
    p.parser.hlp_ParseTime(-1);
    p.parser.hlp_ParseTime(4);
    p.parser.hlp_ParseLatLong(2, 3);  // the field after the longitude is missing
    p.parser.hlp_ParseLatLong(-2, 2);
    p.parser.hlp_ParseLatLong(2, -1);
    EXPECT_EQ(p.fix().toString(), before);
    p.parser.hlp_ParseTime(1);
    EXPECT_EQ(p.fix().toString(), before); // the same time again
}

TEST(NMEASentences, TimeOutOnASteppedClock) {
    const std::string invalid = sentence("GPRMC,130000,V,,,,,,,240394,,");
    ClockedParser p(NMEA_Parser::TALKER_ANY, 2500);
    struct Step {
        double now;
        const std::string* text;
        int taken;
    };
    const std::string valid = sentence(rmc);
    // Taken when the time since the last taken sentence reaches 2.5 s.
    const std::vector<Step> steps = {
        {0.0, &invalid, 0}, {2.4999, &invalid, 0}, {2.5, &invalid, 1},  {3.0, &invalid, 0},
        {4.5, &valid, 1},   {6.9999, &invalid, 0}, {7.0, &invalid, 1},  {7.0, &invalid, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        p.now = s.now;
        EXPECT_EQ(p.feed(*s.text), s.taken);
    }
}

} // namespace

}  // namespace test_NMEASentences
