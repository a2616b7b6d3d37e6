// What the fusion thread hands its estimators, derived in one place: the
// settings once at start, the smoothed inertial samples with the delta
// rotation of every iteration, and the GPS spans that follow from successive
// fixes (velocity from speed, track and climb, acceleration from the change
// of the smoothed velocity). It keeps the smoothing lists and the fix history
// this needs and calls the estimators in the order they rely on; the caller
// decides when a fix is new, judged and from another source.
#pragma once

#include <sstream>
#include <vector>

#include <irrlicht/vector3d.h>

#include "fusion/GPS_Filter.h"
#include "fusion/estimators/IRotationEstimation.h"
#include "sensors/GPS_Data.h"
#include "util/FIFOBuffer.h"
#include "util/SampleList.h"

struct EstimatorFeedSettings {
    double accSigma = 0.33;           // s, "AccSigma"
    double magSigma = 0.33;           // s, "MagSigma"
    double angularSigma = 1.5;        // s, "AngularSigma"
    double fallbackSpeedKnots = 120.0; // "FallbackSpeed"
    double slerpPerSecond = 0.7;      // "slerpPerSecond"
    double gpsK = 1.0;                // "gpsK"
};

// One iteration's reading of the device's own sensors; the delta rotation's
// interval is on the source's clock and only its length is used.
struct InertialReading {
    irr::core::vector3d<double> acc{0.0, -9.81, 0.0}, gyro, mag{0.0, 0.0, 1.0};
    bool accValid = false, gyroValid = false, magValid = false;
    Matrix3x3 delta;
    double deltaFrom = 0.0, deltaTo = 0.0;
};

class EstimatorFeed {
public:
    using Vec = irr::core::vector3d<double>;
    // Null entries are skipped.
    using Estimators = std::vector<IRotationEstimation*>;

    explicit EstimatorFeed(const EstimatorFeedSettings& settings, double now);

    // Once at start, and the fallback speed again whenever it changes.
    void configure(const Estimators& estimators, std::stringstream* debug) const;
    void setFallbackSpeed(const Estimators& estimators, double knots);

    // A new source of fixes (or the first): the history starts over with this
    // fix three times and no velocity.
    void restartFixHistory(const GPS_Data& fix, double now);
    // The GPS filter's verdict and rating on the latest fix; then, for an
    // accepted fix that moved and carries a new time stamp, the history, the
    // velocity and acceleration and the four averaged spans. True when the
    // spans went out.
    bool fixJudged(const Estimators& estimators, const GPS_Data& fix, GPS_Filter::FilterResult result,
                   GPS_Filter::QualityRating rating, double now);
    // The two halves of fixJudged, for a caller that has iterations without a
    // fix: the verdict and rating (every iteration), and the spans of a fix.
    void judged(const Estimators& estimators, GPS_Filter::FilterResult result, GPS_Filter::QualityRating rating);
    bool spansOf(const Estimators& estimators, const GPS_Data& fix, GPS_Filter::FilterResult result, double now);
    // Every iteration: the smoothing lists receive the reading (the last
    // values also when a sensor gave none), then the estimators the
    // iteration time and the valid samples.
    void inertial(const Estimators& estimators, const InertialReading& reading, double now);

    // The smoothed GPS velocity (m/s, x east, y up, z north) and acceleration
    // plus (0, 9.81, 0) of the latest spans.
    const Vec& currentVelocity() const { return velocityRing[velocitySlot]; }
    const Vec& absoluteAcceleration() const { return absoluteAcc; }
    // The change of the smoothed velocity between the latest two (m/s²), zero
    // after a restart: what a dead reckoning carries on with.
    const Vec& gpsAcceleration() const { return gpsAcc; }
    // The time the current velocity stands for (s).
    double currentVelocityTime() const { return velocityTimeFifo.newest(); }
    // The newest fix of the history.
    double newestLongitude() const { return lastLongitude; }
    double newestLatitude() const { return lastLatitude; }
    double newestAltitude() const { return altitudeFifo.newest(); }
    const Vec& blurredAcceleration() const { return blurredAcc; }
    double blurredAccelerationTime() const { return blurredAccTime; }
    // Zero when the latest reading had no rotation rate.
    const Vec& blurredRotationRate() const { return blurredGyro; }

private:
    EstimatorFeedSettings settings;
    SampleList<Vec, double> accList;
    SampleList<Vec, double> magList;
    SampleList<Vec, double> gyroList;
    SampleList<Vec, double> velocityList;
    SampleList<Vec, double> gpsAccList;
    Vec blurredAcc{0.0, -1.0, 0.0}, blurredMag{0.0, -1.0, 0.0}, blurredGyro;
    double lastLongitude = 0.0, lastLatitude = 0.0;
    FIFOBuffer<double> altitudeFifo{3, 0.0}, trackFifo{3, 0.0}, speedFifo{3, 0.0}, fixTimeFifo;
    Vec velocityRing[2];
    int velocitySlot = 0;
    FIFOBuffer<double> velocityTimeFifo;
    Vec gpsAcc;
    Vec absoluteAcc{0.0, 9.81, 0.0};
    double blurredAccTime = 0.0;
    uint32_t previousTimeStamp = 0;
    bool havePreviousTimeStamp = false;
};
