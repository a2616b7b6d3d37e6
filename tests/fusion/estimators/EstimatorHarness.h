// Feeds one estimator from a simulated flight the way the fusion thread does:
// a stepped clock, the internal source fed by a replay of the flight's
// samples, the estimator inputs derived by EstimatorFeed, and the reference
// asked for at every step, judged against the flight's truth. The
// magnetometer's hard-iron offset is handed back to the source as a converged
// field calibration would; the gyro bias stays. Every fix counts as accepted
// and rated good (this harness runs no GPS filter); the GPS level is GOOD
// while fixes keep coming.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "EstimatorTestSupport.h"
#include "fusion/FusionClock.h"
#include "fusion/SampleReplay.h"
#include "fusion/estimators/EstimatorFeed.h"
#include "fusion/estimators/IRotationEstimationFactory.h"
#include "imu-flight/FusionThreadRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"

namespace estimator_test {

// RMS and worst of one angle's errors.
using ErrorStat = AngleStat;
struct Errors {
    ErrorStat roll, pitch, heading;
    int valid = 0, asked = 0;
    void print(const char* what) const {
        std::printf("%-52s roll rms %5.2f worst %6.2f | pitch rms %5.2f worst %6.2f | heading rms %6.2f worst %6.2f"
                    " | valid %d/%d\n",
                    what, roll.rms(), roll.worst, pitch.rms(), pitch.worst, heading.rms(), heading.worst, valid, asked);
    }
};

struct SimulatedFlight {
    ImuFlight flight;
    ImuErrors errors;
    std::unique_ptr<ImuSimulator> simulator;
    SampleFile file;
    explicit SimulatedFlight(ImuFlight f, ImuErrors e = ImuErrors()) : flight(std::move(f)), errors(e) {
        simulator = std::make_unique<ImuSimulator>(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM),
                                                   errors, ImuRates(), flight.latitude, flight.longitude);
        file = simulator->fly();
    }
    ImuTrajectory trajectory() const { return ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM); }
};

class EstimatorHarness {
public:
    // What a step hands the judge: the time, the estimate and its validity, the truth.
    struct Step {
        double t;
        bool valid;
        const Matrix3x3& estimate;
        const ImuState& truth;
        const Matrix3x3& truthAttitude; // the device's, with the installation
    };

    // The estimator is made under the stepped clock, which starts at 0.
    EstimatorHarness(const SimulatedFlight& flight, IRotationEstimationFactory& factory,
                     EstimatorFeedSettings settings = EstimatorFeedSettings())
        : clock(0.0),
          estimator(factory.create()),
          estimators{this->estimator.get()},
          feed(settings, 0.0),
          trajectory(flight.trajectory()),
          installation(flight.simulator->installation()) {
        source.setFeeder(std::make_unique<SampleReplay>(flight.file, 0.0, false));
        const Vec hardIron = flight.errors.hardIron;
        source.setMagCalibration(nullptr, -hardIron.X, -hardIron.Y, -hardIron.Z);
        feed.configure(estimators, &debug);
    }

    // Runs the flight from `from` to `until` in steps of `dt`; `beforeAsking`
    // may change the estimator's settings with the truth of the step (the
    // fixed speed of the particle-like mode, for instance).
    void run(double from, double until, double dt, const std::function<void(const Step&)>& judge,
             const std::function<void(IRotationEstimation&, const ImuState&)>& beforeAsking = nullptr) {
        for (long i = std::lround(from / dt); i * dt <= until + 1e-9; ++i) step(i * dt, judge, beforeAsking);
    }

    EstimatorFeed& getFeed() { return feed; }
    const std::string& lastDebug() const { return lastDebugText; }

private:
    void step(double t, const std::function<void(const Step&)>& judge,
              const std::function<void(IRotationEstimation&, const ImuState&)>& beforeAsking) {
        FusionClock::setStepped(t);
        debug.str("");
        InertialReading r;
        GPS_Data fix;
        source.receiveAndLockData(nullptr, FusionClock::getMilliSecs());
        r.accValid = source.getAcc(r.acc);
        r.gyroValid = source.getGyro(r.gyro);
        r.magValid = source.getMag(r.mag);
        const bool gotFix = source.getGPS(fix);
        source.getDeltaMatrix(r.delta, r.deltaFrom, r.deltaTo);
        source.unLock();

        if (gotFix) {
            if (!haveFixSource) feed.restartFixHistory(fix, t);
            haveFixSource = true;
            const bool newStamp = fix.timeStamp != lastStamp;
            if (newStamp) lastNewFixTime = t;
            lastStamp = fix.timeStamp;
            feed.fixJudged(estimators, fix, newStamp ? GPS_Filter::ACCEPTED : GPS_Filter::SAME_TIME_STAMP,
                           GPS_Filter::GOOD, t);
        }
        feed.inertial(estimators, r, t);

        const ImuState& truth = trajectory.advanceTo(t);
        if (beforeAsking) beforeAsking(*estimator, truth);
        Levels levels = levelsOf(ISensor::WRONG);
        const ISensor::WarningLevel gpsLevel = t - lastNewFixTime < 2.0 ? ISensor::GOOD : ISensor::MAYBE_WRONG;
        estimator->setWarningLevels(levels.data(), gpsLevel);
        Matrix3x3 estimate;
        const bool valid = estimator->calculateRotationMatrix(estimate);
        lastDebugText = debug.str();
        const Matrix3x3 truthAttitude = truth.attitude * installation;
        if (judge) judge({t, valid, estimate, truth, truthAttitude});
    }

    FusionClock::SteppedScope clock;
    InternalRawDataSource source{nullptr, 0};
    std::unique_ptr<IRotationEstimation> estimator;
    EstimatorFeed::Estimators estimators;
    EstimatorFeed feed;
    ImuTrajectory trajectory;
    Matrix3x3 installation;
    std::stringstream debug;
    std::string lastDebugText;
    bool haveFixSource = false;
    uint32_t lastStamp = 0;
    double lastNewFixTime = -1e9;
};

// Adds the step's errors (degrees; heading folded into [-180, 180] and taken
// against the truth shifted by `headingOffset`) to `errors`.
inline void addErrors(Errors& errors, const EstimatorHarness::Step& s, double headingOffset = 0.0) {
    ++errors.asked;
    if (!s.valid) return;
    ++errors.valid;
    const Euler e = eulerOf(s.estimate), t = eulerOf(s.truthAttitude);
    errors.roll.add(e.roll - t.roll);
    errors.pitch.add(e.pitch - t.pitch);
    errors.heading.add(Angle180(e.heading - (t.heading + headingOffset)));
}
} // namespace estimator_test
