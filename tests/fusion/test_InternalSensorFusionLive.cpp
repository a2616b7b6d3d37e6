// The fusion service with its real thread on the program clock, as the
// cockpit runs it: the device's sensors are the replay of a sample file when
// QUARVEN_INTERNAL_SENSORS names one, and nothing at all without it.
#include <gtest/gtest.h>

#include "FusionServiceRig.h"
#include "fusion/SampleReplay.h"
#include "support/ScopedVariables.h"
#include "util/timing.h"

namespace {

// Frames of the cockpit: an Update, then the rest of a frame's time.
void runFrames(InternalSensorFusion& service, int frames) {
    for (int i = 0; i < frames; ++i) {
        std::string text;
        int ms = 0;
        bool warning = false;
        service.Update(text, ms, warning);
        delay(20);
    }
}

}  // namespace

TEST(InternalSensorFusionLive, PlainLinuxWithoutTheReplayHasNoSensorsAndPublishesNoPosition) {
    ScopedVariables vars;
    vars.set(SampleReplay::kEnvironmentVariable, "");
    unsetenv(SampleReplay::kEnvironmentVariable);
    FusionServiceRig rig;
    rig.threadMain = nullptr;
    auto service = rig.make();
    ASSERT_FALSE(startService(*service));
    bool gyro = true, acc = true, mag = true, gps = true;
    service->checkAvailable(gyro, acc, mag, gps);
    EXPECT_FALSE(gyro || acc || mag || gps);

    runFrames(*service, 25);
    for (ISensorData::Type type : {ISensorData::GPS, ISensorData::POSITION, ISensorData::ALTITUDE,
                                   ISensorData::GROUND_SPEED, ISensorData::VERTICAL_SPEED})
        EXPECT_EQ(service->getWarning(type), ISensor::WRONG) << "type " << type;
    const auto* position = static_cast<const Position_Data*>(service->getData(ISensorData::POSITION));
    EXPECT_EQ(position->timeStamp, 0u) << "no position was published";
    EXPECT_EQ(position->latitude, Position_Data().latitude);
    const std::string details = service->getSensorDetails();
    EXPECT_NE(details.find("Raw Accelerometer: not available\n"), std::string::npos) << details;
    EXPECT_NE(details.find("GPS: not available\n"), std::string::npos) << details;
}

TEST(InternalSensorFusionLive, WithTheReplayTheSensorsArePresentAndRecordsChangeOnlyAtUpdate) {
    ScopedVariables vars;
    vars.set(SampleReplay::kEnvironmentVariable, QUARVEN_SOURCE_DIR "/tools/imu-flight/flights/turns.samples");
    FusionServiceRig rig;
    rig.threadMain = nullptr;
    auto service = rig.make();
    ASSERT_FALSE(startService(*service));
    bool gyro = false, acc = false, mag = false, gps = false;
    service->checkAvailable(gyro, acc, mag, gps);
    EXPECT_TRUE(gyro);
    EXPECT_TRUE(acc);
    EXPECT_TRUE(mag);

    runFrames(*service, 10);
    const auto* attitude = static_cast<const Attitude_Data*>(service->getData(ISensorData::ATTITUDE));
    const uint32_t published = attitude->timeStamp;
    EXPECT_NE(published, 0u) << "the thread's attitude was published";
    delay(60);  // the thread runs on meanwhile
    EXPECT_EQ(attitude->timeStamp, published) << "between frames the published record stays";
    runFrames(*service, 1);
    EXPECT_GT(attitude->timeStamp, published) << "the next frame publishes the newer one";
}
