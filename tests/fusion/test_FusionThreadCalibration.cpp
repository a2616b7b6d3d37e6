// What the fusion thread learns and hands to the source: the rate bias of a
// standing device (one iteration without fusion, the convergence adaptation
// suspended for 5 s), and the magnetometer's offsets, fitted when a sample
// leaves the current sphere, started from the stored samples and given back
// to the service at the end; and how it holds back, fusing and handing over
// nothing, while the main thread's rate calibration samples the source.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FusionServiceRig.h"
#include "FusionThreadRig.h"

namespace {
using Vec = irr::core::vector3d<double>;

// The field a level device reads, and the device's own magnetism.
const Vec kField(0.0, -40.0, -20.0);
const Vec kHardIron(8.0, -5.0, 12.0);

// The field seen by a device that turns about all three axes while `turning` holds.
Vec uncalibratedField(double t, bool turning) {
    const double a = turning ? 0.7 * t : 0.0, b = turning ? 0.45 * t : 0.0, c = turning ? 0.3 * t : 0.0;
    return createPitchMatrix(a) * (createYawMatrix(b) * (createRollMatrix(c) * kField)) + kHardIron;
}
} // namespace

TEST(FusionThreadCalibration, ARestWindowsBiasReachesTheSourceAndPausesTheFusion) {
    const Vec bias(0.010, -0.006, 0.004);
    Vec correction;
    // Standing still with a fix that says so: without a speed there is no rest.
    double lastFix = -1.0;
    FusionThreadRig rig(ThreadSettings(), realEstimators(),
                        std::make_unique<ScriptedFeeder>([&](InternalRawDataSource& s, double t) {
                            const InternalRawDataSource::HandedBack back = s.takeHandedBack();
                            correction = back.gyroCorrection;
                            if (back.attitudeNew) s.writeIntegratedMatrix(back.attitude);
                            s.writeAcc(Vec(0.0, -9.81, 0.0));
                            s.writeGyro(bias + back.gyroCorrection);
                            s.writeMag(kField, kField);
                            if (t - lastFix >= 1.0) {
                                lastFix = t;
                                s.writeGPS(stampedFix(static_cast<uint32_t>(t * 1000), 47.0, 11.0, 0.0, 0.0));
                            }
                        }));
    double handOver = -1.0;
    bool fusedAtHandOver = true;
    double adaptationBack = -1.0;
    int64_t restTime = 0;
    InternalSensorFusionTestPeer peer(*rig.service);
    rig.runUntil(22.0, 0.01, [&] {
        if (handOver > 0.0 && adaptationBack < 0.0 && rig.outcome().debug.find("accDotHorizontal") != std::string::npos)
            adaptationBack = rig.t;
        if (handOver < 0.0 && rig.allLog().find("Rest calib offset: ") != std::string::npos) {
            handOver = rig.t;
            fusedAtHandOver = rig.outcome().fused;
            restTime = peer.restCalibrationTime();
        }
    });
    ASSERT_GT(handOver, 10.0) << "a rest window is 10 s";
    EXPECT_FALSE(fusedAtHandOver) << "no fusion in the iteration of the hand-over";
    EXPECT_NEAR(adaptationBack - handOver, 5.0, 0.05) << "the convergence adaptation rests for 5 s";
    EXPECT_NEAR((correction + bias).getLength(), 0.0, 2e-4) << "the source cancels the bias";
    EXPECT_NEAR((peer.gyroBias() + bias).getLength(), 0.0, 2e-4);
    EXPECT_TRUE(peer.calibrationBiasChanged() == false) << "handed over";
    EXPECT_EQ(restTime, static_cast<int64_t>(handOver));
}

TEST(FusionThreadCalibration, ASteadyTurnWithoutAFixIsNoRest) {
    // A steady 3 deg/s turn looks as still to the rate's derivative as a
    // device on the ground; without a fix the GPS record's speed says -1.
    const Vec turn(0.0, 3.0 / 57.29577950560105, 0.0);
    FusionThreadRig rig(ThreadSettings(), realEstimators(),
                        std::make_unique<ScriptedFeeder>([&](InternalRawDataSource& s, double) {
                            const InternalRawDataSource::HandedBack back = s.takeHandedBack();
                            if (back.attitudeNew) s.writeIntegratedMatrix(back.attitude);
                            s.writeAcc(Vec(0.0, -9.81, 0.0));
                            s.writeGyro(turn + back.gyroCorrection);
                            s.writeMag(kField, kField);
                        }));
    InternalSensorFusionTestPeer peer(*rig.service);
    rig.runUntil(25.0, 0.01, [] {});
    EXPECT_EQ(rig.allLog().find("Rest calib offset: "), std::string::npos) << "the turn went into the bias";
    EXPECT_EQ(peer.gyroBias(), Vec(0.0, 0.0, 0.0));
}

