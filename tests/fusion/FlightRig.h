// A small fusion loop over a replayed flight for the tests: a stepped clock,
// the internal source fed by a replay, one GyroFusion, and the rate
// correction that rest calibrations and released drift offsets build up and
// hand back to the source, as the fusion thread will.
#pragma once

#include <functional>
#include <memory>

#include "fusion/FusionClock.h"
#include "fusion/GyroFusion.h"
#include "fusion/SampleReplay.h"

struct FlightRig {
    using Vec = irr::core::vector3d<double>;
    FusionClock::SteppedScope clock{0.0};
    InternalRawDataSource source{nullptr, 0};
    GyroFusion fusion{0.4, 0.1, 0.24, 36000};
    Vec correction; // rad/s, handed to the source
    double accLength = 0.0;
    int restWindows = 0, releases = 0;
    bool restDetection = true; // off where a test looks at flight alone: it costs the most
    Matrix3x3 attitude;        // the last fused (or integrated) attitude
    GPS_Data fix;

    explicit FlightRig(SampleFile file) {
        source.setFeeder(std::make_unique<SampleReplay>(std::move(file), 0.0, false));
    }

    // One pass at `t`: reads the samples, runs rest detection, and a fusion
    // step toward the reference when one is given (null: none).
    void pass(double t, const std::function<bool(double, Matrix3x3&)>& reference) {
        FusionClock::setStepped(t);
        Vec acc, gyro, mag;
        source.receiveAndLockData(nullptr, FusionClock::getMilliSecs());
        const bool inertial = source.getAcc(acc) && source.getGyro(gyro);
        source.getMag(mag);
        source.getGPS(fix);
        source.getIntegratedMatrix(attitude);
        source.unLock();
        if (!inertial) return;
        if (restDetection && fusion.detectRest(acc, mag, gyro, fix.groundSpeed, t) == GyroFusion::REST_WINDOW_DONE) {
            Vec offset;
            double length = 0.0;
            fusion.getRestParams(offset, length);
            correction += offset;
            accLength += length;
            ++restWindows;
            source.setCalibrationBias(nullptr, correction.X, correction.Y, correction.Z, accLength);
            fusion.resetAutoCalib();
            fusion.OnManuallyCalibrated(GyroFusion::kLongAgo, t);
        }
        Matrix3x3 r;
        if (!reference || !reference(t, r)) return;
        Matrix3x3 fused;
        if (fusion.fuseN(t, attitude, {r}, 0.7, this, Vec(1, 1, 1), fused)) {
            attitude = fused;
            source.setInterpolatedMatrix(nullptr, fused);
        }
        Vec offset;
        if (fusion.checkGyroOffset(t, offset, 60.0, 0.1)) {
            correction += offset;
            ++releases;
            source.setCalibrationBias(nullptr, correction.X, correction.Y, correction.Z, accLength);
        }
    }

    void run(double from, double until, double step, const std::function<bool(double, Matrix3x3&)>& reference) {
        for (long i = std::lround(from / step); i * step <= until + 1e-9; ++i) pass(i * step, reference);
    }
};
