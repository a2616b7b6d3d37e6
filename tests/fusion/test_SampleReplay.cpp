// The sample file and its replay into the internal source: bad lines, the
// samples due when a reader locks, the fix record, the integration from the
// handed-back attitude with adjacent delta rotations, the corrections the
// fusion handed back, and the environment variable that starts a replay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "fusion/FusionClock.h"
#include "fusion/SampleReplay.h"
#include "support/TempDir.h"
#include "util/Quaternion.h"

using Vec = irr::core::vector3d<double>;

namespace {
SampleFile parse(const std::string& text, std::vector<std::string>* log = nullptr) {
    std::istringstream in(text);
    return SampleFile::read(in, "flight.samples", [log](const std::string& line) {
        if (log) log->push_back(line);
    });
}

struct ReplayRig {
    FusionClock::SteppedScope clock{100.0};
    InternalRawDataSource source{nullptr, 0};
    SampleReplay* replay = nullptr;
    explicit ReplayRig(const std::string& text, bool loop = false) {
        auto owned = std::make_unique<SampleReplay>(parse(text), 100.0, loop);
        replay = owned.get();
        source.setFeeder(std::move(owned));
    }
    // Locks at `t` seconds after the replay's start and runs the reads.
    template <typename Reads>
    void at(double t, Reads reads) {
        FusionClock::setStepped(100.0 + t);
        source.receiveAndLockData(nullptr, FusionClock::getMilliSecs());
        reads();
        source.unLock();
    }
};

double angle(const Matrix3x3& a, const Matrix3x3& b) { return Quaternion(a).angleWith(Quaternion(b)); }
} // namespace

TEST(SampleFile, BadLinesAreLoggedWithFileAndLineAndTheRestIsRead) {
    std::vector<std::string> log;
    const SampleFile file = parse(
        "# comment\n"
        "imu 0 0 -9.81 0 0 0 0\n"
        "imu 0.01 0 -9.81 0 0 0\n" // a value short
        "gyro 0.02 1 2 3\n"        // no such kind
        "imu 0.03 0 nan 0 0 0 0\n" // not finite
        "mag 0.04 1 2 3 extra\n"
        "\n"
        "mag 0.05 20 -40 -15\n"
        "imu 0.04 0 -9.81 0 0 0 0\n" // back in time
        "fix 0.06 10 0 1.5 47.5 11.5 600 80 90 1 9 0.8 1\n"
        "fix 0.07 10 0 1.5 147.5 11.5 600 80 90 1 9 0.8 1\n" // no latitude
        "ref 0.08 1 2 3\n",
        &log);
    ASSERT_EQ(file.samples.size(), 3u);
    EXPECT_EQ(file.samples[1].kind, RawSample::MAG);
    EXPECT_EQ(file.samples[2].kind, RawSample::FIX);
    ASSERT_EQ(file.fixes.size(), 1u);
    EXPECT_EQ(file.fixes[0].latitude, 47.5);
    ASSERT_EQ(file.references.size(), 1u);
    EXPECT_FALSE(file.references[0].full);
    const std::vector<std::string> expected = {
        "flight.samples:3: not a sample, skipped",        "flight.samples:4: not a sample, skipped",
        "flight.samples:5: not a finite sample, skipped", "flight.samples:6: not a sample, skipped",
        "flight.samples:9: not in time order, skipped",   "flight.samples:11: not a sample, skipped"};
    EXPECT_EQ(log, expected);
    std::vector<std::string> missing;
    const SampleFile none = SampleFile::readFile("/nonexistent/flight.samples",
                                                 [&](const std::string& line) { missing.push_back(line); });
    EXPECT_TRUE(none.samples.empty());
    EXPECT_EQ(missing, std::vector<std::string>{"/nonexistent/flight.samples: cannot be read, nothing played"});
}

// A million junk lines were two million console lines: the first bad lines
// are named, one line counts the rest.
TEST(SampleFile, AFileOfJunkCostsAFewLinesNotOneALine) {
    std::string junk;
    for (int i = 0; i < 100000; ++i) junk += "junk " + std::to_string(i) + "\n";
    junk += "imu 1 0 0 -9.81 0 0 0\n";
    std::vector<std::string> log;
    const SampleFile file = parse(junk, &log);
    EXPECT_EQ(file.samples.size(), 1u);
    ASSERT_GE(log.size(), 11u);
    EXPECT_LT(log.size(), 40u) << "ten lines a second, and the count at the end";
    EXPECT_EQ(log[0], "flight.samples:1: not a sample, skipped");
    EXPECT_NE(log.back().find("more lines that are no samples skipped"), std::string::npos) << log.back();
}

