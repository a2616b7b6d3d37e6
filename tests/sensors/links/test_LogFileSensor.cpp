// The flight log replay with a stepped clock: pace, speed, loop, stop and
// pause, seeking, the attitude resets, groups of one time, the record
// search, and logs that cannot be replayed.
#include "LogFileTestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/links/LogFileSensor.h"

namespace {

constexpr ISensorData::Type kHeading = ISensorData::HEADING;
constexpr ISensorData::Type kAltitude = ISensorData::ALTITUDE;
constexpr ISensorData::Type kAttitude = ISensorData::ATTITUDE;
constexpr ISensorData::Type kGps = ISensorData::GPS;
// The steady logs count their records in altitudes (metres): a count of
// thousands is a height an aircraft reaches, the replay takes it.
constexpr ISensorData::Type kCount = ISensorData::ALTITUDE;

// The recording device's clock at the first record of a steady log.
constexpr uint32_t kDeviceStart = 70000;

// A counting record every `step` ms from 0 to `end`, its value the record's
// number, an attitude record beside every tenth, and one GPS record first.
LogFileWriter steadyLog(uint32_t step, uint32_t end, std::vector<uint32_t> resetsAt = {}) {
    LogFileWriter w;
    const uint32_t start = kDeviceStart;
    w.record(start, kGps, std::string(128, '\0'));
    for (uint32_t t = 0, n = 0; t <= end; t += step, ++n) {
        w.record(start + t, kCount, LogFileWriter::oneValueForm(n, start + t));
        if (n % 10 == 0 || std::find(resetsAt.begin(), resetsAt.end(), t) != resetsAt.end()) {
            const bool reset = std::find(resetsAt.begin(), resetsAt.end(), t) != resetsAt.end();
            w.attitude(start + t, reset ? 3 : 0);
        }
    }
    return w.index();
}

class LogFileReplayTest : public LogFileTest {
protected:
    LogFileSensor& open(const LogFileWriter& log, ISensor::WarningLevel level = ISensor::WRONG) {
        return open(log.save(logPath("flight.dat")), level);
    }
    LogFileSensor& open(const std::string& path, ISensor::WarningLevel level = ISensor::WRONG) {
        testing::internal::CaptureStdout();
        sensor = std::make_unique<LogFileSensor>(path, &manager, level, environment());
        printed = testing::internal::GetCapturedStdout();
        return *sensor;
    }
    // One frame later.
    bool frame(uint32_t ms = 36) {
        advance(ms);
        return sensor->Update();
    }
    double value(ISensorData::Type type) {
        auto* r = dynamic_cast<AOneValueData*>(sensor->getData(type));
        return r ? r->value : -1.0;
    }
    int attitudeReset() {
        auto* r = dynamic_cast<Attitude_Data*>(sensor->getData(kAttitude));
        return r ? r->reset : -1;
    }
    // Which attitude record of a steady log is shown: its time on the log.
    double attitudeMarker() {
        auto* r = dynamic_cast<Attitude_Data*>(sensor->getData(kAttitude));
        return r ? static_cast<double>(r->timeStamp) - kDeviceStart : -1.0;
    }

    std::unique_ptr<LogFileSensor> sensor;
    std::string printed;
};

}  // namespace

TEST_F(LogFileReplayTest, OpensOnTheFirstRecordsAndOffersTheHeadersTypes) {
    LogFileWriter w({kHeading, kAltitude, kHeading});
    w.record(900, kHeading, LogFileWriter::oneValueForm(12.5, 900)).record(900, kAltitude, LogFileWriter::oneValueForm(300, 900));
    w.record(1000, kHeading, LogFileWriter::oneValueForm(13.5, 1000)).index();
    LogFileSensor& s = open(w, ISensor::MAYBE_WRONG);
    EXPECT_EQ(printed, "Error: Index already calculated.\nindexOffset: " + std::to_string(w.offsets.back() + 24) + "\n");
    EXPECT_EQ(s.getName(), "LogFile: " + logPath("flight.dat"));
    EXPECT_TRUE(s.getFault().empty());
    EXPECT_TRUE(s.isConnected());
    EXPECT_EQ(s.getSupportedDataTypes(), (std::vector<ISensorData::Type>{kHeading, kAltitude}));
    // The first group is decoded, but not marked as new.
    EXPECT_EQ(value(kHeading), 12.5);
    EXPECT_EQ(value(kAltitude), 300);
    EXPECT_FALSE(s.lastTimeUpdated(kHeading));
    EXPECT_EQ(s.getData(kGps), nullptr);
    EXPECT_FALSE(s.isDataTypeSupported(kGps));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_EQ(s.getWarning(static_cast<ISensorData::Type>(t)), ISensor::MAYBE_WRONG);
    EXPECT_EQ(std::wstring(s.getCalibLabelOverride()), L"Playback");
    EXPECT_FALSE(s.isUsableForAutomaticLogging());
    EXPECT_TRUE(s.OnCalibrate());
    EXPECT_EQ(host.playbackShown, 1);
    // It moves with the playback window until the sensor set-up goes.
    EXPECT_EQ(manager.getPrimarySeekableSensor(), &s);
    manager.unload();
    EXPECT_EQ(manager.getPrimarySeekableSensor(), nullptr);

    // The first Update says once that the data are not live.
    EXPECT_TRUE(boxes.empty());
    frame();
    frame();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"A logfile is in use.\nThe visualizations do NOT represent the actual situation.");
}

