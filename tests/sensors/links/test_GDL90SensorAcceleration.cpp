// The acceleration record from the vendor AHRS report keeps the record's axes
// and units: level flight reads one g (y = -9.81 m/s^2) as the default record
// does, and the slip gives the sideways share of the load.
#include "GDL90SensorTestSupport.h"

#include "sensors/Acceleration_Data.h"

#include <cmath>

TEST_F(GDL90SensorTest, StratuxLoadAndSlipGiveTheAccelerationRecord) {
    makeUdpSensor();
    struct Case {
        int gLoadTenths, slipHundredths;
        double x, y;
    } cases[] = {
        {10, 0, 0.0, -9.81},
        {20, 500, 2 * 9.81 * std::sin(5 * 0.017453292519943295), -19.62},
        {10, -1000, -9.81 * std::sin(10 * 0.017453292519943295), -9.81},
    };
    for (const Case& c : cases) {
        const auto u16 = [](int v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); };
        ASSERT_TRUE(receive({stratuxAhrs({{10, u16(c.slipHundredths)}, {14, u16(c.gLoadTenths)}})}));
        const auto& a = data<Acceleration_Data>(ISensorData::ACCELERATION);
        EXPECT_NEAR(a.x, c.x, 1e-9) << c.slipHundredths;
        EXPECT_NEAR(a.y, c.y, 1e-9) << c.gLoadTenths;
        EXPECT_EQ(a.z, 0.0);
        EXPECT_TRUE(sensor->lastTimeUpdated(ISensorData::ACCELERATION));
    }
}
