// The life of the fusion service's thread: a start that is confirmed or never
// is, the stop by the exit request within one iteration, and many lives one
// after the other without a thread left behind.
#include <gtest/gtest.h>

#include <atomic>

#include "FusionServiceRig.h"
#include "fusion/FusionThread.h"
#include "util/IniFile.h"
#include "util/timing.h"

namespace {

std::atomic<int> liveThreads{0};
std::atomic<int> iterationsAfterExit{0};

// A thread whose set-up never ends: it only waits for the exit request.
void* neverRunning(void* argument) {
    auto* service = static_cast<InternalSensorFusion*>(argument);
    ++liveThreads;
    while (!service->exitRequested()) delay(1);
    --liveThreads;
    return nullptr;
}

// The product's thread, counted.
void* countedSocketMain(void* argument) {
    ++liveThreads;
    InternalSensorFusion::SocketMain(argument);
    --liveThreads;
    return nullptr;
}

// The loop of SocketMain, counting the iterations that began after the exit
// request had been seen.
void* countingLoop(void* argument) {
    auto* service = static_cast<InternalSensorFusion*>(argument);
    ++liveThreads;
    {
        FusionThread thread(*service);
        thread.setUp();
        InternalSensorFusionTestPeer(*service).reportRunning();
        bool exitSeen = false;
        while (thread.iterate()) {
            if (exitSeen) ++iterationsAfterExit;
            exitSeen = exitSeen || service->exitRequested();
        }
        if (exitSeen) ++iterationsAfterExit;  // the last one, which ended the loop
    }
    --liveThreads;
    return nullptr;
}

}  // namespace

TEST(InternalSensorFusionThread, AThreadThatNeverRunsGivesTheErrorBoxAndIsGone) {
    FusionServiceRig rig;
    rig.useOwnClock = true;  // the ten seconds pass in the rig's clock
    rig.threadMain = &neverRunning;
    rig.home.write("data/calibration.ini", "GyroBias.X = 0.5\n");
    auto service = rig.make();

    EXPECT_FALSE(startService(*service));
    EXPECT_FALSE(service->isThreadStarted());
    EXPECT_EQ(liveThreads.load(), 0) << "the thread was stopped and joined";
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0], L"Error: Sensor thread init failed.");
    EXPECT_GT(rig.clock.load(), InternalSensorFusion::START_TIMEOUT_SECS);
    EXPECT_LT(rig.clock.load(), InternalSensorFusion::START_TIMEOUT_SECS + 0.1);

    // Accessors stay safe; the availability probe does not wait for a thread that is gone.
    const double before = rig.clock.load();
    bool g = true, a = true, m = true, gps = true;
    service->checkAvailable(g, a, m, gps);
    EXPECT_FALSE(g || a || m || gps);
    EXPECT_EQ(rig.clock.load(), before);
    EXPECT_EQ(service->getSensorDetails(), "-");
    EXPECT_EQ(service->getWarning(ISensorData::ATTITUDE), ISensor::WRONG);

    // The next frame tries again, box and all.
    EXPECT_FALSE(startService(*service));
    EXPECT_EQ(rig.boxes.size(), 2u);
    EXPECT_EQ(liveThreads.load(), 0);
    service.reset();
    EXPECT_NEAR(std::stod(IniFile(rig.calibrationPath()).get("", "GyroBias.X")), 0.5, 1e-12)
        << "the calibration read at the start is kept";
}

TEST(InternalSensorFusionThread, TheStopEndsTheLoopWithinOneIteration) {
    FusionServiceRig rig;
    rig.threadMain = &countingLoop;
    for (int life = 0; life < 5; ++life) {
        iterationsAfterExit = 0;
        auto service = rig.make();
        ASSERT_FALSE(startService(*service));
        ASSERT_TRUE(service->isThreadStarted());
        std::string text;
        int ms = 0;
        bool warning = false;
        EXPECT_TRUE(service->Update(text, ms, warning));
        delay(3);  // a few iterations
        service.reset();
        EXPECT_EQ(liveThreads.load(), 0);
        EXPECT_LE(iterationsAfterExit.load(), 1) << "no iteration begins after the one that saw the request";
    }
}

TEST(InternalSensorFusionThread, AHundredStartsAndStopsLeaveNoThread) {
    FusionServiceRig rig;
    rig.threadMain = &countedSocketMain;
    for (int life = 0; life < 100; ++life) {
        auto service = rig.make();
        ASSERT_FALSE(startService(*service)) << "life " << life;
        ASSERT_EQ(liveThreads.load(), 1);
        ASSERT_TRUE(startService(*service)) << "publishes from the second call on";
        service->issueMsg("m", false, 10);
        service.reset();
        ASSERT_EQ(liveThreads.load(), 0) << "life " << life;
    }
    // Every life read the file and wrote it back.
    EXPECT_TRUE(IniFile(rig.calibrationPath()).isAvailable("", "GyroBias.X"));
}

TEST(InternalSensorFusionThread, AServiceNeverStartedEndsWithoutAThread) {
    FusionServiceRig rig;
    rig.threadMain = &countedSocketMain;
    auto service = rig.make();
    service->joinSensorThread();  // nothing to join
    service.reset();
    EXPECT_EQ(liveThreads.load(), 0);
}
