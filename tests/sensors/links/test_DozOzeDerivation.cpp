// The Dozoze device's sentence and what the connection thread derives from
// it: the two field orders, the units, the heading anchored to the last
// fix's ground track, the smoothed turn rate and the outside pressure.
#include "sensors/SensorTestSupport.h"
#include "sensors/links/DozOzeTestSupport.h"

#include <cmath>

#include "sensors/Acceleration_Data.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/links/DozOzeConnection.h"
#include "util/matrix.h"

using dztest::Device;

namespace {

constexpr double kDeg = 57.29577950560105;

std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields;
    size_t begin = 0;
    for (;;) {
        const size_t comma = text.find(',', begin);
        fields.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (comma == std::string::npos) return fields;
        begin = comma + 1;
    }
}

TEST(DozOzeParser, FieldOrdersCountsAndUnits) {
    struct Row {
        const char* fields;
        bool taken;
        // degrees, m, m/s, hPa, kt, g
        double pitch = 0, roll = 0, heading = 0, altitude = 0, climb = 0, qnh = 0, airspeed = 0, acceleration = 0;
    };
    const Row rows[] = {
        {"PFBX,2,-3,350,20,1000,1000,1013.25,95.5,1.2", true, 2, -3, 370, 304.8, 5.08, 1013.25, 95.5, 1.2},
        {"FBX,-3,2,350,20,1000,1000,1013.25,95.5,1.2", true, 2, -3, 370, 304.8, 5.08, 1013.25, 95.5, 1.2},
        {"PFBX,0,0,10.5,-0.5,-100,-600,998,0,-0.5,extra,fields", true, 0, 0, 10, -30.48, -3.048, 998, 0, -0.5},
        {"PFBX,2,-3,350,20,1000,1000,1013.25,95.5", false},
        {"GPFBX,2,-3,350,20,1000,1000,1013.25,95.5,1.2", false},
        {"PFBXX,2,-3,350,20,1000,1000,1013.25,95.5,1.2", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        DozOzeParser parser;
        EXPECT_EQ(parser.parse(fieldsOf(row.fields), false), row.taken);
        EXPECT_EQ(parser.newSentence, row.taken);
        if (!row.taken) {
            EXPECT_EQ(parser.qnh, 1013.25) << "nothing read";
            continue;
        }
        EXPECT_NEAR(parser.pitch * kDeg, row.pitch, 1e-9);
        EXPECT_NEAR(parser.roll * kDeg, row.roll, 1e-9);
        EXPECT_NEAR(parser.heading * kDeg, row.heading, 1e-9);
        EXPECT_NEAR(parser.altitude, row.altitude, 1e-9);
        EXPECT_NEAR(parser.verticalSpeed, row.climb, 1e-9);
        EXPECT_EQ(parser.qnh, row.qnh);
        EXPECT_EQ(parser.airspeed, row.airspeed);
        EXPECT_EQ(parser.accelerationX, row.acceleration);
    }
}

TEST(DozOzeParser, FieldsThatHoldNoNumberReadAsNone) {
    for (const char* field : {"", "x", "nan", "inf", "-inf", "1e999", "--1"})
        EXPECT_TRUE(std::isnan(dozOzeNumber(field))) << field;
    EXPECT_EQ(dozOzeNumber("+12.5"), 12.5);
    EXPECT_EQ(dozOzeNumber("-.5"), -0.5);
    EXPECT_EQ(dozOzeNumber("7abc"), 7.0) << "the number at the front";
}

// One connection's working table fed by hand, never connected.
class DozOzeDerivationTest : public ::testing::Test {
protected:
    // The connection's last received bytes are at the clock's start.
    DozOzeDerivationTest() : state(link.settings({})), connection(&state) { receive(""); }

    // The bytes as one received chunk at the clock's time; the clock then moves on.
    void receive(const std::string& bytes, double thenAdvance = 0.0) {
        connection.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), link.clock.secs());
        link.clock.advance(thenAdvance);
    }
    template <class Record>
    const Record& record(ISensorData::Type type) {
        return static_cast<const Record&>(*connection.working().records[type]);
    }
    bool marked(ISensorData::Type type) { return connection.working().updated[type]; }
    double heading() { return record<Heading_Data>(ISensorData::HEADING).value; }
    double turnRate() { return record<TurnRate_Data>(ISensorData::TURN_RATE).value; }
    double pressure() { return record<Pressure_Data>(ISensorData::PRESSURE_OUTSIDE).value; }

    dztest::TestLink link;
    DozOzeConnectState state;
    DozOzeConnection connection;
};

