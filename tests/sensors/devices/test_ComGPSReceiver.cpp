// The serial NMEA GPS receiver on a pseudo-terminal: the records of a fix,
// the derivatives, the warning table, the time-out, and its factory.
#include "SerialLineTestSupport.h"

#include <cstdio>

#include "sensors/devices/ComGPSReceiver.h"
#include "sensors/devices/ComGPSReceiverFactory.h"
#include "util/IniFile.h"

namespace {

std::string nmea(const std::string& body) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", calculateNMEAChecksum(body) & 0xFF);
    return "$" + body + "*" + digits + "\r\n";
}

// hhmmss.ss of a second of the day.
std::string timeOfDay(double seconds) {
    char text[16];
    const int whole = static_cast<int>(seconds);
    std::snprintf(text, sizeof text, "%02d%02d%05.2f", whole / 3600, whole / 60 % 60, seconds - whole / 60 * 60);
    return text;
}

// A fix as GGA, GSA and RMC sentences; the GSA's satellites are published by
// the RMC after it.
struct Fix {
    double seconds = 43200.0; // of the UTC day
    double altitude = 500.0;
    double knots = 80.0;
    std::string track = "90.0";
    int quality = 1, satellites = 6, fixType = 3;
    char status = 'A';

    std::string sentences() const {
        std::string gsa = "GPGSA,A," + std::to_string(fixType);
        for (int i = 0; i < 12; ++i) gsa += i < satellites ? "," + std::to_string(i + 1) : ",";
        gsa += ",1.9,1.0,1.6";
        char gga[128], rmc[128];
        std::snprintf(gga, sizeof gga, "GPGGA,%s,4716.0000,N,01121.0000,E,%d,%02d,1.0,%.1f,M,47.0,M,,",
                      timeOfDay(seconds).c_str(), quality, satellites, altitude);
        std::snprintf(rmc, sizeof rmc, "GPRMC,%s,%c,4716.0000,N,01121.0000,E,%.1f,%s,010624,,,A",
                      timeOfDay(seconds).c_str(), status, knots, track.c_str());
        return nmea(gga) + nmea(gsa) + nmea(rmc);
    }
};

class ComGPSReceiverTest : public SerialLineTest {
protected:
    std::unique_ptr<ComGPSReceiver> receiver = std::make_unique<ComGPSReceiver>(pty.slavePath, 4096, 1100, 4800, 1.0,
                                                                                10.0, clock());

    bool read(const std::string& bytes, uint32_t ms = 10) {
        now += ms;
        send(bytes);
        return receiver->Update();
    }
    template <class Record>
    const Record& record(ISensorData::Type type) {
        return *static_cast<Record*>(receiver->getData(type));
    }
    double turnRate() { return record<TurnRate_Data>(ISensorData::TURN_RATE).value; }
    double verticalSpeed() { return record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).value; }
    struct Step {
        const char* what;
        double seconds, altitude;
        const char* track;
        double turnRate, verticalSpeed;
        uint32_t turnStamp, climbStamp;
    };
    // Each step a fix read on its own; the derivatives after it.
    void expectDerivatives(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + " at " + std::to_string(step.seconds));
            Fix fix;
            fix.seconds = step.seconds;
            fix.altitude = step.altitude;
            fix.track = step.track;
            ASSERT_TRUE(read(fix.sentences()));
            EXPECT_NEAR(turnRate(), step.turnRate, 1e-9);
            EXPECT_NEAR(verticalSpeed(), step.verticalSpeed, 1e-9);
            EXPECT_EQ(record<TurnRate_Data>(ISensorData::TURN_RATE).timeStamp, step.turnStamp);
            EXPECT_EQ(record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).timeStamp, step.climbStamp);
        }
    }
    std::vector<ISensor::WarningLevel> levels() {
        std::vector<ISensor::WarningLevel> out;
        for (ISensorData::Type type : ComGPSReceiver::supportedTypes()) out.push_back(receiver->getWarning(type));
        return out;
    }
};

} // namespace

TEST_F(ComGPSReceiverTest, AFixFillsTheRecordsWithItsTimeStamp) {
    Fix fix;
    ASSERT_TRUE(read(fix.sentences()));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) EXPECT_TRUE(receiver->lastTimeUpdated(ISensorData::Type(t)));
    const GPS_Data& gps = record<GPS_Data>(ISensorData::GPS);
    EXPECT_EQ(gps.timeStamp, 43200000u);
    EXPECT_EQ(gps.satellites, 6);
    EXPECT_DOUBLE_EQ(record<Altitude_Data>(ISensorData::ALTITUDE).value, 500.0);
    EXPECT_DOUBLE_EQ(record<Heading_Data>(ISensorData::HEADING).value, 90.0);
    EXPECT_DOUBLE_EQ(record<GroundSpeed_Data>(ISensorData::GROUND_SPEED).value, 80.0);
    const Position_Data& position = record<Position_Data>(ISensorData::POSITION);
    EXPECT_DOUBLE_EQ(position.longitude, 11.35);
    EXPECT_DOUBLE_EQ(position.latitude, 47.26666666666667);
    for (uint32_t stamp : {record<Altitude_Data>(ISensorData::ALTITUDE).timeStamp, position.timeStamp,
                           record<Heading_Data>(ISensorData::HEADING).timeStamp,
                           record<GroundSpeed_Data>(ISensorData::GROUND_SPEED).timeStamp})
        EXPECT_EQ(stamp, 43200000u);
    // A read without a whole sentence renews nothing, and the records stay.
    EXPECT_FALSE(read("$GPGGA,1200"));
    EXPECT_FALSE(receiver->lastTimeUpdated(ISensorData::GPS));
    EXPECT_DOUBLE_EQ(record<Altitude_Data>(ISensorData::ALTITUDE).value, 500.0);
}

