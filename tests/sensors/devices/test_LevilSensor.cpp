// The Levil AHRS receiver on a pseudo-terminal: which sentences it takes,
// the records and time stamps they give, and its warnings on a stepped clock.
#include "SerialLineTestSupport.h"

#include <cmath>

#include "sensors/devices/LevilSensor.h"
#include "sensors/devices/LevilSensorFactory.h"
#include "util/IniFile.h"
#include "util/angles.h"
#include "util/matrix.h"

namespace {

const std::string kValid = "$RPYL,100,-50,2705,0,30,1000,0,0\n";

class LevilSensorTest : public SerialLineTest {
protected:
    std::unique_ptr<LevilSensor> sensor = std::make_unique<LevilSensor>(pty.slavePath, 4096, 1100, 4800, clock());

    // Sends the bytes (one read), advances the clock by `ms` first.
    bool readAfter(const std::string& bytes, uint32_t ms = 10) {
        now += ms;
        send(bytes);
        return sensor->Update();
    }
    const Attitude_Data& attitude() { return *static_cast<Attitude_Data*>(sensor->getData(ISensorData::ATTITUDE)); }
    double heading() { return static_cast<Heading_Data*>(sensor->getData(ISensorData::HEADING))->value; }
};

Matrix3x3 levelledAttitude(double rollDegrees, double pitchDegrees, double headingDegrees) {
    return createYawMatrix(headingDegrees / kDegreesPerRadian) * createPitchMatrix(-pitchDegrees / kDegreesPerRadian) *
           createRollMatrix(-rollDegrees / kDegreesPerRadian);
}

void expectMatrix(const Matrix3x3& actual, const Matrix3x3& expected) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-12) << "element " << i;
}

} // namespace

TEST_F(LevilSensorTest, AValidSentenceGivesTheFourRecordsStampedWithItsRead) {
    ASSERT_TRUE(readAfter(kValid));
    for (ISensorData::Type type : LevilSensor::supportedTypes()) EXPECT_TRUE(sensor->lastTimeUpdated(type));
    expectMatrix(attitude().matrix, levelledAttitude(10.0, -5.0, 270.5));
    EXPECT_EQ(attitude().reset, 0);
    const auto* acc = static_cast<Acceleration_Data*>(sensor->getData(ISensorData::ACCELERATION));
    EXPECT_NEAR(acc->x, 0.0, 1e-12);
    EXPECT_NEAR(acc->y, -9.81, 1e-12);
    EXPECT_EQ(acc->z, 0.0);
    EXPECT_DOUBLE_EQ(heading(), 270.5);
    const auto* turn = static_cast<TurnRate_Data*>(sensor->getData(ISensorData::TURN_RATE));
    EXPECT_DOUBLE_EQ(turn->value, 3.0);
    for (uint32_t stamp : {attitude().timeStamp, acc->timeStamp, turn->timeStamp,
                           static_cast<Heading_Data*>(sensor->getData(ISensorData::HEADING))->timeStamp})
        EXPECT_EQ(stamp, now);
    // The acceleration's direction turns it: 90 degrees puts it all on x
    // (up to the program's degrees-per-radian, rounded low).
    ASSERT_TRUE(readAfter("$RPYL,0,0,0,900,0,2000,0,0\n"));
    EXPECT_NEAR(acc->x, 19.62, 1e-12);
    EXPECT_NEAR(acc->y, 0.0, 1e-8);
    // Nothing new on the line: nothing renewed, the records stay.
    EXPECT_FALSE(sensor->Update());
    EXPECT_FALSE(sensor->lastTimeUpdated(ISensorData::ATTITUDE));
    EXPECT_NEAR(acc->x, 19.62, 1e-12);
}

TEST_F(LevilSensorTest, WhichSentencesAreTaken) {
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
        double heading; // after the read; 270.5 is the valid sentence's
    } cases[] = {
        {"status other than 0", "$RPYL,0,0,900,0,0,1000,1,0\n", false, 0.0},
        {"seven values", "$RPYL,0,0,900,0,0,1000,0\n", false, 0.0},
        {"nine values", "$RPYL,0,0,900,0,0,1000,0,0,0\n", false, 0.0},
        {"another name", "$RPYX,0,0,900,0,0,1000,0,0\n", false, 0.0},
        {"a valid one", kValid, true, 270.5},
        {"trailing carriage return", "$RPYL,0,0,900,0,0,1000,0,0\r\n", true, 90.0},
        {"bytes before the dollar", "x,\n\r42,$RPYL,0,0,1800,0,0,1000,0,0\n", true, 180.0},
        {"a dollar inside a value", "$RPYL,0,0,45$0,0,0,1000,0,0\n", true, 4.5},
        {"a dollar does not restart a sentence", "$RPYL,1,2,$RPYL,0,0,900,0,0,1000,0,0\n", false, 0.0},
        {"a value without a leading number reads 0", "$RPYL,0,0,x900,0,0,1000,0,0\n", true, 0.0},
        {"an invalid one beside a valid one", "$RPYL,0,0,900,0,0,1000,3,0\n" + kValid, true, 270.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sensor = std::make_unique<LevilSensor>(pty.slavePath, 4096, 1100, 4800, clock());
        EXPECT_EQ(readAfter(c.bytes), c.taken);
        EXPECT_EQ(sensor->lastTimeUpdated(ISensorData::HEADING), c.taken);
        EXPECT_DOUBLE_EQ(heading(), c.heading);
    }
}