TEST_F(DozOzeDerivationTest, EveryDeviceRecordFromOneSentence) {
    Device d;
    d.heading = "80", d.offset = "0", d.altitude = "0", d.climb = "-1000", d.airspeed = "88", d.acceleration = "0.5";
    receive(d.pfbx());
    const std::vector<ISensorData::Type> written = {ISensorData::ACCELERATION, ISensorData::AIR_SPEED,
                                                    ISensorData::ATTITUDE,     ISensorData::HEADING,
                                                    ISensorData::TURN_RATE,    ISensorData::VERTICAL_SPEED,
                                                    ISensorData::PRESSURE_OUTSIDE};
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        EXPECT_EQ(marked(type), std::find(written.begin(), written.end(), type) != written.end()) << t;
    }
    const auto& a = record<Acceleration_Data>(ISensorData::ACCELERATION);
    EXPECT_DOUBLE_EQ(a.x, 4.905);
    EXPECT_EQ(a.y, -9.81);
    EXPECT_EQ(a.z, 0.0);
    EXPECT_EQ(a.timeStamp, link.clock.milliSecs());
    EXPECT_EQ(record<AirSpeed_Data>(ISensorData::AIR_SPEED).value, 88.0);
    EXPECT_NEAR(record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).value, -5.08, 1e-12);
    EXPECT_NEAR(pressure(), 1013.25, 1e-9);
    // Yaw of the corrected heading (80, no fix yet), then pitch 2, roll -3.
    const Matrix3x3 expected =
        createYawMatrix(80.0 / kDeg) * createPitchMatrix(2.0 / kDeg) * createRollMatrix(-3.0 / kDeg);
    const Matrix3x3& m = record<Attitude_Data>(ISensorData::ATTITUDE).matrix;
    EXPECT_EQ(m.toString(), expected.toString());
}

TEST_F(DozOzeDerivationTest, TheHeadingBeforeAnyFixAndAnchoredAtAFix) {
    receive(Device().pfbx(), 1.0); // 350 + 20
    EXPECT_NEAR(heading(), 10.0, 1e-9) << "370 folded";
    receive(dztest::pfbxHeading(80.0), 1.0);
    EXPECT_NEAR(heading(), 80.0, 1e-9);
    // A fix with track 90 while the device says 80: the device's 85 is 95.
    receive(dztest::fixSentences(90.0), 1.0);
    receive(dztest::pfbxHeading(85.0), 1.0);
    EXPECT_NEAR(heading(), 95.0, 1e-9);
    receive(dztest::pfbxHeading(350.0), 1.0);
    EXPECT_NEAR(heading(), 0.0, 1e-9) << "-90 from the fix's 80, around north";
}

TEST_F(DozOzeDerivationTest, AFixFillsTheFixPositionSpeedAndAltitudeRecords) {
    receive(dztest::fixSentences(45.0, 120.0));
    for (ISensorData::Type type :
         {ISensorData::GPS, ISensorData::POSITION, ISensorData::GROUND_SPEED, ISensorData::ALTITUDE})
        EXPECT_TRUE(marked(type)) << type;
    EXPECT_FALSE(marked(ISensorData::HEADING));
    const auto& fix = record<GPS_Data>(ISensorData::GPS);
    EXPECT_EQ(fix.groundTrack, 45.0);
    EXPECT_NEAR(record<Position_Data>(ISensorData::POSITION).latitude, 47.0 + 16.0 / 60.0, 1e-9);
    EXPECT_NEAR(record<Position_Data>(ISensorData::POSITION).longitude, 11.0 + 21.0 / 60.0, 1e-9);
    EXPECT_EQ(record<GroundSpeed_Data>(ISensorData::GROUND_SPEED).value, 120.0);
    EXPECT_EQ(record<Altitude_Data>(ISensorData::ALTITUDE).value, 914.4);
    EXPECT_EQ(record<Altitude_Data>(ISensorData::ALTITUDE).timeStamp, fix.timeStamp);
}