TEST(FusionThreadCalibration, WhileTheMainThreadCalibratesTheThreadNeitherFusesNorHandsOverButStillPublishes) {
    // What reached the source before each read: a fused attitude, and the corrections it holds.
    InternalRawDataSource::HandedBack seen;
    FusionThreadRig rig(ThreadSettings(), realEstimators(),
                        std::make_unique<ScriptedFeeder>([&](InternalRawDataSource& s, double) {
                            seen = s.takeHandedBack();
                            if (seen.attitudeNew) s.writeIntegratedMatrix(seen.attitude);
                            s.writeAcc(Vec(0.0, -9.81, 0.0));
                            s.writeGyro(Vec(0.002, -0.001, 0.0005));
                            s.writeMag(kField, kField);
                        }));
    InternalSensorFusionTestPeer peer(*rig.service);
    int fused = 0;
    rig.runUntil(3.0, 0.01, [&] { fused += rig.outcome().fused; });
    ASSERT_GT(fused, 50) << "a standing device is fused before the calibration";

    // The calibration starts; the main thread's installation and bias wait for its end.
    peer.setGyroCalibrationRunning(true);
    const Matrix3x3 installation = createRollMatrix(0.2) * createPitchMatrix(-0.1);
    const Vec bias(-0.004, 0.003, 0.001);
    rig.service->setCalibration(installation);
    rig.service->setCalibrationBias(bias.X, bias.Y, bias.Z, 0.05, 3, -30);
    const Vec correctionBefore = seen.gyroCorrection;
    int fusedWhileHeld = 0, attitudesWhileHeld = 0, handedOverWhileHeld = 0;
    uint32_t stamp = rig.work().attitude.timeStamp;
    bool publishedEachIteration = true;
    rig.runUntil(5.0, 0.01, [&] {
        fusedWhileHeld += rig.outcome().fused;
        attitudesWhileHeld += seen.attitudeNew;
        handedOverWhileHeld += seen.gyroCorrection != correctionBefore;
        for (const Vec& p : {Vec(1, 0, 0), Vec(0, 0, 1)})
            handedOverWhileHeld += (seen.installation * p - p).getLength() > 1e-12;
        publishedEachIteration = publishedEachIteration && rig.work().attitude.timeStamp > stamp;
        stamp = rig.work().attitude.timeStamp;
    });
    EXPECT_EQ(fusedWhileHeld, 0);
    EXPECT_LE(attitudesWhileHeld, 1) << "at most the one fused just before the calibration";
    EXPECT_EQ(handedOverWhileHeld, 0);
    EXPECT_TRUE(publishedEachIteration) << "the instruments keep their records";
    EXPECT_TRUE(peer.calibrationMatrixChanged()) << "still pending";
    EXPECT_TRUE(peer.calibrationBiasChanged()) << "still pending";

    // Its end: the next iteration hands both over, without fusing; fusion then resumes.
    peer.setGyroCalibrationRunning(false);
    rig.step();
    EXPECT_FALSE(rig.outcome().fused);
    EXPECT_FALSE(peer.calibrationMatrixChanged());
    EXPECT_FALSE(peer.calibrationBiasChanged());
    rig.step();
    EXPECT_NEAR((seen.gyroCorrection - bias).getLength(), 0.0, 1e-12);
    EXPECT_NEAR(seen.accLengthCorrection, 0.05, 1e-12);
    for (const Vec& p : {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)})
        EXPECT_NEAR((seen.installation * p - installation * p).getLength(), 0.0, 1e-12);
    int fusedAfter = 0;
    rig.runUntil(6.5, 0.01, [&] { fusedAfter += rig.outcome().fused; });
    EXPECT_GT(fusedAfter, 40) << "one iteration in three, as before";
}

TEST(FusionThreadCalibration, TheMagnetometerFitStartsFromTheStoredSamplesAndRefitsOnlyOutsideTheSphere) {
    bool turning = true;
    Vec offset;
    auto feeder = [&](InternalRawDataSource& s, double t) {
        const InternalRawDataSource::HandedBack back = s.takeHandedBack();
        offset = back.magOffset;
        s.writeAcc(Vec(0.0, -9.81, 0.0));
        s.writeGyro(Vec());
        const Vec raw = uncalibratedField(t, turning);
        s.writeMag(raw + back.magOffset, raw);
    };
    std::vector<Vec> learned;
    {
        FusionThreadRig rig(ThreadSettings(), Estimators{}, std::make_unique<ScriptedFeeder>(feeder));
        rig.step();
        EXPECT_EQ(offset, Vec()) << "nothing stored, nothing fitted yet";
        rig.runUntil(30.0);
        EXPECT_NEAR((offset + kHardIron).getLength(), 0.0, 1.0) << "fitted in the turns";
        // Still: every sample lies on the sphere, none causes a new fit.
        turning = false;
        rig.runUntil(31.0);
        const Vec settled = offset;
        rig.runUntil(35.0);
        EXPECT_EQ(offset, settled);
        rig.thread.reset();
        learned = InternalSensorFusionTestPeer(*rig.service).magSamples();
    }
    EXPECT_GE(learned.size(), 20u) << "the fit's samples go back to the service";
    EXPECT_LE(learned.size(), 100u);
    // The next start fits from them before the first iteration.
    turning = false;
    FusionThreadRig again(ThreadSettings(), Estimators{}, std::make_unique<ScriptedFeeder>(feeder), nullptr,
                          [&](InternalSensorFusion& s) { InternalSensorFusionTestPeer(s).magSamples() = learned; });
    again.step();
    EXPECT_NEAR((offset + kHardIron).getLength(), 0.0, 1.0);
}
