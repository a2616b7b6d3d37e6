// Fusion on simulated flights against their truth: the rest calibration of a
// standing phase recovers the injected gyro bias; in flight, with the truth
// as the only reference, released drift offsets move the bias correction
// toward the injected bias; two replays under the stepped clock agree to the
// bit. And on a real recording: gyro fusion pulled toward the tilt of the
// smoothed acceleration follows the recording's own roll and pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>

#include "FlightRig.h"
#include "fusion/AttitudeHelpers.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"
#include "util/angles.h"

using Vec = irr::core::vector3d<double>;

namespace {
ImuSimulator simulatorFor(const std::string& name, double hz) {
    const ImuFlight f = imuFlightByName(name);
    ImuRates rates;
    rates.imuHz = hz;
    return ImuSimulator(ImuTrajectory(f.segments, f.startTrackDeg, f.startAltitudeM), ImuErrors(), rates, f.latitude,
                        f.longitude);
}

// The truth as the fusion's only reference: the device's attitude.
std::function<bool(double, Matrix3x3&)> truthOf(const std::string& name, const ImuSimulator& sim) {
    const ImuFlight f = imuFlightByName(name);
    auto trajectory = std::make_shared<ImuTrajectory>(f.segments, f.startTrackDeg, f.startAltitudeM);
    const Matrix3x3 installation = sim.installation();
    return [trajectory, installation](double t, Matrix3x3& r) {
        r = trajectory->advanceTo(t).attitude * installation;
        return true;
    };
}

double degreesBetween(const Matrix3x3& a, const Matrix3x3& b) {
    return Quaternion(a).angleWith(Quaternion(b)) * kDegreesPerRadian;
}
} // namespace

TEST(FusionOnFlights, RestCalibrationRecoversTheInjectedBias) {
    const SampleFile file = SampleFile::readFile(QUARVEN_SOURCE_DIR "/tools/imu-flight/flights/rest-takeoff.samples",
                                                 nullptr);
    ASSERT_FALSE(file.samples.empty());
    ImuSimulator sim = simulatorFor("rest-takeoff", 50.0);
    sim.fly();
    FlightRig rig(file);
    rig.run(0.0, 24.0, 0.02, nullptr);
    ASSERT_GE(rig.restWindows, 1);
    const Vec injected = sim.biasAt(24.0);
    const Vec recovered = -rig.correction;
    std::printf("rest: injected bias (%.5f, %.5f, %.5f) rad/s, recovered (%.5f, %.5f, %.5f), %d windows\n", injected.X,
                injected.Y, injected.Z, recovered.X, recovered.Y, recovered.Z, rig.restWindows);
    EXPECT_LT((recovered - injected).getLength(), 0.0005);
    EXPECT_NEAR(rig.accLength, 0.0, 0.15) << "the scale errors lengthen or shorten 1 g a little";
    // Taxi and take-off: no further rest window.
    const int windows = rig.restWindows;
    rig.run(24.02, 60.0, 0.02, nullptr);
    EXPECT_EQ(rig.restWindows, windows);
    EXPECT_FALSE(rig.fusion.isAtRest());
}

TEST(FusionOnFlights, ReleasedDriftOffsetsMoveTheBiasTowardTheInjectedOne) {
    ImuSimulator sim = simulatorFor("drift", 50.0);
    FlightRig rig(sim.fly());
    rig.restDetection = false;
    rig.run(0.0, 200.0, 0.02, truthOf("drift", sim));
    const Vec injected = sim.biasAt(200.0);
    const Vec left = injected + rig.correction;
    std::printf("drift: %d releases, correction (%.5f, %.5f, %.5f), bias left %.5f of %.5f rad/s\n", rig.releases,
                rig.correction.X, rig.correction.Y, rig.correction.Z, left.getLength(), injected.getLength());
    EXPECT_GE(rig.releases, 1);
    EXPECT_LT(left.getLength(), 0.9 * injected.getLength());
    EXPECT_GT(rig.correction.dotProduct(-injected), 0.0);
}

TEST(FusionOnFlights, TenMinutesWithTheTruthAsReference) {
    ImuSimulator sim = simulatorFor("ten-minutes", 50.0);
    FlightRig rig(sim.fly());
    rig.restDetection = false;
    auto truth = truthOf("ten-minutes", sim);
    rig.run(0.0, 600.0, 0.02, truth);
    const Vec injected = sim.biasAt(600.0);
    const Vec left = injected + rig.correction;
    Matrix3x3 r;
    truth(600.0, r);
    std::printf("ten minutes: %d releases, bias left %.5f of %.5f rad/s (%.3f of %.3f deg/s), attitude off %.3f deg\n",
                rig.releases, left.getLength(), injected.getLength(), left.getLength() * kDegreesPerRadian,
                injected.getLength() * kDegreesPerRadian, degreesBetween(rig.attitude, r));
    EXPECT_GE(rig.releases, 4);
    EXPECT_LT(left.getLength(), 0.5 * injected.getLength());
    EXPECT_LT(degreesBetween(rig.attitude, r), 1.0);
}

