// The FlightGear sender's datagrams through the cockpit's FlightGear sensor
// over loopback: what the pilot would see, signs included.
#include "sensors/links/FlightGearTestSupport.h"

#include <cmath>

#include "flightgear-flight/FlightGearFlightDatagram.h"
#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/UdpFrameSender.h"

namespace {

constexpr double DEG = 57.29577950560105;
constexpr double FEET = 0.3048;

class FlightThroughFlightGearSensor : public FlightGearSensorTest {
protected:
    void deliver(const FlightState& state, std::time_t utc) {
        UdpFrameSender flight("127.0.0.1", sensor->getLocalPort());
        ASSERT_TRUE(flight.isOpen());
        ASSERT_TRUE(flight.send({FlightGearFlightDatagram::datagram(state, utc)}));
        usleep(2000);
        ASSERT_TRUE(sensor->Update());
    }
    double value(ISensorData::Type type) { return data<AOneValueData>(type).value; }
};

} // namespace

TEST_F(FlightThroughFlightGearSensor, DemoMomentsArriveAsFlown) {
    const FlightScript demo = FlightScript::demo(false);
    const std::time_t utc = 1797688927; // 2026-12-19 14:02:07 UTC
    // Cruise, the climbing left turn, the descending right turn, each after a
    // second of the flight before it (so the turn rate has two headings), on
    // a sensor of its own (the smoothed rate holds no earlier moment).
    for (double t : {4.0, 15.0, 40.0}) {
        SCOPED_TRACE("t=" + std::to_string(t));
        makeSensor();
        nowMs += 1000;
        deliver(demo.stateAt(t - 1.0), utc);
        nowMs += 1000;
        const FlightState s = demo.stateAt(t);
        deliver(s, utc);

        const Matrix3x3& m = data<Attitude_Data>(ISensorData::ATTITUDE).matrix;
        const double pitch = std::asin(m.m[5]) * DEG;
        const double roll = std::asin(-m.m[3] / std::cos(pitch / DEG)) * DEG;
        EXPECT_NEAR(pitch, s.pitchDegrees, 1e-6);
        EXPECT_NEAR(roll, s.rollDegrees, 1e-6);
        // The same signs as the GDL90 receiver's: nose up lifts the nose
        // column, right wing down lowers the right-wing column.
        EXPECT_EQ(m.m[5] > 0.0, s.pitchDegrees > 0.0);
        EXPECT_EQ(m.m[3] < 0.0, s.rollDegrees > 0.0);
        EXPECT_NEAR(std::remainder(std::atan2(m.m[2], m.m[8]) * DEG - s.headingDegrees, 360.0), 0.0, 1e-6);
        EXPECT_NEAR(value(ISensorData::HEADING), s.headingDegrees, 1e-6);

        const double rate = std::remainder(s.headingDegrees - demo.stateAt(t - 1.0).headingDegrees, 360.0);
        EXPECT_NEAR(value(ISensorData::TURN_RATE), rate, 1e-6) << "the heading change of the last second";
        EXPECT_EQ(value(ISensorData::TURN_RATE) < -0.5, s.rollDegrees < -5.0) << "left bank, left turn";

        EXPECT_NEAR(value(ISensorData::ALTITUDE) / FEET, s.altitudeFeet, 1e-6);
        EXPECT_NEAR(value(ISensorData::VERTICAL_SPEED) * 60.0 / FEET, s.verticalSpeedFpm, 1e-6);
        EXPECT_EQ(value(ISensorData::AIR_SPEED), s.indicatedAirspeedKnots);
        EXPECT_EQ(value(ISensorData::GROUND_SPEED), s.groundSpeedKnots);
        const auto& acc = data<Acceleration_Data>(ISensorData::ACCELERATION);
        EXPECT_NEAR(acc.y, -9.80665 * loadFactor(s), 1e-9) << "one g and the turn's load, downward";
        EXPECT_NEAR(value(ISensorData::TEMPERATURE_OUTSIDE), 15.0 - 0.0065 * s.altitudeFeet * FEET, 1e-9);
        EXPECT_LT(value(ISensorData::PRESSURE_OUTSIDE), 1013.25);
        const auto& position = data<Position_Data>(ISensorData::POSITION);
        EXPECT_EQ(position.latitude, s.latitude);
        EXPECT_EQ(position.longitude, s.longitude);
        const auto& gps = data<GPS_Data>(ISensorData::GPS);
        EXPECT_EQ((std::vector<int>{gps.hour, gps.minute, gps.second, gps.day, gps.month, gps.year}),
                  (std::vector<int>{14, 2, 7, 19, 12, 2026}));
        EXPECT_EQ(gps.groundTrack, s.trackDegrees);
        EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::GOOD);
    }
}