TEST_F(DozOzeDerivationTest, TheTurnRateAcrossNorth) {
    link.clock.advance(1.0);
    receive(dztest::pfbxHeading(359.0), 1.0);
    receive(dztest::pfbxHeading(1.0), 1.0);
    // +2 per second, never -358; the filter's first step takes it unchanged.
    EXPECT_NEAR(turnRate(), 2.0, 1e-9);
}

TEST_F(DozOzeDerivationTest, TheFilterWeightHalvesEveryHalfSecond) {
    // A first rate of 10 per second, then a steady 2 per second.
    link.clock.advance(1.0);
    receive(dztest::pfbxHeading(0.0), 1.0);
    receive(dztest::pfbxHeading(10.0), 0.5);
    EXPECT_NEAR(turnRate(), 10.0, 1e-9) << "the first step is taken unchanged";
    struct Step {
        double heading;
        double expected;
    };
    const Step steps[] = {{11.0, 2.0 * 0.5 + 10.0 * 0.5}, {12.0, 2.0 * 0.5 + 6.0 * 0.5}, {13.0, 2.0 * 0.5 + 4.0 * 0.5}};
    for (const Step& s : steps) {
        receive(dztest::pfbxHeading(s.heading), 0.5);
        EXPECT_NEAR(turnRate(), s.expected, 1e-9) << s.heading;
    }
}

TEST_F(DozOzeDerivationTest, StepsWithoutTimeBetweenThemAreSkipped) {
    link.clock.advance(1.0);
    receive(dztest::pfbxHeading(0.0), 1.0);
    receive(dztest::pfbxHeading(10.0), 1.0);
    const double before = turnRate();
    // Two sentences in one chunk: the second comes no time after the filter's step.
    receive(dztest::pfbxHeading(30.0) + dztest::pfbxHeading(90.0));
    const double afterChunk = turnRate();
    EXPECT_NE(afterChunk, before);
    // And one at the very time of the last received bytes: no division by zero.
    receive(dztest::pfbxHeading(180.0));
    EXPECT_EQ(turnRate(), afterChunk);
    EXPECT_TRUE(std::isfinite(turnRate()));
    EXPECT_NEAR(heading(), 180.0, 1e-9) << "the other records still follow";
}

TEST_F(DozOzeDerivationTest, TheFirstHeadingOnlyStartsTheRate) {
    // A second after the connection's start, the device says 90: no turn from the initial 0.
    link.clock.advance(1.0);
    receive(dztest::pfbxHeading(90.0), 1.0);
    EXPECT_EQ(turnRate(), 0.0);
    EXPECT_TRUE(marked(ISensorData::TURN_RATE));
    receive(dztest::pfbxHeading(93.0), 1.0);
    EXPECT_NEAR(turnRate(), 3.0, 1e-9);
}

TEST_F(DozOzeDerivationTest, AStepAtTheTimeOfTheLastBytesIsSkipped) {
    receive(dztest::pfbxHeading(45.0));
    receive(dztest::pfbxHeading(46.0));
    EXPECT_EQ(turnRate(), 0.0);
    EXPECT_TRUE(std::isfinite(turnRate()));
}

TEST_F(DozOzeDerivationTest, ThePressureFromAltitudeAndQnhAndTheMinus300Rule) {
    struct Row {
        const char* altitude;
        const char* qnh;
        double pressure;
    };
    const Row rows[] = {
        {"0", "1013.25", 1013.25},        {"5000", "1013.25", 843.096}, {"0", "1020", 1020.0},
        {"3000", "0", -300.0},            {"3000", "100", -300.0},       {"3000", "-5", -300.0},
        {"0", "100.5", 100.5},
    };
    for (const Row& row : rows) {
        Device d;
        d.altitude = row.altitude, d.qnh = row.qnh;
        receive(d.pfbx(), 1.0);
        EXPECT_NEAR(pressure(), row.pressure, 0.01) << row.altitude << " ft, QNH " << row.qnh;
    }
}

