// The X-Plane sender's datagrams through the cockpit's X-Plane sensor over
// loopback: what the pilot would see of the demo flight and of the two
// circling aircraft, signs included.
#include "sensors/links/XPlaneTestSupport.h"

#include <cmath>

#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "util/ChartPosition.h"
#include "util/mathUtils.h"
#include "xplane-flight/XPlaneFlightDatagram.h"

namespace {

constexpr double DEG = 57.29577950560105;
constexpr double FEET = 0.3048;

class FlightThroughXPlaneSensor : public XPlaneSensorTest {
protected:
    void deliver(const FlightState& state, std::time_t utc, double seconds) {
        UdpFrameSender flight("127.0.0.1", sensor->getLocalPort());
        ASSERT_TRUE(flight.isOpen());
        ASSERT_TRUE(flight.send({XPlaneFlightDatagram::datagram(state, utc, seconds)}));
        usleep(2000);
        ASSERT_TRUE(sensor->Update());
    }
    double value(ISensorData::Type type) { return data<AOneValueData>(type).value; }
};

} // namespace

TEST_F(FlightThroughXPlaneSensor, DemoMomentsArriveAsFlown) {
    const FlightScript demo = FlightScript::demo(false);
    const std::time_t utc = 1797688927; // 2026-12-19 14:02:07 UTC
    EXPECT_EQ(XPlaneFlightDatagram::datagram(demo.stateAt(0), utc, 0).size(), 5u + 12 * 36u);
    for (double t : {4.0, 15.0, 40.0}) {
        SCOPED_TRACE("t=" + std::to_string(t));
        makeSensor();
        nowMs += 1000;
        const FlightState s = demo.stateAt(t);
        deliver(s, utc, t);
        EXPECT_EQ(flagged().size(), 17u) << "every type of the link";

        const Matrix3x3& m = data<Attitude_Data>(ISensorData::ATTITUDE).matrix;
        const double pitch = std::asin(m.m[5]) * DEG;
        const double roll = std::asin(-m.m[3] / std::cos(pitch / DEG)) * DEG;
        EXPECT_NEAR(pitch, s.pitchDegrees, 1e-4);
        EXPECT_NEAR(roll, s.rollDegrees, 1e-4);
        // The same signs as the GDL90 and FlightGear links'.
        EXPECT_EQ(m.m[5] > 0.0, s.pitchDegrees > 0.0);
        EXPECT_EQ(m.m[3] < 0.0, s.rollDegrees > 0.0);
        EXPECT_NEAR(value(ISensorData::HEADING), s.headingDegrees, 1e-4);
        EXPECT_NEAR(value(ISensorData::TURN_RATE), s.yawRateDegreesPerSecond, 1e-4);
        EXPECT_EQ(value(ISensorData::TURN_RATE) < -0.5, s.rollDegrees < -5.0) << "left bank, left turn";
        EXPECT_NEAR(value(ISensorData::ALTITUDE) / FEET, s.altitudeFeet, 1e-3);
        EXPECT_NEAR(value(ISensorData::VERTICAL_SPEED) * 60.0 / FEET, s.verticalSpeedFpm, 1e-3);
        EXPECT_NEAR(value(ISensorData::AIR_SPEED), s.indicatedAirspeedKnots, 1e-4);
        EXPECT_NEAR(value(ISensorData::GROUND_SPEED), s.groundSpeedKnots, 1e-4);
        EXPECT_NEAR(value(ISensorData::TEMPERATURE_OUTSIDE), 15.0 - 0.0065 * s.altitudeFeet * FEET, 1e-4);
        EXPECT_NEAR(value(ISensorData::PRESSURE_OUTSIDE), 1013.25 * std::pow(1 - 2.25577e-5 * s.altitudeFeet * FEET, 5.25588),
                    0.5);
        const auto& position = data<Position_Data>(ISensorData::POSITION);
        EXPECT_NEAR(position.latitude, s.latitude, 1e-5);
        EXPECT_NEAR(position.longitude, s.longitude, 1e-5);
        const auto& gps = data<GPS_Data>(ISensorData::GPS);
        EXPECT_EQ((std::vector<int>{gps.hour, gps.minute, gps.second}), (std::vector<int>{14, 2, 7}));
        EXPECT_NEAR(data<LocGs_Data>(ISensorData::LOCALIZER).amplitude90Hz, 0.62f, 1e-6) << "centred";
    }
}

TEST_F(FlightThroughXPlaneSensor, TheTwoCirclersWithTheirTracks) {
    const FlightState s = FlightScript::demo(false).stateAt(0);
    nowMs = 1000000;
    for (double t = 0.0; t <= 3.0; t += 0.5) {
        nowMs = 1000000 + uint32_t(t * 1000);
        deliver(s, 0, t);
    }
    const auto& traffic = data<Traffic_Data>(ISensorData::TRAFFIC).traffic;
    ASSERT_EQ(traffic.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const XPlaneFlightDatagram::Circler& c = XPlaneFlightDatagram::circlers()[i];
        const TrafficElement& target = *traffic.at(i);
        double lat, lon;
        XPlaneFlightDatagram::positionOf(c, 3.0, lat, lon);
        EXPECT_NEAR(target.latitude, lat, 1e-5);
        EXPECT_NEAR(target.longitude, lon, 1e-5);
        EXPECT_EQ(target.altitude, int(c.altitudeFeet));
        const double radius = calcDistance2(ChartPosition{c.centreLongitude, c.centreLatitude},
                                            ChartPosition{target.longitude, target.latitude}) / 1852.0;
        EXPECT_NEAR(radius, c.radiusNM, 0.01);
        // Flying round the circle: the track stands at right angles to the bearing from the centre.
        const double fromCentre = calcBearing2(ChartPosition{c.centreLongitude, c.centreLatitude},
                                               ChartPosition{target.longitude, target.latitude});
        const double expected = fromCentre + (c.periodSeconds > 0 ? 90.0 : -90.0);
        EXPECT_NEAR(Angle180(target.track - expected), 0.0, 6.0) << "track " << target.track;
    }
}