// Only a regular file of a bounded size is read: /dev/zero reached 6.5 GiB,
// a pipe would wait for a writer for good.
TEST(SampleFile, APipeOrADeviceIsNamedAndNotRead) {
    TempDir folder;
    const std::string pipe = folder.path("flight.samples");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero"), folder.path()}) {
        SCOPED_TRACE(path);
        std::vector<std::string> log;
        const SampleFile none = SampleFile::readFile(path, [&](const std::string& line) { log.push_back(line); });
        EXPECT_TRUE(none.samples.empty());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind(path + ": is ", 0), 0u) << log[0];
        EXPECT_NE(log[0].find("nothing played"), std::string::npos) << log[0];
    }
}

TEST(SampleFile, WritesWhatItReads) {
    const SampleFile file = parse(
        "ref 0 1 2 3 4 47.1234567891 11.5 600 80 90\n"
        "imu 0 0.1 -9.81 0.2 0.001 -0.002 0.003\n"
        "mag 0 20 -40 -15\n"
        "baro 0 950.5 12\n"
        "fix 0 10 0 1.5 47.5 11.5 600 80 90 1 9 0.8 1\n");
    std::ostringstream out;
    file.write(out);
    const SampleFile again = parse(out.str());
    ASSERT_EQ(again.samples.size(), 4u);
    EXPECT_EQ(again.samples[0].g, Vec(0.001, -0.002, 0.003));
    EXPECT_EQ(again.samples[2].pressure, 950.5);
    EXPECT_NEAR(again.references[0].latitude, 47.1234567891, 1e-9);
    EXPECT_EQ(again.fixes[0].satellites, 9);
}

TEST(SampleReplay, WritesTheSamplesDueWhenAReaderLocks) {
    ReplayRig rig(
        "imu 0 0 -9.81 0 0 0 0\n"
        "baro 0 1000 -300\n"
        "imu 0.5 1 -9.81 0 0 0 0\n"
        "mag 0.6 20 -40 -15\n"
        "fix 0.7 10 20 30.25 47.5 11.5 600 80 90 1 9 0.8 1\n"
        "baro 0.8 999 15\n");
    GPS_Data fix;
    rig.at(0.49, [&] {
        Vec a;
        double d = 0;
        EXPECT_TRUE(rig.source.getAcc(a));
        EXPECT_EQ(a.X, 0.0);
        EXPECT_FALSE(rig.source.getMag(a));
        EXPECT_FALSE(rig.source.getGPS(fix)) << "no fix before the first fix line";
        EXPECT_TRUE(rig.source.getPressure(d));
        EXPECT_FALSE(rig.source.getTemperature(d)) << "-300: no temperature";
    });
    rig.at(0.7, [&] {
        Vec a;
        EXPECT_TRUE(rig.source.getAcc(a));
        EXPECT_EQ(a.X, 1.0);
        EXPECT_TRUE(rig.source.getMag(a));
        EXPECT_TRUE(rig.source.getGPS(fix));
        double d = 0;
        EXPECT_TRUE(rig.source.getPressure(d));
        EXPECT_EQ(d, 1000.0);
    });
    EXPECT_EQ(fix.hour, 10);
    EXPECT_EQ(fix.minute, 20);
    EXPECT_EQ(fix.second, 30);
    EXPECT_EQ(fix.millisecond, 250);
    EXPECT_EQ(fix.timeStamp, 100700u);
    EXPECT_EQ(fix.fixQuality, 1);
    EXPECT_EQ(fix.satellites, 9);
    EXPECT_EQ(fix.hdop, 0.8);
    EXPECT_EQ(fix.status, 1);
    EXPECT_EQ(fix.groundSpeed, 80.0);
    EXPECT_TRUE(fix.positionAvailable && fix.speedAvailable && fix.timeAvailable && fix.dopAvailable);
    EXPECT_FALSE(rig.replay->isFinished());
    rig.at(5.0, [] {});
    EXPECT_TRUE(rig.replay->isFinished());
    EXPECT_EQ(rig.replay->getWritten(), 6);
}

