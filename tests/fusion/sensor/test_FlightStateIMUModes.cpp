// Every fusion mode of the settings list, and modes beyond it, from a sensor
// section through the factory to the on-device fusion service the program
// makes, over a short replay of the simulator's demo circuit: each service
// starts, runs and stops with its sensor, whatever estimator its mode names.
#include <IGUIButton.h>

#include <cmath>
#include <cstdio>

#include "core/ContextFixture.h"
#include "fusion/FusionClock.h"
#include "fusion/FusionThread.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/SampleReplay.h"
#include "core/ContextFlightStateIMUServices.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "gui/widgets/CMBox.h"
#include "imu-flight/FusionThreadRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"
#include "sensors/manager/PresetFunctions.h"
#include "support/FrameHook.h"
#include "support/ScopedVariables.h"
#include "util/IniFile.h"
#include "util/timing.h"

namespace {

CMBox* openBox(irr::gui::IGUIElement* from) {
    for (irr::gui::IGUIElement* child : from->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) return box;
        if (CMBox* box = openBox(child)) return box;
    }
    return nullptr;
}

TEST_F(ContextTest, EveryFusionModeStartsRunsAndStopsWithItsSensor) {
    const ScopedVariables replay({{SampleReplay::kEnvironmentVariable,
                                   std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples"}});
    // The gyro-calibration prompt is answered with "Cancel" whenever it opens.
    int prompts = 0;
    new FrameHook(device->getGUIEnvironment(), [&](int) {
        if (CMBox* box = openBox(device->getGUIEnvironment()->getRootGUIElement())) {
            ++prompts;
            box->OnNegative();
        }
    });
    FlightStateIMUFactory factory(flightStateIMUHostOf(context), flightStateIMUServicesOf(context));
    for (int mode = -1; mode <= 27; ++mode) {
        SCOPED_TRACE(mode);
        IniFile config;
        setFlightStateIMUDefaultValues("S1", &config);
        config.set("S1", "configMode", "INTERNAL_AHRS");
        config.set("S1", "lmodeSelected", std::to_string(mode));
        factory.loadSetupFromIni(&config, "S1");
        std::unique_ptr<ISensor> sensor(factory.Create());
        auto* imu = dynamic_cast<FlightStateIMU*>(sensor.get());
        ASSERT_NE(imu, nullptr);
        ASSERT_NE(dynamic_cast<InternalSensorFusion*>(imu->getSensorFusion()), nullptr);
        bool running = false;
        for (int frame = 0; frame < 40; ++frame) {
            running = imu->Update() || running;
            delay(5);
        }
        EXPECT_TRUE(running) << "the service's thread runs";
        EXPECT_TRUE(imu->wasCalibrationPromptShown());
        sensor.reset();  // stops and joins the thread
    }
    EXPECT_EQ(prompts, 29) << "once per sensor";
}


// What a mode promises, from its class and estimator. The classes that take
// one estimator (with the gyro, or alone) inherit its limits: the estimator
// at rest and the unit matrix read about level in a turn, and the one at Vno
// and the unit matrix give no heading. The other classes fly whatever the
// estimator index.
struct ModePromise {
    bool fliesTheAttitude = true;
    bool givesAHeading = true;
};
ModePromise promiseOf(const FlightStateIMUFactory::FusionMode& kind, int estimatorType) {
    ModePromise p;
    if (kind.modeClass != 1 && kind.modeClass != 2) return p;
    p.fliesTheAttitude = estimatorType != IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY &&
                         estimatorType != IRotationEstimationFactory::UNIT_MATRIX;
    p.givesAHeading = estimatorType != IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO &&
                      estimatorType != IRotationEstimationFactory::UNIT_MATRIX;
    return p;
}

bool allFinite(const IMUData& d) {
    bool finite = true;
    for (double v : d.attitude.matrix.m) finite = finite && std::isfinite(v);
    for (double v : {d.heading.value, d.turnRate.value, d.acceleration.x, d.acceleration.y, d.acceleration.z,
                     d.gps.latitude, d.gps.longitude, d.gps.altitude, d.gps.groundSpeed, d.gps.groundTrack,
                     d.position.latitude, d.position.longitude, d.altitude.value, d.groundSpeed.value,
                     d.verticalSpeed.value})
        finite = finite && std::isfinite(v);
    return finite;
}

// Each fusion mode as the program builds it: the section the presets write,
// the factory's sensor and the service that the program's services make from
// the sensor's arguments, and that service's thread stepped on the fusion
// clock over the simulator's turns flight (a minute and a half: turns of 15,
// 30 and 45 degrees of bank to both sides, a slip, a climb, a descent, a GPS
// outage). The service is never started, so the replay stands in for the
// device's sensors and no clock but the stepped one runs. The bounds are
// loose, for a sign, frame or unit fault: level flight within 10 degrees,
// the bank of every steady turn on the turn's side and the 30-degree turn
// read within 20 degrees, the heading within 8 degrees in level flight, and
// the heading warning WRONG exactly where the mode gives no heading.
TEST_F(ContextTest, EveryFusionModeFliesTheTurnsFlightThroughTheFactoryOnTheSteppedClock) {
    const ImuFlight flight = imuFlightByName("turns");
    ImuSimulator simulator(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM), ImuErrors(),
                           ImuRates(), flight.latitude, flight.longitude);
    const SampleFile file = simulator.fly();

    FlightStateIMUFactory factory(flightStateIMUHostOf(context), flightStateIMUServicesOf(context));
    const int estimatorCount = static_cast<int>(factory.getRotationEstimationCount());
    std::printf("errors in degrees, published less true; level: steady level flight, turn: the steady 30-degree turn\n"
                "mode class est | level roll  pitch | turn roll | wrong side | level heading | all roll pitch heading\n");
    // The last mode of the list is 25; 26 is beyond it and takes the rule's last class.
    for (int mode = 0; mode <= 26; ++mode) {
        SCOPED_TRACE("fusion mode " + std::to_string(mode));
        IniFile config;
        setFlightStateIMUDefaultValues("S1", &config);
        config.set("S1", "configMode", "INTERNAL_AHRS");
        config.set("S1", "lmodeSelected", std::to_string(mode));
        factory.loadSetupFromIni(&config, "S1");
        const FlightStateIMUFactory::FusionMode kind = FlightStateIMUFactory::fusionModeOf(mode, estimatorCount);
        const int estimator = factory.getRotationEstimationType(kind.estimatorIndex);
        const ModePromise promise = promiseOf(kind, estimator);
        // Made on the clock it flies on: parts of the service take their
        // start time when they are built, and a stepped clock that began
        // before the program clock's present would run them backwards.
        const FusionClock::SteppedScope madeAtZero(0.0);
        std::unique_ptr<ISensor> sensor(factory.Create());
        auto* imu = dynamic_cast<FlightStateIMU*>(sensor.get());
        ASSERT_NE(imu, nullptr);
        auto* service = dynamic_cast<InternalSensorFusion*>(imu->getSensorFusion());
        ASSERT_NE(service, nullptr);

        FusionRunSetup setup;
        setup.madeService = service;
        setup.stepSecs = 0.05;  // coarser than the thread's pace, to keep 27 flights short
        setup.installation = simulator.installation();
        setup.judgeFrom = 18.0;  // from the start in the air, the attitude needs its seconds
        long notFinite = 0, headingWrong = 0, judged = 0;
        setup.each = [&](const FusionThread& thread, double t) {
            if (!allFinite(thread.workData())) ++notFinite;
            if (t < setup.judgeFrom) return;
            ++judged;
            if (thread.workWarning(ISensorData::HEADING) == ISensor::WRONG) ++headingWrong;
        };
        const FusionRunResult r = runFusionThread(file, setup);
        char heading[32];
        if (promise.givesAHeading)
            std::snprintf(heading, sizeof heading, "%6.2f", r.level.heading.rms());
        else
            std::snprintf(heading, sizeof heading, " WRONG");
        std::printf("%4d %5d %3d | %10.2f %6.2f | %9.2f | %4ld of %2ld | %13s | %8.2f %5.2f %7.2f\n", mode,
                    kind.modeClass, estimator, r.level.roll.rms(), r.level.pitch.rms(), r.turns30.roll.rms(),
                    r.wrongSide, r.turnSamples, heading, r.all.roll.rms(), r.all.pitch.rms(), r.all.heading.rms());

        EXPECT_EQ(notFinite, 0) << "every published value finite";
        ASSERT_GT(r.level.roll.count, 30);
        ASSERT_GT(r.turns30.roll.count, 30);
        EXPECT_LT(r.level.roll.rms(), 10.0) << "level flight";
        EXPECT_LT(r.level.pitch.rms(), 10.0) << "level flight";
        if (promise.fliesTheAttitude) {
            EXPECT_EQ(r.wrongSide, 0) << "the bank on the turn's side";
            EXPECT_LT(r.turns30.roll.rms(), 20.0) << "the 30-degree turn";
        }
        if (promise.givesAHeading) {
            EXPECT_EQ(headingWrong, 0) << "the heading is given";
            EXPECT_LT(r.level.heading.rms(), 8.0) << "the heading in level flight";
        } else {
            EXPECT_EQ(headingWrong, judged) << "no heading: marked WRONG";
        }
        sensor.reset();
    }
}

}  // namespace
