// The fusion thread over short simulated flights, with every estimator of the
// system, judged against the truth with bounds that a frame, sign or unit
// fault breaks: in the steady turns the bank on the side of the turn, within
// 15 degrees of the truth in the 30-degree turn; level flight within 5
// degrees; the position close to the truth while fixes come.
#include <gtest/gtest.h>

#include <cstdio>

#include "fusion/FusionThread.h"
#include "imu-flight/FusionThreadRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"

namespace {
void print(const char* what, const AttitudeStat& s) {
    std::printf("%-34s roll rms %5.2f worst %6.2f | pitch rms %5.2f worst %6.2f | heading rms %6.2f worst %6.2f\n", what,
                s.roll.rms(), s.roll.worst, s.pitch.rms(), s.pitch.worst, s.heading.rms(), s.heading.worst);
}
} // namespace

TEST(FusionThreadFlights, TheTurnsFlightInEachModeClassWithGpsBanksOnTheRightSide) {
    const ImuFlight flight = imuFlightByName("turns");
    ImuSimulator simulator(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM), ImuErrors(),
                           ImuRates(), flight.latitude, flight.longitude);
    const SampleFile file = simulator.fly();
    struct Case {
        const char* what;
        int modeClass;
        IRotationEstimationFactory::Type type;
    };
    const Case cases[] = {
        {"automatic", 0, IRotationEstimationFactory::UNIT_MATRIX},
        {"fixed velocity, 50 passes", 3, IRotationEstimationFactory::UNIT_MATRIX},
        {"delta rotations", 4, IRotationEstimationFactory::UNIT_MATRIX},
    };
    for (const Case& c : cases) {
        FusionRunSetup setup;
        setup.service.modeClass = c.modeClass;
        setup.service.estimatorType = c.type;
        setup.service.fallbackKnots = 100.0; // the flight's speed, for the fixed-velocity passes
        setup.stepSecs = 0.04; // coarser than the thread's pace, to keep the test short
        setup.installation = simulator.installation();
        setup.judgeFrom = 18.0; // from the start in the air, the attitude needs its seconds
        int fused = 0;
        setup.each = [&](const FusionThread& thread, double) { fused += thread.outcome().fused; };
        const FusionRunResult r = runFusionThread(file, setup);
        print((std::string(c.what) + ", level").c_str(), r.level);
        print((std::string(c.what) + ", 30 degree turn").c_str(), r.turns30);
        print((std::string(c.what) + ", all turns").c_str(), r.turns);
        ASSERT_GT(r.turns30.roll.count, 30) << c.what;
        ASSERT_GT(r.level.roll.count, 30) << c.what;
        EXPECT_GT(fused, r.iterations / 3) << c.what << ": the gyro fusion steps every 0.025 s or so";
        EXPECT_EQ(r.wrongSide, 0) << c.what;
        EXPECT_LT(r.turns30.roll.worst, 15.0) << c.what;
        EXPECT_LT(r.level.roll.worst, 5.0) << c.what;
        EXPECT_LT(r.level.pitch.worst, 5.0) << c.what;
        if (c.modeClass == 0) {
            EXPECT_LT(r.positionWorstM, 60.0) << "the smoothed position while fixes come";
            ASSERT_EQ(r.gapEndM.size(), 1u) << "the flight's outage";
        }
    }
}

// The device of the rest-level flight is mounted crooked (the simulator's
// default installation). With the mount's angles in the service, as the
// installation screen stores them and a restarted service reads them, the
// level leg is published as the aircraft flies it: roll and pitch within 2
// degrees rms and 5 at worst. Without them the published pitch keeps the
// mount's 3 degrees, which these bounds see. No gyro rate calibration is run.
TEST(FusionThreadFlights, TheStoredMountLevelsTheLevelLegAfterTheTakeOff) {
    const ImuFlight flight = imuFlightByName("rest-level");
    ImuSimulator simulator(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM), ImuErrors(),
                           ImuRates(), flight.latitude, flight.longitude);
    const SampleFile file = simulator.fly();
    // The level leg begins 54 s in; its first seconds blend out of the climb.
    const double levelFrom = 60.0;
    struct Case {
        const char* what;
        irr::core::vector3d<double> stored; // pitch, yaw, roll
    };
    const Case cases[] = {{"the mount stored", {-3.0, 1.0, 2.0}}, {"nothing stored", {0.0, 0.0, 0.0}}};
    for (const Case& c : cases) {
        FusionRunSetup setup;
        setup.stepSecs = 0.04; // coarser than the thread's pace, to keep the test short
        setup.serviceInstallation = c.stored;
        setup.judgeFrom = levelFrom; // the truth is the aircraft's: the installation stays the identity
        const FusionRunResult r = runFusionThread(file, setup);
        print((std::string(c.what) + ", level leg").c_str(), r.level);
        ASSERT_GT(r.level.roll.count, 250) << c.what;
        if (c.stored.X != 0.0) {
            EXPECT_LE(r.level.roll.rms(), 2.0) << c.what;
            EXPECT_LE(r.level.pitch.rms(), 2.0) << c.what;
            EXPECT_LT(r.level.roll.worst, 5.0) << c.what;
            EXPECT_LT(r.level.pitch.worst, 5.0) << c.what;
        } else {
            EXPECT_GT(r.level.pitch.rms(), 2.0) << c.what << ": the mount's pitch stays in the published attitude";
        }
    }
}