TEST(SampleReplay, IntegratesFromTheHandedBackAttitudeWithAdjacentDeltas) {
    // One second at 0.5 rad/s about the up axis, sampled at 100 Hz.
    std::string text;
    for (int i = 0; i <= 200; ++i) text += "imu " + std::to_string(i / 100.0) + " 0 -9.81 0 0 0.5 0\n";
    ReplayRig rig(text);
    Matrix3x3 integrated, total;
    double lastEnd = 100.0;
    for (double t : {0.25, 0.5, 0.5, 0.75, 1.0}) {
        rig.at(t, [&] {
            Matrix3x3 delta;
            double t0 = 0, t1 = 0;
            ASSERT_TRUE(rig.source.getDeltaMatrix(delta, t0, t1));
            EXPECT_NEAR(t0, lastEnd, 1e-9) << "deltas never overlap";
            EXPECT_NEAR(t1, 100.0 + t, 1e-9);
            lastEnd = t1;
            total = total * delta;
            ASSERT_TRUE(rig.source.getIntegratedMatrix(integrated));
        });
    }
    EXPECT_LT(angle(integrated, createYawMatrix(0.5)), 1e-9);
    EXPECT_LT(angle(total, createYawMatrix(0.5)), 1e-9);
    // The fused attitude handed back is where the integration goes on from.
    rig.source.setInterpolatedMatrix(nullptr, createPitchMatrix(0.1));
    rig.at(2.0, [&] { rig.source.getIntegratedMatrix(integrated); });
    EXPECT_LT(angle(integrated, createPitchMatrix(0.1) * createYawMatrix(0.5)), 1e-9);
}

TEST(SampleReplay, AppliesTheCorrectionsTheFusionHandedBack) {
    ReplayRig rig(
        "imu 0 0 -9.81 0 0.1 0.2 0.3\n"
        "mag 0 20 -40 -15\n"
        "imu 1 0 -9.81 0 0.1 0.2 0.3\n"
        "mag 1 20 -40 -15\n");
    rig.source.setCalibrationBias(nullptr, -0.1, -0.2, -0.3, 0.19);
    rig.at(0.0, [&] { rig.source.setMagCalibration(nullptr, -20, 40, 15); });
    const Matrix3x3 installation = createRollMatrix(0.5 * M_PI);
    rig.source.setCalibrationMatrix(nullptr, installation);
    rig.at(1.0, [&] {
        Vec v;
        rig.source.getGyro(v);
        EXPECT_LT(v.getLength(), 1e-12);
        rig.source.getAcc(v);
        // Lengthened to 10 m/s², then turned a quarter about the forward axis.
        EXPECT_NEAR(v.X, 10.0, 1e-12);
        EXPECT_NEAR(v.Y, 0.0, 1e-12);
        rig.source.getMag(v);
        EXPECT_LT(v.getLength(), 1e-12);
        rig.source.getUnCalibratedMag(v);
        EXPECT_EQ(v, Vec(20, -40, -15));
    });
}

TEST(SampleReplay, ALoopStartsOverWithoutRepeatingItsJoin) {
    ReplayRig rig(
        "imu 0 0 -9.81 0 0 0 0\n"
        "imu 1 0 -9.81 0 0 0 0\n"
        "imu 2 0 -9.81 0 0 0 0\n",
        true);
    rig.at(6.5, [] {});
    // 0, 1, 2, then 3, 4 and 5, 6 of the later passes (their first sample is the join).
    EXPECT_EQ(rig.replay->getWritten(), 7);
    EXPECT_FALSE(rig.replay->isFinished());
}

TEST(SampleReplay, TheEnvironmentVariableNamesTheFilePlayed) {
    const struct {
        const char* file;  // null: the variable unset
        bool plays;
    } cases[] = {{nullptr, false},
                 {"", false},
                 {"/nonexistent/flight.samples", false},
                 {QUARVEN_SOURCE_DIR "/tools/imu-flight/flights/turns.samples", true}};
    for (const auto& c : cases) {
        if (c.file)
            setenv(SampleReplay::kEnvironmentVariable, c.file, 1);
        else
            unsetenv(SampleReplay::kEnvironmentVariable);
        std::unique_ptr<InternalRawDataSource> source = createInternalRawDataSource(nullptr, 0);
        unsetenv(SampleReplay::kEnvironmentVariable);
        source->receiveAndLockData(nullptr, 0);
        Vec a;
        GPS_Data fix;
        EXPECT_EQ(source->getAcc(a), c.plays) << (c.file ? c.file : "unset") << ": the first sample is due at once";
        EXPECT_EQ(source->getGPS(fix), c.plays);
        source->unLock();
    }
}
