// The GPS steps of one iteration: a change of the fix source, the GPS filter,
// the classification that drives the GPS warning and the reference state
// machine, the velocity and acceleration of a new fix for the estimators, and
// the GPS record of the working set, carried forward between fixes.
#include <algorithm>
#include <cmath>

#include "fusion/Extended_Acceleration_Subfilter.h"
#include "fusion/FusionThread.h"
#include "fusion/InternalSensorFusion.h"
#include "util/ChartPosition.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {
using Vec = irr::core::vector3d<double>;
constexpr double kSlowKnots = 5.0;
} // namespace

void FusionThread::changeOfSource(double now) {
    service.log("Change of gps source\n");
    feed->restartFixHistory(gps, now);
    detailsDue = true;
    if (service.mUseGPSFilter) gpsFilter->reset();
}

void FusionThread::filterFix(double now) {
    const bool newStamp = out.gotGps && gps.timeStamp != previousTimeStamp;
    if (!service.mUseGPSFilter) {
        out.filterResult = GPS_Filter::ACCEPTED;
        // Nothing else tells a good fix without the filter: each new one counts.
        if (newStamp) lastGoodGpsTime = now;
        return;
    }
    if (!out.gotGps) {
        // Nothing to judge: the smoothed fix of the last one stands, and it
        // ages from its time on.
        out.filterResult = GPS_Filter::SAME_TIME_STAMP;
        return;
    }
    if (out.accValid) accelerationSubfilter->setRelativeAcceleration(acc, now);
    out.filterResult = gpsFilter->filter(&gps, now);
    if (const GPS_Data* current = gpsFilter->getCurrentData()) gps = *current;
    if (out.filterResult == GPS_Filter::REJECTED) {
        gps = lowPass->popLast();
        return;
    }
    lastGoodGpsTime = now;
    if (previousFilterResult == GPS_Filter::REJECTED) out.extrapolationState = 0;
}

void FusionThread::classifyFix(double now, uint32_t nowMs) {
    if (gps.timeStamp != previousTimeStamp) lastNewFixMs = nowMs;
    out.dtMs = TimeDiff(nowMs, lastNewFixMs);
    out.slow = gps.groundSpeed < kSlowKnots;
    out.sinceGood = now - lastGoodGpsTime;
    const bool stale = out.sinceGood > 2.0 || out.dtMs > 2000 || gps.pdop >= 5.0 || out.dtMs > maxGpsGapMs ||
                       gps.fixQuality == 0;
    const bool complete = !stale && gps.status != 0 && gps.altitudeAvailable && gps.positionAvailable;
    bool warn = false;
    out.gpsWarning = 0;
    messageDisplayMs = 30000;
    if (!haveFix) {
        // No fix yet is no bad fix: nothing to warn about.
        out.gpsDegraded = true;
        out.gpsGood = false;
    } else if (gps.satellites <= 3) {
        warn = true;
    } else if (complete && (gps.groundTrackAvailable || gps.groundSpeed < kSlowKnots)) {
        out.gpsDegraded = false;
        out.gpsGood = true;
    } else if (gps.groundSpeed > kSlowKnots) {
        warn = true;
    } else {
        out.gpsDegraded = true;
        out.gpsGood = false;
    }
    if (warn) {
        messages << "Warning: Bad gps / Low pose accuracy.\n";
        out.gpsWarning = 1;
        out.gpsDegraded = true;
        out.gpsGood = false;
        messageDisplayMs = 2000;
        messageWarning = true;
    }
}

void FusionThread::newFix(double now) {
    // Only a fix from a source: the default record before the first is none.
    out.newFix = haveFix && feed->spansOf(estimators, gps, out.filterResult, now);
    if (out.newFix) out.extrapolationState = std::min(out.extrapolationState + 1, 3);
}

void FusionThread::gpsRecord() {
    // Nothing of the GPS is published before a usable fix came.
    if (!haveFix) return;
    std::lock_guard<std::mutex> lock(service.mOutputMutex);
    GPS_Data& record = service.mWorkData.gps;
    const bool newStamp = gps.timeStamp != previousTimeStamp;
    const uint32_t dtMs = static_cast<uint32_t>(out.dtMs);
    // The first fix is copied whatever its time stamp (a receiver's clock may
    // start at the thread's initial 0): the record must never keep the
    // default position with a fix's time.
    if (newStamp || !recordHoldsFix || (out.filterResult != GPS_Filter::REJECTED && out.gpsDegraded)) {
        record = gps;
        recordHoldsFix = true;
        if (out.dtMs > 10) extrapolateTime(record, gps, dtMs);
        out.gpsRecord = Outcome::FROM_FIX;
        debug << "GPS Sample: new: " << (newStamp ? 1 : 0) << " timestamp: " << gps.timeStamp << "\n";
    } else if (out.sinceGood < 2.5 && out.extrapolationState > 2) {
        // An implausible prediction stops the reckoning and leaves the record.
        if (!deadReckon()) return;
        out.gpsRecord = Outcome::DEAD_RECKONED;
        debug << "GPS Sample: extrapolated dt:" << out.sinceGood << "\n";
    } else {
        extrapolateTime(record, gps, dtMs);
        out.gpsRecord = Outcome::TIME_ONLY;
        debug << "GPS Sample: old; extrapolationState: " << out.extrapolationState << "\n";
    }
}

bool FusionThread::deadReckon() {
    const double dt = out.dtMs / 1000.0;
    const double e = std::exp(-dt / kFadeSecs);
    const Vec v = feed->currentVelocity();
    const Vec a = feed->gpsAcceleration();
    const Vec p = v + a * (kFadeSecs * (1.0 - e));
    const double horizontal = std::sqrt(p.X * p.X + p.Z * p.Z);
    // A climb or sink no aircraft makes: the velocity behind it is wrong.
    if (std::fabs(p.Y) > 30.0 || (std::fabs(p.Y) > 20.0 && horizontal < std::fabs(p.Y))) {
        out.extrapolationState = 0;
        return false;
    }
    const Vec d = (v + a * kFadeSecs) * dt + a * (kFadeSecsSquared * e) - a * kFadeSecsSquared;
    GPS_Data& record = service.mWorkData.gps;
    record.altitude = feed->newestAltitude() + d.Y;
    ChartPosition from;
    from.longitude = feed->newestLongitude();
    from.latitude = feed->newestLatitude();
    const ChartPosition at = Vector3df642ChartPosition(from, Vec(d.X, record.altitude, d.Z));
    // The local frame gives longitudes near [0, 360): back into the records' range.
    record.longitude = Angle0to360(at.longitude + 180.0) - 180.0;
    record.latitude = at.latitude;
    record.groundSpeed = horizontal / kMetresPerSecondPerKnot;
    record.groundTrack = gps.groundTrack;
    extrapolateTime(record, gps, static_cast<uint32_t>(out.dtMs));
    return true;
}