TEST_F(LogFileReplayTest, PlaysAtThePaceOfTheRecordingTimesTheSpeed) {
    // Ten minutes: at speed 2 in five, at 0.5 in twenty.
    const LogFileWriter log = steadyLog(100, 600000);
    const struct {
        float speed;
        uint32_t frameMs;
        int frames;
    } cases[] = {{2.0f, 1000, 300}, {0.5f, 1000, 1200}, {1.0f, 36, 16667}, {64.0f, 36, 261}};
    for (const auto& c : cases) {
        manager.setPlaybackSpeed(c.speed);
        manager.setPlaybackLoop(false);
        LogFileSensor& s = open(log);
        int frames = 0;
        while (s.getPlayTime() < 600000u && frames < 100000) {
            frame(c.frameMs);
            ++frames;
            const uint32_t expected = std::min<uint32_t>(600000u, static_cast<uint32_t>(frames * c.frameMs * c.speed));
            ASSERT_EQ(s.getPlayTime(), expected) << c.speed << " frame " << frames;
            // The heading shown is the latest record at the play time (one every 100 ms).
            ASSERT_EQ(value(kCount), expected / 100) << c.speed << " frame " << frames;
        }
        EXPECT_EQ(frames, c.frames) << c.speed;
        // Without loop the replay stays at the end; its data are offered 5 s more.
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame(1000));
        EXPECT_EQ(s.getPlayTime(), 600000u);
        EXPECT_FLOAT_EQ(s.getPlayPosition(), 1.0f);
        EXPECT_EQ(value(kCount), 6000);
        frame(1);
        EXPECT_FALSE(s.isDataTypeSupported(kCount));
    }
}

TEST_F(LogFileReplayTest, LoopingStartsANewPassWithTheAttitudeReset) {
    LogFileSensor& s = open(steadyLog(100, 10000));
    manager.setPlaybackLoop(true);
    for (int i = 0; i < 9; ++i) frame(1000);
    EXPECT_EQ(value(kCount), 90);
    EXPECT_EQ(attitudeReset(), 0);
    // 1.5 s later, half a second into the new pass: the part beyond the end is carried over.
    EXPECT_TRUE(frame(1500));
    EXPECT_EQ(s.getPlayTime(), 500u);
    EXPECT_EQ(value(kCount), 5);
    EXPECT_EQ(attitudeReset(), 1);
    // Then on as usual; the next attitude record read clears the reset.
    frame(1000);
    EXPECT_EQ(value(kCount), 15);
    EXPECT_EQ(attitudeReset(), 1);
    frame(500);
    EXPECT_EQ(value(kCount), 20);
    EXPECT_EQ(attitudeReset(), 0);
}