TEST_F(ComGPSReceiverTest, TwoSentencesInOneReadAreBothTaken) {
    Fix first;
    ASSERT_TRUE(read(first.sentences()));
    // Two GGA a second apart in one read: the climb between them is formed in this Update.
    Fix a = first, b = first;
    a.seconds += 1.0;
    a.altitude = 510.0;
    b.seconds += 2.0;
    b.altitude = 514.0;
    const std::string gga = "GPGGA,%s,4716.0000,N,01121.0000,E,1,06,1.0,%.1f,M,47.0,M,,";
    char one[128], two[128];
    std::snprintf(one, sizeof one, gga.c_str(), timeOfDay(a.seconds).c_str(), a.altitude);
    std::snprintf(two, sizeof two, gga.c_str(), timeOfDay(b.seconds).c_str(), b.altitude);
    ASSERT_TRUE(read(nmea(one) + nmea(two)));
    EXPECT_DOUBLE_EQ(record<Altitude_Data>(ISensorData::ALTITUDE).value, 514.0);
    EXPECT_DOUBLE_EQ(verticalSpeed(), 4.0);
    EXPECT_EQ(record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).timeStamp, 43201500u);
}

TEST_F(ComGPSReceiverTest, DerivativesFollowTrackAndAltitude) {
    expectDerivatives({
        {"the first fix only starts the series", 43200.0, 500.0, "350.0", 0.0, 0.0, 0, 0},
        {"", 43201.0, 503.0, "353.0", 3.0, 3.0, 43200500, 43200500},
        {"", 43202.0, 505.0, "358.5", 5.5, 2.0, 43201500, 43201500},
        {"through north: +3.5, not -356.5", 43203.0, 505.0, "2.0", 3.5, 0.0, 43202500, 43202500},
        {"half a second", 43203.5, 504.0, "1.0", -2.0, -2.0, 43203250, 43203250},
    });
}

TEST_F(ComGPSReceiverTest, DerivativesStartAfreshAfterAJumpBackOrAGap) {
    expectDerivatives({
        {"", 86398.0, 1000.0, "90.0", 0.0, 0.0, 0, 0},
        {"", 86399.0, 1002.0, "92.0", 2.0, 2.0, 86398500, 86398500},
        // No rate across the jump (a step of -86399 s), and none against the
        // placeholder 0 at 0 s either (1004 m in one second).
        {"midnight", 0.0, 1004.0, "94.0", 0.0, 0.0, 0, 0},
        {"", 1.0, 1007.0, "97.0", 3.0, 3.0, 500, 500},
        // No turn between a track of the past and the new one.
        // Its GGA comes before the RMC that says there is no track.
        {"standing: no track", 2.0, 1007.0, "", 0.0, 0.0, 1500, 1500},
        {"moving again", 3.0, 1007.0, "221.0", 0.0, 0.0, 0, 2500},
        {"", 4.0, 1007.0, "222.0", 1.0, 0.0, 3500, 3500},
    });
}

