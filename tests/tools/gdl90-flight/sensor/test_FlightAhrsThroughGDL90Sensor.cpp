// The flight tool's Stratux AHRS report through the cockpit's GDL90 sensor:
// turn rate, load factor and slip as the turn coordinator and g-meter read them.
#include "sensors/links/GDL90SensorTestSupport.h"

#include <cmath>

#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"

TEST_F(GDL90SensorTest, DemoTurnsSlipAndLoadArriveAsFlown) {
    makeUdpSensor();
    const FlightScript demo = FlightScript::demo(false);
    // Cruise, the climbing left turn, the slip, the steep right turn.
    for (double t : {4.0, 15.0, 30.0, 42.0}) {
        SCOPED_TRACE("t=" + std::to_string(t));
        const FlightState s = demo.stateAt(t);
        now += 0.1;
        UdpFrameSender flight("127.0.0.1", sensor->getLocalPort(0));
        ASSERT_TRUE(flight.send(GDL90FlightFrames::update(s)));
        ASSERT_TRUE(sensor->Update());
        EXPECT_NEAR(data<AOneValueData>(ISensorData::TURN_RATE).value, s.yawRateDegreesPerSecond, 0.05 + 1e-9);
        const auto& a = data<Acceleration_Data>(ISensorData::ACCELERATION);
        EXPECT_NEAR(-a.y / 9.81, loadFactor(s), 0.05 + 1e-9);
        EXPECT_NEAR(a.x, -a.y * std::sin(s.slipSkidDegrees * 0.017453292519943295), 0.01);
        EXPECT_EQ(a.x > 0.0, s.slipSkidDegrees > 0.0);
    }
}
