#include "fusion/estimators/EstimatorFeed.h"

#include "util/angles.h"
#include "util/units.h"

namespace {
using Vec = irr::core::vector3d<double>;
constexpr double kFeedGravity = 9.81;

SampleList<Vec, double> inertialList(Vec initial, double sigma) {
    return SampleList<Vec, double>(initial, 0.0, nullptr, nullptr, 0.001, sigma, false, sigma);
}

template <typename F>
void forEach(const EstimatorFeed::Estimators& estimators, F f) {
    for (IRotationEstimation* e : estimators)
        if (e) f(*e);
}
} // namespace

EstimatorFeed::EstimatorFeed(const EstimatorFeedSettings& settings, double now)
    : settings(settings),
      accList(inertialList(Vec(0.0, -1.0, 0.0), settings.accSigma)),
      magList(inertialList(Vec(0.0, -1.0, 0.0), settings.magSigma)),
      gyroList(inertialList(Vec(0.0, 0.0, 0.0), settings.angularSigma)),
      velocityList(Vec(), 0.0, nullptr, nullptr, 0.05, 2.0 / 3.0, false, 2.0 / 3.0),
      gpsAccList(Vec(), 0.0, nullptr, nullptr, 0.05, 1.0, false, 1.0),
      fixTimeFifo(3, now),
      velocityTimeFifo(2, now) {}

void EstimatorFeed::configure(const Estimators& estimators, std::stringstream* debug) const {
    forEach(estimators, [&](IRotationEstimation& e) {
        e.setDebugStream(debug);
        e.setFallbackSpeed(settings.fallbackSpeedKnots * kMetresPerSecondPerKnot);
        e.setUserConvergenceParameter(settings.slerpPerSecond);
        e.setGPSSigmaOverT(settings.gpsK);
    });
}

void EstimatorFeed::setFallbackSpeed(const Estimators& estimators, double knots) {
    settings.fallbackSpeedKnots = knots;
    forEach(estimators, [&](IRotationEstimation& e) { e.setFallbackSpeed(knots * kMetresPerSecondPerKnot); });
}

void EstimatorFeed::restartFixHistory(const GPS_Data& fix, double now) {
    for (int i = 0; i < 3; ++i) {
        altitudeFifo.push(fix.altitude);
        trackFifo.push(fix.groundTrack);
        speedFifo.push(fix.groundSpeed);
        fixTimeFifo.push(now);
    }
    lastLongitude = fix.longitude;
    lastLatitude = fix.latitude;
    velocityRing[0] = velocityRing[1] = Vec();
    gpsAcc = Vec();
    velocityTimeFifo.push(now);
    velocityTimeFifo.push(now);
}

bool EstimatorFeed::fixJudged(const Estimators& estimators, const GPS_Data& fix, GPS_Filter::FilterResult result,
                              GPS_Filter::QualityRating rating, double now) {
    judged(estimators, result, rating);
    return spansOf(estimators, fix, result, now);
}

void EstimatorFeed::judged(const Estimators& estimators, GPS_Filter::FilterResult result,
                           GPS_Filter::QualityRating rating) {
    forEach(estimators, [&](IRotationEstimation& e) {
        e.setGPSFilterResult(result);
        e.setGPSFilterRating(rating);
    });
}

bool EstimatorFeed::spansOf(const Estimators& estimators, const GPS_Data& fix, GPS_Filter::FilterResult result,
                            double now) {
    const bool newStamp = !havePreviousTimeStamp || fix.timeStamp != previousTimeStamp;
    previousTimeStamp = fix.timeStamp;
    havePreviousTimeStamp = true;
    const bool moved =
        fix.longitude != lastLongitude || fix.latitude != lastLatitude || fix.altitude != altitudeFifo.newest();
    if (result != GPS_Filter::ACCEPTED || !moved || !newStamp) return false;

    lastLongitude = fix.longitude;
    lastLatitude = fix.latitude;
    altitudeFifo.push(fix.altitude);
    trackFifo.push(fix.groundTrack);
    speedFifo.push(fix.groundSpeed);
    fixTimeFifo.push(now);
    const double t0 = fixTimeFifo.at(0), t1 = fixTimeFifo.at(1), t2 = fixTimeFifo.at(2);

    const double speed = kMetresPerSecondPerKnot * speedFifo.newest();
    const double theta = trackFifo.newest() / kDegreesPerRadian;
    const double vertical = t0 != t1 ? (altitudeFifo.at(0) - altitudeFifo.at(1)) / (t0 - t1) : 0.0;
    velocityTimeFifo.push(0.5 * t1 + 0.5 * t2);
    velocityList.addSample(Vec(speed * std::sin(theta), vertical, speed * std::cos(theta)), velocityTimeFifo.newest());
    const Vec previous = velocityRing[velocitySlot];
    velocitySlot = 1 - velocitySlot;
    velocityRing[velocitySlot] = velocityList.calcLastValueBlured();

    const double u0 = velocityTimeFifo.at(0), u1 = velocityTimeFifo.at(1);
    gpsAcc = u0 != u1 ? (velocityRing[velocitySlot] - previous) * (1.0 / (u0 - u1)) : Vec();
    gpsAccList.addSample(gpsAcc, 0.5 * u0 + 0.5 * u1);
    absoluteAcc = gpsAccList.calcLastValueBlured() + Vec(0.0, kFeedGravity, 0.0);

    Vec velocity = velocityRing[velocitySlot];
    double track = fix.groundTrack;
    double groundSpeed = kMetresPerSecondPerKnot * fix.groundSpeed;
    forEach(estimators, [&](IRotationEstimation& e) {
        e.setAverageAcc_abs(&absoluteAcc, u1, u0);
        e.setAverageVel_abs(&velocity, t1, t0);
        e.setAverageGroundtrack(&track, t0, t1);
        e.setAverageGroundspeed(&groundSpeed, t0, t1);
    });
    return true;
}

void EstimatorFeed::inertial(const Estimators& estimators, const InertialReading& r, double now) {
    accList.addSample(r.acc, now);
    blurredAcc = accList.calcLastValueBlured();
    blurredAccTime = accList.getBlurredTime();
    magList.addSample(r.mag, now);
    blurredMag = magList.calcLastValueBlured();
    const double blurredMagTime = magList.getBlurredTime();
    double blurredGyroTime = now;
    blurredGyro = Vec();
    if (r.gyroValid) {
        gyroList.addSample(r.gyro, now);
        blurredGyro = gyroList.calcLastValueBlured();
        blurredGyroTime = gyroList.getBlurredTime();
    }
    // The delta rotation is moved onto this clock: it ends now.
    const double deltaStart = now - (r.deltaTo - r.deltaFrom);
    Vec acc = r.acc, mag = r.mag, gyro = r.gyro;
    Matrix3x3 delta = r.delta;
    forEach(estimators, [&](IRotationEstimation& e) {
        e.setIterationTime(now);
        if (r.accValid) {
            e.setAcc_rel(&acc, now);
            e.setBluredAcc_rel(&blurredAcc, blurredAccTime);
        }
        if (r.magValid) {
            e.setMag_rel(&mag, now);
            e.setBluredMag_rel(&blurredMag, blurredMagTime);
        }
        if (r.gyroValid) {
            e.setGyro_rel(&gyro, now);
            e.setBluredGyro_rel(&blurredGyro, blurredGyroTime);
            e.setDeltaRotation(&delta, deltaStart, now);
        }
        e.calculateMultiPassConstants();
    });
}