TEST_F(DozOzeDerivationTest, AQnhFieldWithoutANumberLeavesThePressure) {
    Device good;
    good.altitude = "5000";
    receive(good.pfbx(), 1.0);
    const double before = pressure();
    ASSERT_NEAR(before, 843.096, 0.01);
    for (const char* qnh : {"", "x", "nan"}) {
        Device d = good;
        d.qnh = qnh;
        receive(d.pfbx(), 1.0);
        EXPECT_EQ(pressure(), before) << "QNH '" << qnh << "'";
    }
}

TEST_F(DozOzeDerivationTest, ASteadyTurnReadsTrueWhateverChunkTheFixArrivesIn) {
    // 10 degrees per second, one device sentence every 0.1 s; a fix once a
    // second, either with the sentence or in a chunk of its own in between.
    struct Row {
        const char* how;
        double fixDelay; // seconds after the sentence; negative: in the same chunk
    };
    for (const Row row : {Row{"with the sentence", -1.0}, Row{"apart, 30 ms later", 0.03}, Row{"apart, 70 ms later", 0.07}}) {
        SCOPED_TRACE(row.how);
        dztest::TestLink clean;
        DozOzeConnectState s(clean.settings({}));
        DozOzeConnection c(&s);
        double heading = 40.0;
        for (int i = 0; i < 60; ++i) {
            std::string chunk = dztest::pfbxHeading(heading);
            const bool fixDue = i % 10 == 5;
            if (fixDue && row.fixDelay < 0) chunk += dztest::fixSentences(heading);
            c.feed(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(), clean.clock.secs());
            double left = 0.1;
            if (fixDue && row.fixDelay >= 0) {
                clean.clock.advance(row.fixDelay);
                const std::string fix = dztest::fixSentences(heading);
                c.feed(reinterpret_cast<const unsigned char*>(fix.data()), fix.size(), clean.clock.secs());
                left -= row.fixDelay;
            }
            clean.clock.advance(left);
            heading += 1.0;
        }
        EXPECT_NEAR(c.filteredTurnRate(), 10.0, 0.05);
    }
}

TEST_F(DozOzeDerivationTest, AGapInTheHeadingsRestartsTheRate) {
    link.clock.advance(1.0);
    receive(dztest::pfbxHeading(90.0), 0.1);
    receive(dztest::pfbxHeading(91.0), 0.1);
    ASSERT_NEAR(turnRate(), 10.0, 1e-9);
    // Six seconds of fixes only, then the device's heading has moved on by 200.
    for (int i = 0; i < 6; ++i) receive(dztest::fixSentences(90.0), 1.0);
    receive(dztest::pfbxHeading(291.0), 0.1);
    EXPECT_NEAR(turnRate(), 10.0, 1e-9) << "no rate across the gap";
    receive(dztest::pfbxHeading(290.5), 0.1);
    EXPECT_NEAR(turnRate(), -5.0, 1e-9) << "the restarted filter takes its first rate unchanged";
}

TEST_F(DozOzeDerivationTest, ValuesTheFormulasCannotTakeLeaveTheirRecords) {
    Device good;
    receive(good.pfbx(), 1.0);
    const double p = pressure(), h = heading(), climb = record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).value;
    Device bad = good;
    bad.altitude = "200000"; // above the pressure formula's ceiling
    bad.heading = "1e999";
    bad.climb = "";
    bad.airspeed = "77";
    receive(bad.pfbx(), 1.0);
    EXPECT_EQ(pressure(), p);
    EXPECT_EQ(heading(), h);
    EXPECT_EQ(record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).value, climb);
    EXPECT_EQ(record<AirSpeed_Data>(ISensorData::AIR_SPEED).value, 77.0) << "the usable fields still count";
    EXPECT_TRUE(std::isfinite(turnRate()));
}

} // namespace