TEST_F(LogFileReplayTest, StoppingGoesBackToTheFirstRecordsAndPausingHolds) {
    LogFileSensor& s = open(steadyLog(100, 60000));
    for (int i = 0; i < 20; ++i) frame(1000);
    EXPECT_EQ(value(kCount), 200);
    // The GPS record came only at the start: offered 5 s after it was read, then no more.
    EXPECT_FALSE(s.isDataTypeSupported(kGps));
    EXPECT_EQ(s.getData(kGps), nullptr);

    manager.setPlaybackState(SensorManager::PAUSED);
    for (int i = 0; i < 60; ++i) EXPECT_FALSE(frame(1000));
    EXPECT_EQ(s.getPlayTime(), 20000u);
    // A minute later what was fresh when playback halted is still offered.
    EXPECT_TRUE(s.isDataTypeSupported(kCount));
    EXPECT_TRUE(s.isDataTypeSupported(kAttitude));
    EXPECT_FALSE(s.isDataTypeSupported(kGps));
    manager.setPlaybackState(SensorManager::PLAYING);
    frame(1000);
    EXPECT_EQ(value(kCount), 210);

    manager.setPlaybackState(SensorManager::STOPPED);
    EXPECT_TRUE(frame());
    EXPECT_EQ(s.getPlayTime(), 0u);
    EXPECT_EQ(value(kCount), 0);
    EXPECT_TRUE(s.lastTimeUpdated(kGps));
    EXPECT_EQ(attitudeReset(), 1);
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(frame(1000));
    EXPECT_TRUE(s.isDataTypeSupported(kGps));  // stopped, it holds like a pause
}

TEST_F(LogFileReplayTest, SeeksToAFractionAndResetsTheAttitudeAfterAMoveBack) {
    LogFileSensor& s = open(steadyLog(100, 600000));
    s.setPlayPosition(0.5f);
    EXPECT_EQ(s.getPlayTime(), 300000u);
    EXPECT_FLOAT_EQ(s.getPlayPosition(), 0.5f);
    manager.setPlaybackState(SensorManager::PAUSED);
    EXPECT_TRUE(frame());
    EXPECT_EQ(value(kCount), 3000);
    EXPECT_EQ(attitudeReset(), 0);
    s.setPlayPosition(0.25f);
    EXPECT_TRUE(frame());
    EXPECT_EQ(value(kCount), 1500);
    EXPECT_EQ(attitudeMarker(), 150000);
    EXPECT_EQ(attitudeReset(), 1);
    // A fraction beyond the log is brought onto it; nonsense is the start.
    manager.setPlaybackLoop(false);
    s.setPlayPosition(3.0f);
    EXPECT_EQ(s.getPlayTime(), 600000u);
    manager.setPlaybackLoop(true);
    s.setPlayPosition(1.25f);
    EXPECT_EQ(s.getPlayTime(), 150000u);
    s.setPlayPosition(-1.0f);
    EXPECT_EQ(s.getPlayTime(), 0u);
    s.setPlayPosition(std::nanf(""));
    EXPECT_EQ(s.getPlayTime(), 0u);
}

TEST_F(LogFileReplayTest, PassingAnAttitudeResetReadsItFirst) {
    LogFileSensor& s = open(steadyLog(100, 600000, {250300, 400300}));
    manager.setPlaybackSpeed(64.0f);
    s.setPlayPosition(0.4f);
    frame(0);
    EXPECT_EQ(s.getPlayTime(), 240000u);
    EXPECT_EQ(value(kCount), 2400);
    // A frame at speed 64 passes a reset: the replay stops there.
    for (const uint32_t reset : {250300u, 400300u}) {
        EXPECT_TRUE(frame(3000));
        EXPECT_EQ(s.getPlayTime(), reset);
        EXPECT_EQ(attitudeReset(), 3);
        EXPECT_EQ(attitudeMarker(), reset);
    }
    // None lies ahead any more: on at speed.
    EXPECT_TRUE(frame(3000));
    EXPECT_EQ(s.getPlayTime(), 400300u + 192000u);
    EXPECT_EQ(value(kCount), 5923);
}

TEST_F(LogFileReplayTest, RecordsOfOneTimeAreDecodedInOneUpdate) {
    LogFileWriter w;
    for (uint32_t t : {0u, 100u, 200u, 300u}) {
        w.record(t, kHeading, LogFileWriter::oneValueForm(t, t));
        w.record(t, kAltitude, LogFileWriter::oneValueForm(t + 1, t));
        w.record(t, ISensorData::GROUND_SPEED, LogFileWriter::oneValueForm(t + 2, t));
    }
    LogFileSensor& s = open(w.index());
    EXPECT_TRUE(frame(250));  // into the group of 200
    for (ISensorData::Type t : {kHeading, kAltitude, ISensorData::GROUND_SPEED}) EXPECT_TRUE(s.lastTimeUpdated(t)) << t;
    EXPECT_EQ(value(kHeading), 200);
    EXPECT_EQ(value(kAltitude), 201);
    EXPECT_EQ(value(ISensorData::GROUND_SPEED), 202);
    // Nothing new in the next frame.
    EXPECT_FALSE(frame(10));
    EXPECT_FALSE(s.lastTimeUpdated(kHeading));
}