TEST_F(ComGPSReceiverTest, WarningsByTheQualityOfTheFix) {
    using L = ISensor::WarningLevel;
    const L W = ISensor::WRONG, M = ISensor::MAYBE_WRONG, G = ISensor::GOOD;
    // Levels in the order of supportedTypes: GPS, heading, altitude, position,
    // ground speed, turn rate, vertical speed.
    const struct {
        const char* what;
        double knots;
        int satellites, fixType;
        const char* track;
        std::vector<L> levels;
    } cases[] = {
        {"moving with six satellites, 3D", 80.0, 6, 3, "90.0", {G, G, G, G, G, G, G}},
        {"slow", 9.9, 6, 3, "90.0", {M, M, M, G, G, M, M}},
        {"four satellites", 80.0, 4, 3, "90.0", {M, M, M, G, G, M, M}},
        {"three satellites", 80.0, 3, 3, "90.0", {M, M, W, M, M, M, W}},
        {"2D fix", 80.0, 6, 2, "90.0", {M, G, W, M, M, G, W}},
        {"no track", 80.0, 6, 3, "", {W, W, M, G, G, W, M}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        receiver = std::make_unique<ComGPSReceiver>(pty.slavePath, 4096, 1100, 4800, 1.0, 10.0, clock());
        Fix fix;
        fix.knots = c.knots;
        fix.satellites = c.satellites;
        fix.fixType = c.fixType;
        fix.track = c.track;
        ASSERT_TRUE(read(fix.sentences()));
        EXPECT_EQ(levels(), c.levels);
        for (ISensorData::Type type : {ISensorData::ATTITUDE, ISensorData::ACCELERATION, ISensorData::AIR_SPEED})
            EXPECT_EQ(receiver->getWarning(type), ISensor::WRONG);
    }
}

TEST_F(ComGPSReceiverTest, EverythingIsWrongBeforeAFixAndAfterTheTimeOut) {
    const std::vector<ISensor::WarningLevel> wrong(7, ISensor::WRONG);
    EXPECT_EQ(levels(), wrong) << "the default fix: no quality, status or fix type";
    ASSERT_TRUE(read(Fix().sentences()));
    EXPECT_EQ(levels(), std::vector<ISensor::WarningLevel>(7, ISensor::GOOD));
    EXPECT_TRUE(receiver->isConnected());
    now += 1099;
    EXPECT_TRUE(receiver->isConnected());
    // Sentences the parser does not take (a satellite view) do not count.
    EXPECT_FALSE(read(nmea("GPGSV,1,1,00"), 1));
    EXPECT_FALSE(receiver->isConnected());
    EXPECT_EQ(levels(), wrong);
    // The records keep their last values.
    EXPECT_DOUBLE_EQ(record<Altitude_Data>(ISensorData::ALTITUDE).value, 500.0);
}

TEST(ComGPSReceiver, APortThatFailsToOpen) {
    ComGPSReceiver receiver("/nonexistent/ttyUSB0", 256, 1100, 4800, 1.0, 10.0, [] { return 0u; });
    EXPECT_FALSE(receiver.Update());
    EXPECT_FALSE(receiver.isConnected());
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        EXPECT_FALSE(receiver.lastTimeUpdated(ISensorData::Type(t)));
        EXPECT_EQ(receiver.getWarning(ISensorData::Type(t)), ISensor::WRONG);
    }
    EXPECT_EQ(receiver.getName(), "ComGPSReceiver at: /nonexistent/ttyUSB0");
    EXPECT_EQ(receiver.getSensorDetails(), "-");
    EXPECT_TRUE(receiver.isUsableForAutomaticLogging());
    // A baud rate the serial table does not hold fails the same way.
    PtyPair pty;
    ComGPSReceiver odd(pty.slavePath, 256, 1100, 12345, 1.0, 10.0);
    EXPECT_FALSE(odd.isConnected());
}

TEST(ComGPSReceiver, TypesInTheirOrder) {
    ComGPSReceiver receiver("/nonexistent/ttyUSB0", 256, 1100, 4800, 1.0, 10.0);
    ComGPSReceiverFactory factory;
    const std::vector<ISensorData::Type> order = {
        ISensorData::GPS,          ISensorData::HEADING,   ISensorData::ALTITUDE,      ISensorData::POSITION,
        ISensorData::GROUND_SPEED, ISensorData::TURN_RATE, ISensorData::VERTICAL_SPEED};
    EXPECT_EQ(receiver.getSupportedDataTypes(), order);
    EXPECT_EQ(factory.getSupportedDataTypes(), order);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        const bool supported = t == 0 || t == 2 || (t >= 4 && t <= 8);
        EXPECT_EQ(receiver.isDataTypeSupported(type), supported) << t;
        EXPECT_EQ(factory.isDataTypeSupported(type), supported) << t;
        ISensorData* data = receiver.getData(type);
        EXPECT_EQ(data != nullptr, supported) << t;
        if (data) {
            EXPECT_EQ(data->getType(), t);
        }
    }
}

TEST_F(ComGPSReceiverTest, TheFactorysReceiversFormDerivatives) {
    ComGPSReceiverFactory factory;
    IniFile config;
    const std::string section = "[S1]\ndevice = " + pty.slavePath +
                                "\nbufferSize = 4096\ntimeoutMs = 1100\nbaudRate = 4800\n";
    config.setFromString(section.c_str());
    factory.loadSetupFromIni(&config, "S1");
    receiver.reset(static_cast<ComGPSReceiver*>(factory.Create()));
    Fix fix;
    ASSERT_TRUE(read(fix.sentences()));
    fix.seconds += 1.0;
    fix.altitude += 5.0;
    fix.track = "93.0";
    ASSERT_TRUE(read(fix.sentences()));
    EXPECT_DOUBLE_EQ(verticalSpeed(), 5.0);
    EXPECT_DOUBLE_EQ(turnRate(), 3.0);
    EXPECT_EQ(receiver->getWarning(ISensorData::TURN_RATE), ISensor::GOOD);
}