// A sentence with a valid checksum and a number no aircraft can have (a
// climb of 1e308 ft/min held the VSI's filter for a minute) leaves the
// record as it was and marks the type refused, handed over so that the
// sensor reads it WRONG; the next good sentence clears the mark.
TEST_F(DozOzeDerivationTest, NumbersNoAircraftCanHaveAreRefusedUntilTheNextGoodOne) {
    const struct {
        const char* name;
        std::string Device::*field;
        const char* bad;
        ISensorData::Type type;
    } cases[] = {
        {"climb 1e308 ft/min", &Device::climb, "1e308", ISensorData::VERTICAL_SPEED},
        {"airspeed 1e308 kt", &Device::airspeed, "1e308", ISensorData::AIR_SPEED},
        {"acceleration -1e300 g", &Device::acceleration, "-1e300", ISensorData::ACCELERATION},
        {"pitch 1e308 degrees", &Device::pitch, "1e308", ISensorData::ATTITUDE},
        {"roll 400 degrees", &Device::roll, "400", ISensorData::ATTITUDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device good;
        receive(good.pfbx(), 0.1);
        ISensorData& record = *connection.working().records[c.type];
        const Bytes before = packed(record);
        EXPECT_FALSE(connection.working().refused[c.type]);

        Device bad = good;
        bad.*c.field = c.bad;
        receive(bad.pfbx(), 0.1);
        EXPECT_TRUE(connection.working().refused[c.type]);
        EXPECT_TRUE(marked(c.type)) << "handed over, so the sensor learns it";
        EXPECT_EQ(packed(record), before) << "the last good values stay";
        EXPECT_FALSE(connection.working().refused[ISensorData::HEADING]);
        connection.pass();
        EXPECT_TRUE(state.data->refused[c.type]) << "the mark travels with the record";

        receive(good.pfbx(), 0.1);
        EXPECT_FALSE(connection.working().refused[c.type]);
        connection.pass();
        EXPECT_FALSE(state.data->refused[c.type]);
    }
}

// The device's own GPS sentences with a value the parser refuses: the record keeps its last good value and
// reads as not available until the next good fix, instead of being handed on as live (the cockpit showed
// a ground speed of 100 kt, unflagged, while the device sent -5).
TEST_F(DozOzeDerivationTest, AFixValueNoAircraftCanHaveIsRefusedUntilTheNextGoodFix) {
    const struct {
        const char* name;
        std::string sentences;
        ISensorData::Type type;
    } cases[] = {
        {"speed -5 kt", dztest::line("GPRMC,123520.00,A,4716.0000,N,01121.0000,E,-5.0,90.0,191226,,"),
         ISensorData::GROUND_SPEED},
        {"latitude 91", dztest::line("GPRMC,123520.00,A,9100.0000,N,01121.0000,E,100.0,90.0,191226,,"),
         ISensorData::POSITION},
        {"altitude 1e308 m", dztest::line("GPGGA,123520.00,4716.0000,N,01121.0000,E,1,8,0.9,1e308,M,47.0,M,,"),
         ISensorData::ALTITUDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        receive(dztest::fixSentences(90.0), 0.1);
        ASSERT_FALSE(connection.working().refused[c.type]);
        const Bytes before = packed(*connection.working().records[c.type]);

        receive(c.sentences, 0.1);
        EXPECT_TRUE(connection.working().refused[c.type]);
        EXPECT_TRUE(marked(c.type)) << "handed over, so the sensor learns it";
        EXPECT_EQ(packed(*connection.working().records[c.type]), before) << "the last good value stays";
        connection.pass();
        EXPECT_TRUE(state.data->refused[c.type]) << "the mark travels with the record";

        receive(dztest::fixSentences(90.0), 0.1);
        EXPECT_FALSE(connection.working().refused[c.type]);
        connection.pass();
        EXPECT_FALSE(state.data->refused[c.type]);
    }
}