TEST_F(LogFileReplayTest, FindsTheLatestRecordAtThePlayTimeOnEvenAndUnevenLogs) {
    const std::vector<std::vector<uint32_t>> logs = {
        {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000000},                  // a burst, then a long gap
        {0, 999990, 999991, 999992, 999993, 999994, 1000000},     // a long gap, then a burst
        {0, 0, 0, 50, 50, 50, 50, 60, 1000, 1000},                // groups of one time
        {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095},
    };
    for (const std::vector<uint32_t>& times : logs) {
        LogFileWriter w;
        for (uint32_t t : times) w.record(t, kHeading, LogFileWriter::oneValueForm(t, t));
        LogFileSensor& s = open(w.index());
        manager.setPlaybackState(SensorManager::PAUSED);
        std::vector<uint32_t> probes;
        for (uint32_t t : times)
            for (int64_t d : {-1, 0, 1}) probes.push_back(static_cast<uint32_t>(std::max<int64_t>(0, t + d)));
        probes.push_back(times.back() / 2);
        // From the first record, and from each record a seek moved to.
        for (uint32_t from : probes) {
            s.setPlayPosition(static_cast<float>(std::min(from, times.back())) / static_cast<float>(times.back()));
            frame(0);
            for (uint32_t p : probes) {
                if (p > times.back()) continue;
                const int expected = static_cast<int>(std::upper_bound(times.begin(), times.end(), p) - times.begin()) - 1;
                ASSERT_EQ(s.findRecord(p), expected) << "play time " << p << " from " << s.getCurrentRecord();
            }
        }
    }
}

TEST_F(LogFileReplayTest, ALogOfOneTimeOrCutShortEndsWhereItsRecordsEnd) {
    // Every record at one time: no length to play or wrap around.
    LogFileWriter same;
    for (int i = 0; i < 4; ++i) same.record(777, kHeading, LogFileWriter::oneValueForm(i, 777));
    LogFileSensor& s = open(same.index());
    EXPECT_EQ(value(kHeading), 3);  // the whole group, once
    manager.setPlaybackLoop(true);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame(1000));
    EXPECT_EQ(s.getPlayPosition(), 0.0f);
    s.setPlayPosition(0.7f);
    EXPECT_FALSE(frame());
    manager.setPlaybackState(SensorManager::STOPPED);
    EXPECT_FALSE(frame());

    // A recording cut in its last record, indexed by the replay: every whole record comes, that one never.
    manager.setPlaybackState(SensorManager::PLAYING);
    LogFileWriter cut;
    cut.record(0, kHeading, LogFileWriter::oneValueForm(1, 0)).record(100, kHeading, LogFileWriter::oneValueForm(2, 100));
    cut.record(200, kAltitude, LogFileWriter::oneValueForm(3, 200));
    cut.bytes.resize(cut.bytes.size() - 5);
    LogFileSensor& c = open(cut.save(logPath("cut.dat")));
    ASSERT_TRUE(c.getFault().empty()) << c.getFault();
    EXPECT_EQ(c.getRecordCount(), 3);
    EXPECT_TRUE(frame(150));
    EXPECT_EQ(value(kHeading), 2);
    for (int i = 0; i < 8; ++i) {
        frame(50);
        EXPECT_FALSE(c.lastTimeUpdated(kAltitude)) << c.getPlayTime();
    }
}

TEST_F(LogFileReplayTest, SkipsRecordsOfTypesTheHeaderDidNotList) {
    LogFileWriter w({kHeading});
    w.record(0, kHeading, LogFileWriter::oneValueForm(1, 0));
    w.record(100, kAltitude, LogFileWriter::oneValueForm(2, 100));
    w.record(100, 99, std::string(12, 'x'));
    w.record(100, kHeading, LogFileWriter::oneValueForm(3, 100));
    w.record(200, kHeading, std::string(3, 'x'));  // too short to decode
    w.record(300, kHeading, LogFileWriter::oneValueForm(5, 300));
    LogFileSensor& s = open(w.index());
    manager.setPlaybackLoop(false);
    EXPECT_TRUE(frame(150));
    EXPECT_EQ(value(kHeading), 3);
    EXPECT_FALSE(s.lastTimeUpdated(kAltitude));
    EXPECT_EQ(s.getData(kAltitude), nullptr);
    EXPECT_FALSE(frame(100));
    EXPECT_EQ(value(kHeading), 3);
    // The last record comes when the play time reaches the end.
    EXPECT_TRUE(frame(100));
    EXPECT_EQ(value(kHeading), 5);
}

