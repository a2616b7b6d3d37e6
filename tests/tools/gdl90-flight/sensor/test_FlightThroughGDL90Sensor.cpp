// The flight tool's frames through the cockpit's GDL90 sensor over loopback:
// what the pilot would see, signs included.
#include "sensors/links/GDL90SensorTestSupport.h"

#include <cmath>

#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"

namespace {

constexpr double DEG = 57.29577950560105;
constexpr double FEET = 0.3048;

class FlightThroughGDL90Sensor : public GDL90SensorTest {
protected:
    // With `levil`, each update ends with the Levil GPS status, as the sender's --levil sends it.
    void deliver(const FlightState& state, bool levil = false) {
        UdpFrameSender flight("127.0.0.1", sensor->getLocalPort(0));
        ASSERT_TRUE(flight.isOpen());
        std::vector<GDL90FlightFrames::Frame> frames = GDL90FlightFrames::update(state);
        if (levil) frames.push_back(GDL90FlightFrames::levilGpsStatus());
        ASSERT_TRUE(flight.send(frames));
        ASSERT_TRUE(sensor->Update());
    }

    double value(ISensorData::Type type) { return data<AOneValueData>(type).value; }
};

} // namespace

TEST_F(FlightThroughGDL90Sensor, DemoMomentsArriveAsFlown) {
    makeUdpSensor();
    const FlightScript demo = FlightScript::demo(false);
    // Cruise, the climbing left turn, the descending right turn.
    for (double t : {4.0, 15.0, 40.0}) {
        SCOPED_TRACE("t=" + std::to_string(t));
        const FlightState s = demo.stateAt(t);
        now += 0.1;
        deliver(s);

        // Attitude = yaw * pitch * roll; columns: right wing, up, nose (x east, y up, z north).
        const Matrix3x3& m = data<Attitude_Data>(ISensorData::ATTITUDE).matrix;
        const double pitch = std::asin(m.m[5]) * DEG;
        const double roll = std::asin(-m.m[3] / std::cos(pitch / DEG)) * DEG;
        EXPECT_NEAR(pitch, s.pitchDegrees, 0.051);
        EXPECT_NEAR(roll, s.rollDegrees, 0.051);
        // Signs on their own: nose up lifts the nose column, right wing down lowers the right-wing column.
        EXPECT_EQ(m.m[5] > 0.0, s.pitchDegrees > 0.0);
        EXPECT_EQ(m.m[3] < 0.0, s.rollDegrees > 0.0);
        EXPECT_EQ(m.m[3] > 0.0, s.rollDegrees < 0.0);
        EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::GOOD);

        // The ownship's true track is the heading source: 360/256 degree steps.
        EXPECT_LE(std::fabs(std::remainder(value(ISensorData::HEADING) - s.trackDegrees, 360.0)), 0.71);
        EXPECT_LE(std::fabs(std::remainder(std::atan2(m.m[2], m.m[8]) * DEG - s.trackDegrees, 360.0)), 0.71);

        // MSL as sent: the ForeFlight ID's capability bit keeps the geoid out of it.
        EXPECT_NEAR(value(ISensorData::ALTITUDE) / FEET, s.altitudeFeet, 2.5 + 1e-6);
        EXPECT_NEAR(value(ISensorData::VERTICAL_SPEED) * 60.0 / FEET, s.verticalSpeedFpm, 32.0 + 1e-6);
        EXPECT_NEAR(value(ISensorData::AIR_SPEED), s.indicatedAirspeedKnots, 0.5);
        EXPECT_NEAR(value(ISensorData::GROUND_SPEED), s.groundSpeedKnots, 0.5);
        auto& position = data<Position_Data>(ISensorData::POSITION);
        EXPECT_NEAR(position.latitude, s.latitude, 1.1e-5);
        EXPECT_NEAR(position.longitude, s.longitude, 1.1e-5);
        EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::GOOD);
    }
    EXPECT_NE(sensor->getSensorDetails().find("Quarven flight connected"), std::string::npos)
        << sensor->getSensorDetails();
}

// A Levil receiver takes its fix from the device's GPS status: without it the
// flight's reports give the position but no fix (so every autopilot sentence
// stays void); with it the fix is the flight's, and follows it.
TEST_F(FlightThroughGDL90Sensor, TheLevilGpsStatusGivesALevilReceiverTheFlightsFix) {
    makeUdpSensor(GDL90Sensor::LEVIL);
    const FlightScript demo = FlightScript::demo(false);
    now += 0.1;
    deliver(demo.stateAt(2.0));
    EXPECT_EQ(sensor->lastTimeUpdated(ISensorData::GPS), 0u) << "a fix without the GPS status";

    for (double t : {4.0, 15.0, 40.0}) {
        SCOPED_TRACE("t=" + std::to_string(t));
        const FlightState s = demo.stateAt(t);
        now += 0.1;
        deliver(s, true);
        ASSERT_NE(sensor->lastTimeUpdated(ISensorData::GPS), 0u);
        const GPS_Data& gps = data<GPS_Data>(ISensorData::GPS);
        EXPECT_NEAR(gps.latitude, s.latitude, 1.1e-5);
        EXPECT_NEAR(gps.longitude, s.longitude, 1.1e-5);
        EXPECT_NEAR(gps.altitude / FEET, s.altitudeFeet, 2.5 + 1e-6);
        EXPECT_NEAR(gps.groundSpeed, s.groundSpeedKnots, 0.5);
        EXPECT_LE(std::fabs(std::remainder(gps.groundTrack - s.trackDegrees, 360.0)), 0.71);
        EXPECT_EQ(gps.satellites, GDL90FlightFrames::LEVIL_SATELLITES);
        EXPECT_EQ(gps.fixQuality, 1);
        EXPECT_EQ(gps.positionAvailable, 1);
        EXPECT_NE(sensor->getWarning(ISensorData::GPS), ISensor::WRONG);
    }
}
