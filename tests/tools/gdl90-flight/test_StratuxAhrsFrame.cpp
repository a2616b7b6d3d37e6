#include "sensors/gdl90/GDL90TestSupport.h"

#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "sensors/AircraftBounds.h"
#include "sensors/gdl90/GDL90Bytes.h"
#include "sensors/gdl90/StratuxAHRSMessage.h"

#include <cmath>

TEST(StratuxAhrsFrame, CarriesSlipLoadFactorAndYawRate) {
    struct Case {
        double roll, slip, gLoad, yawRate;
        double load;  // what arrives, in g
    } cases[] = {{0, 0, 0, 0, 1.0}, {60, 0, 0, 6.2, 2.0}, {-30, -8.5, 2.5, -3.0, 2.5}, {89.9, 400, 0, 0, 10.0}};
    for (const Case& c : cases) {
        FlightState s;
        s.rollDegrees = c.roll;
        s.slipSkidDegrees = c.slip;
        s.gLoad = c.gLoad;
        s.yawRateDegreesPerSecond = c.yawRate;
        GDL90Parser parser;
        const auto frame = GDL90FlightFrames::stratuxAhrs(s);
        ASSERT_EQ(feed(parser, frame), std::vector<size_t>{frame.size() - 1});
        std::unique_ptr<IGDL90Message> message(parser.createParsedMessage());
        const auto* m = dynamic_cast<const StratuxAHRSMessage*>(message.get());
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->gLoad / 0.981 / 10.0, c.load, 0.05) << c.roll;
        // The slip is clamped to its field (0.01 degree steps); beyond a
        // quarter turn the receiver takes it as no slip reading.
        const uint8_t* bytes = parser.getLastMessage();
        EXPECT_NEAR(GDL90Bytes::sbe16(bytes + 10) * 0.01, std::fmin(c.slip, 327.66), 0.005) << c.slip;
        EXPECT_EQ(m->slipSkidValid, std::fabs(c.slip) <= AircraftBounds::MAX_SLIP_DEGREES) << c.slip;
        if (m->slipSkidValid) {
            EXPECT_NEAR(m->slipSkid, c.slip, 0.005) << c.slip;
        }
        EXPECT_NEAR(m->yawRate, c.yawRate, 0.05) << c.yawRate;
    }
}

TEST(StratuxAhrsFrame, TheDemoFlightSlipsBriefly) {
    const FlightScript demo = FlightScript::demo(false);
    EXPECT_EQ(demo.stateAt(30.0).slipSkidDegrees, 8.0);
    EXPECT_EQ(demo.stateAt(27.0).slipSkidDegrees, 0.0);
    EXPECT_EQ(demo.stateAt(33.0).slipSkidDegrees, 0.0);
    // The heading's rate of change: a left turn while climbing, a right turn at 45 degrees of bank.
    EXPECT_NEAR(demo.stateAt(15.0).yawRateDegreesPerSecond, -6.0, 1e-9);
    EXPECT_NEAR(demo.stateAt(40.0).yawRateDegreesPerSecond, 6.0, 1e-9);
    EXPECT_NEAR(demo.stateAt(42.0).rollDegrees, 45.0, 1e-9);
    EXPECT_NEAR(loadFactor(demo.stateAt(42.0)), std::sqrt(2.0), 1e-9);
    EXPECT_EQ(demo.stateAt(4.0).yawRateDegreesPerSecond, 0.0);
}