TEST_F(LogFileReplayTest, ALogBeingRecordedIsIndexedInMemoryOnly) {
    LogFileWriter w;
    w.record(10, kHeading, LogFileWriter::oneValueForm(1, 10)).record(20, kHeading, LogFileWriter::oneValueForm(2, 20));
    const std::string path = w.save(logPath("live.dat"));
    const int recorder = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(recorder, LOCK_EX), 0);
    LogFileSensor& s = open(path);
    EXPECT_TRUE(s.getFault().empty()) << s.getFault();
    EXPECT_EQ(s.getRecordCount(), 2);
    EXPECT_TRUE(frame(10));
    EXPECT_EQ(value(kHeading), 2);
    EXPECT_EQ(TempDir::read(path), w.bytes);
    ::close(recorder);
}

TEST_F(LogFileReplayTest, ALogThatCannotBeReplayedOffersNoDataAndSaysWhy) {
    LogFileWriter version2(LogFileWriter::allIds(), 2);
    version2.record(0, kHeading, LogFileWriter::oneValueForm(1, 0));
    host.home.write("Logs/folder.dat/x", "");
    const struct {
        const char* name;
        std::function<std::string()> make;
        const char* fault;
    } cases[] = {
        {"missing", [&] { return logPath("missing.dat"); }, "it does not exist"},
        {"a folder", [&] { return logPath("folder.dat"); }, "it is not a file"},
        {"version 2", [&] { return version2.save(logPath("v2.dat")); }, "its version 2 is not supported"},
        {"damaged index",
         [&] {
             LogFileWriter w;
             w.record(0, kHeading, LogFileWriter::oneValueForm(1, 0)).indexWithCounts({}, 1000, {}, 0);
             return w.save(logPath("bad.dat"));
         },
         "its index counts 1000 records, more than the file holds"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        logLines.clear();
        const std::string path = c.make();
        LogFileSensor& s = open(path);
        EXPECT_EQ(s.getFault(), c.fault) << c.name;
        EXPECT_FALSE(s.isConnected()) << c.name;
        EXPECT_EQ(s.getSupportedDataTypes().size(), 23u) << c.name;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
            EXPECT_FALSE(s.isDataTypeSupported(static_cast<ISensorData::Type>(t))) << c.name;
            EXPECT_EQ(s.getData(static_cast<ISensorData::Type>(t)), nullptr) << c.name;
        }
        EXPECT_FALSE(frame()) << c.name;
        EXPECT_FALSE(frame()) << c.name;
        const std::wstring wide(path.begin(), path.end());
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0], L"The log file " + wide + L" cannot be replayed: " +
                                std::wstring(c.fault, c.fault + std::strlen(c.fault)) + L".\nIt offers no data.")
            << c.name;
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_EQ(logLines[0], "LogFile: " + path + " cannot be replayed: " + c.fault + ".") << c.name;
        EXPECT_EQ(s.getPlayPosition(), 0.0f);
        s.setPlayPosition(0.5f);
        EXPECT_EQ(s.getPlayTime(), 0u);
    }
    // A refusal of the factory (a name leading out of the log folder) opens nothing.
    sensor = std::make_unique<LogFileSensor>(logPath("../x.dat"), &manager, ISensor::GOOD, environment(),
                                             "its name leads out of the log folder");
    EXPECT_EQ(sensor->getFault(), "its name leads out of the log folder");
    EXPECT_FALSE(sensor->isDataTypeSupported(kHeading));
}

TEST_F(LogFileReplayTest, PlaysOnAcrossAWrapOfTheMillisecondCounter) {
    millis = 0xFFFFFFC0u;  // 64 ms before the 32-bit counter wraps
    LogFileSensor& s = open(steadyLog(100, 10000));
    frame(100);
    // Across the wrap the elapsed time comes out 1 ms short, as the index's relative times do.
    EXPECT_EQ(s.getPlayTime(), 99u);
    EXPECT_EQ(value(kCount), 0);
    for (int i = 0; i < 5; ++i) frame(100);
    EXPECT_EQ(s.getPlayTime(), 599u);
    EXPECT_EQ(value(kCount), 5);
}
