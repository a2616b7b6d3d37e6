// The probe of the device's own sensors: a service of its own, started on the
// internal source (the replay of QUARVEN_INTERNAL_SENSORS here), asked which
// sensors answer and deleted again; its answer is kept for the program run.
#include "FlightStateIMUTestSupport.h"

#include <atomic>
#include <filesystem>

#include "../FusionServiceRig.h"
#include "fusion/sensor/InternalSensorAvailability.h"
#include "support/ScopedVariables.h"
#include "support/TempDir.h"

namespace {

std::atomic<int> probeThreadsRunning{0};

// Reports running and waits for the stop, counting itself while it runs.
void* countedIdleThread(void* argument) {
    ++probeThreadsRunning;
    idleServiceThread(argument);
    --probeThreadsRunning;
    return nullptr;
}

// Two seconds of a device lying still that has only a gyroscope and an
// accelerometer: no magnetometer lines, no fixes.
std::string motionOnlySamples() {
    std::string text = "# motion sensors only\n";
    for (int i = 0; i < 100; ++i)
        text += "imu " + std::to_string(i * 0.02) + " 0 0 -9.81 0.001 -0.002 0.0005\n";
    return text;
}

class InternalSensorAvailabilityTest : public FlightStateIMUTest {
protected:
    void SetUp() override {
        FlightStateIMUTest::SetUp();
        setInternalSensorAvailabilityForTesting(nullptr);
        samples.write("motion.samples", motionOnlySamples());
    }
    void TearDown() override {
        setInternalSensorAvailabilityForTesting(nullptr);
        FlightStateIMUTest::TearDown();
    }
    InternalSensorSet check() {
        InternalSensorSet s{true, true, true, true};
        checkInternalSensorAvailability(*flightStateIMUHostOf(context), factory.get(), s.gyro, s.acc, s.mag, s.gps);
        return s;
    }
    static std::string flags(const InternalSensorSet& s) {
        return std::string(s.gyro ? "G" : "-") + (s.acc ? "A" : "-") + (s.mag ? "M" : "-") + (s.gps ? "P" : "-");
    }

    TempDir samples;
    ScopedVariables variables;
};

TEST_F(InternalSensorAvailabilityTest, EachSensorIsReportedByWhatTheSourceDelivers) {
    struct Case {
        const char* file;  // null: no replay
        const char* expected;
    };
    const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples";
    const std::string motion = samples.path("motion.samples");
    for (const auto& [file, expected] : {std::pair<std::string, const char*>{demo, "GAMP"},
                                          {motion, "GA--"},
                                          {"", "----"}}) {
        ScopedVariables replay;
        if (file.empty())
            unsetenv("QUARVEN_INTERNAL_SENSORS");
        else
            replay.set("QUARVEN_INTERNAL_SENSORS", file);
        FusionServiceRig rig;
        rig.threadMain = nullptr;  // the real fusion thread with its internal source
        EXPECT_EQ(flags(probeInternalSensors(rig.environment(), factory.get(), rig.calibrationPath())), expected)
            << (file.empty() ? "no replay" : file);
        // The log names what was found and how long the probe held the screen.
        auto bit = [&expected = expected](int i) { return expected[i] == '-' ? '0' : '1'; };
        const std::string line = std::string("Device sensors: gyroscope ") + bit(0) + ", accelerometer " + bit(1) +
                                 ", magnetometer " + bit(2) + ", GPS " + bit(3) + " (probe: start ";
        EXPECT_NE(rig.allLog().find(line), std::string::npos) << rig.allLog();
    }
}

TEST_F(InternalSensorAvailabilityTest, TheProbesServiceIsStoppedAndItsCalibrationWrittenBack) {
    FusionServiceRig rig;
    rig.threadMain = &countedIdleThread;
    ASSERT_FALSE(std::filesystem::exists(rig.calibrationPath()));
    const InternalSensorSet found = probeInternalSensors(rig.environment(), factory.get(), rig.calibrationPath());
    EXPECT_EQ(flags(found), "----") << "a thread without a source finds nothing";
    EXPECT_EQ(probeThreadsRunning.load(), 0) << "the probe's thread is gone when the probe returns";
    EXPECT_TRUE(std::filesystem::exists(rig.calibrationPath())) << "its calibration is written back";
}

TEST_F(InternalSensorAvailabilityTest, TheFirstAnswerIsKeptForTheRun) {
    variables.set("QUARVEN_INTERNAL_SENSORS", samples.path("motion.samples"));
    EXPECT_EQ(flags(check()), "GA--");
    EXPECT_TRUE(std::filesystem::exists(context->getPath("data/calibration.ini")))
        << "the probe's service used the application's calibration file";

    // The replay ends, but later choosers and presets are answered from the first probe.
    unsetenv("QUARVEN_INTERNAL_SENSORS");
    EXPECT_EQ(flags(check()), "GA--");
    bool g = false, a = false, m = true, p = true;
    checkInternalSensorAvailability(*flightStateIMUHostOf(context), nullptr, g, a, m, p);
    EXPECT_EQ(flags({g, a, m, p}), "GA--") << "also for another caller";

    setInternalSensorAvailabilityForTesting(nullptr);
    EXPECT_EQ(flags(check()), "----") << "a new run probes again";
}

}  // namespace