TEST(FusionOnFlights, TwoReplaysUnderTheSteppedClockAgree) {
    const SampleFile file = SampleFile::readFile(QUARVEN_SOURCE_DIR "/tools/imu-flight/flights/turns.samples", nullptr);
    ASSERT_FALSE(file.references.empty());
    const Matrix3x3 installation = simulatorFor("turns", 50.0).installation();
    auto reference = [&file, installation](double t, Matrix3x3& r) {
        size_t i = 0;
        while (i + 1 < file.references.size() && file.references[i + 1].t <= t) ++i;
        const ReferenceSample& s = file.references[i];
        r = ImuTrajectory::attitudeOf(s.headingDeg, s.pitchDeg, s.rollDeg) * installation;
        return true;
    };
    Matrix3x3 attitudes[2];
    Vec corrections[2];
    for (int run = 0; run < 2; ++run) {
        FlightRig rig(file);
        rig.run(0.0, 60.0, 0.02, reference);
        attitudes[run] = rig.attitude;
        corrections[run] = rig.correction;
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(attitudes[0].m[i], attitudes[1].m[i]);
    EXPECT_EQ(corrections[0], corrections[1]);
    Matrix3x3 r;
    reference(60.0, r);
    EXPECT_LT(degreesBetween(attitudes[0], r), 3.0) << "the reference is the file's truth at 10 Hz, held";
}

namespace {
struct Euler {
    double roll, pitch; // degrees: right wing down, nose up
};
Euler eulerOf(const Matrix3x3& a) {
    const Vec forward = a.getForwardVector(), up = a.getUpVector(), right = a.getColumn(0);
    return {std::atan2(-right.Y, up.Y) * kDegreesPerRadian,
            std::asin(std::clamp(forward.Y, -1.0, 1.0)) * kDegreesPerRadian};
}
double headingOf(const Matrix3x3& a) {
    const Vec f = a.getForwardVector();
    return std::atan2(f.X, f.Z);
}
} // namespace

TEST(FusionOnFlights, FollowsTheRecordingsOwnRollAndPitch) {
    const SampleFile file = SampleFile::readFile(QUARVEN_SOURCE_DIR "/tests/fusion/data/px4-sample-extract.samples",
                                                 nullptr);
    ASSERT_GT(file.samples.size(), 4000u);
    ASSERT_GT(file.references.size(), 1000u);
    FusionClock::SteppedScope clock(0.0);
    InternalRawDataSource source(nullptr, 0);
    source.setFeeder(std::make_unique<SampleReplay>(file, 0.0, false));
    const ReferenceSample& first = file.references.front();
    source.setInterpolatedMatrix(nullptr, ImuTrajectory::attitudeOf(first.headingDeg, first.pitchDeg, first.rollDeg));
    GyroFusion fusion(0.4, 0.1, 0.24, 36000);
    SampleList<Vec> accs(Vec(0, -9.81, 0), 0.0, nullptr, nullptr, 0.001, 0.5, false, 0.5);
    size_t next = 0;
    double worstRoll = 0, worstPitch = 0, sumSquares = 0;
    int compared = 0;
    for (long i = 1; i * 0.004 <= 20.0; ++i) {
        const double t = i * 0.004;
        FusionClock::setStepped(t);
        Vec acc;
        Matrix3x3 gyro;
        source.receiveAndLockData(nullptr, FusionClock::getMilliSecs());
        const bool have = source.getAcc(acc) && source.getIntegratedMatrix(gyro);
        source.unLock();
        if (!have) continue;
        accs.addSample(acc, t);
        // The tilt of the smoothed acceleration, turned to the gyro's heading.
        const Matrix3x3 tilt = Acceleration2RotationMatrix(accs.calcLastValueBlured().normalize());
        const Matrix3x3 reference = createYawMatrix(headingOf(gyro) - headingOf(tilt)) * tilt;
        Matrix3x3 fused;
        if (fusion.fuseN(t, gyro, {reference}, 0.7, &accs, Vec(1, 1, 1), fused)) {
            source.setInterpolatedMatrix(nullptr, fused);
            gyro = fused;
        }
        for (; next < file.references.size() && file.references[next].t <= t; ++next) {
            const Euler e = eulerOf(gyro);
            const double dr = e.roll - file.references[next].rollDeg, dp = e.pitch - file.references[next].pitchDeg;
            worstRoll = std::max(worstRoll, std::fabs(dr));
            worstPitch = std::max(worstPitch, std::fabs(dp));
            sumSquares += dr * dr + dp * dp;
            ++compared;
        }
    }
    const double rms = std::sqrt(sumSquares / (2.0 * compared));
    std::printf("recording: %d comparisons, worst roll %.2f deg, worst pitch %.2f deg, rms %.2f deg\n", compared,
                worstRoll, worstPitch, rms);
    EXPECT_GT(compared, 1800);
    EXPECT_LT(worstRoll, 4.0);
    EXPECT_LT(worstPitch, 4.0);
    EXPECT_LT(rms, 1.5);
}