TEST_F(LevilSensorTest, ASentenceSplitOverTwoReadsIsStampedWithTheSecond) {
    EXPECT_FALSE(readAfter(kValid.substr(0, 12), 10));
    const uint32_t first = now;
    EXPECT_TRUE(readAfter(kValid.substr(12), 40));
    EXPECT_EQ(attitude().timeStamp, first + 40);
    EXPECT_DOUBLE_EQ(heading(), 270.5);
}

TEST_F(LevilSensorTest, AnEndlessValueIsDroppedAndTheNextSentenceTaken) {
    EXPECT_FALSE(readAfter("$RPYL,1,2," + std::string(3000, '7')));
    EXPECT_FALSE(readAfter(std::string(3000, '7') + ",0,0,0,0,0\n"));
    EXPECT_TRUE(readAfter(kValid));
    EXPECT_DOUBLE_EQ(heading(), 270.5);
}

TEST_F(LevilSensorTest, WarningsFollowTheValidSentences) {
    const std::vector<ISensorData::Type> all = {ISensorData::GPS, ISensorData::ATTITUDE, ISensorData::HEADING,
                                                ISensorData::ACCELERATION, ISensorData::TURN_RATE};
    auto expectAll = [&](ISensor::WarningLevel level, const char* details, const char* when) {
        SCOPED_TRACE(when);
        for (ISensorData::Type type : all) EXPECT_EQ(sensor->getWarning(type), level) << type;
        EXPECT_EQ(sensor->getSensorDetails(), details);
        EXPECT_EQ(sensor->isConnected(), level != ISensor::WRONG);
    };
    const char* lost = "Error: Device not connected.";
    const char* unknown = "Warning: Sensor data integrity can not be determined.";
    // Before any sentence the records are defaults (a level attitude): not data.
    expectAll(ISensor::WRONG, lost, "just opened");
    ASSERT_TRUE(readAfter(kValid));
    expectAll(ISensor::MAYBE_WRONG, unknown, "a valid sentence");
    now += 1099;
    expectAll(ISensor::MAYBE_WRONG, unknown, "1099 ms later");
    // Bytes keep coming, but none is a valid sentence: the device marks its
    // data invalid, or the line carries noise.
    EXPECT_FALSE(readAfter("$RPYL,0,0,0,0,0,1000,1,0\n", 1));
    expectAll(ISensor::WRONG, lost, "the time-out after the last valid sentence");
    EXPECT_FALSE(readAfter("garbage at the wrong baud rate\n", 500));
    expectAll(ISensor::WRONG, lost, "noise");
    ASSERT_TRUE(readAfter(kValid, 5000));
    expectAll(ISensor::MAYBE_WRONG, unknown, "valid again");
    EXPECT_DOUBLE_EQ(heading(), 270.5);
}

TEST(LevilSensor, APortThatFailsToOpen) {
    LevilSensor sensor("/nonexistent/ttyACM0", 256, 1100, 4800, [] { return 5000u; });
    EXPECT_FALSE(sensor.Update());
    EXPECT_EQ(sensor.getWarning(ISensorData::ATTITUDE), ISensor::WRONG);
    EXPECT_EQ(sensor.getSensorDetails(), "Error: Device not connected.");
    EXPECT_EQ(sensor.getName(), "LevilSensor at: /nonexistent/ttyACM0");
    EXPECT_TRUE(sensor.isUsableForAutomaticLogging());
}

TEST(LevilSensor, TypesInTheirOrder) {
    LevilSensor sensor("/nonexistent/ttyACM0", 256, 1100, 4800);
    LevilSensorFactory factory;
    const std::vector<ISensorData::Type> order = {ISensorData::ATTITUDE, ISensorData::ACCELERATION,
                                                  ISensorData::HEADING, ISensorData::TURN_RATE};
    EXPECT_EQ(sensor.getSupportedDataTypes(), order);
    EXPECT_EQ(factory.getSupportedDataTypes(), order);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        const bool supported = t == 1 || t == 2 || t == 3 || t == 8;
        EXPECT_EQ(sensor.isDataTypeSupported(type), supported) << t;
        EXPECT_EQ(factory.isDataTypeSupported(type), supported) << t;
        EXPECT_EQ(sensor.getData(type) != nullptr, supported) << t;
    }
    EXPECT_EQ(sensor.getData(ISensorData::ATTITUDE)->getType(), ISensorData::ATTITUDE);
    EXPECT_EQ(sensor.getData(ISensorData::ACCELERATION)->getType(), ISensorData::ACCELERATION);
}
