#include "sensors/GPSExtrapolation.h"

#include <algorithm>
#include <cmath>

#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Position_Data.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/units.h"

namespace {
constexpr double kTau = GPSExtrapolation::kFadeSecs;
constexpr double kTau2 = 37.8610011746741; // s²

GPSExtrapolation::SecondsClock orProgramSeconds(GPSExtrapolation::SecondsClock clock) {
    if (clock) return clock;
    return [] { return getSecs(); };
}
} // namespace

GPSExtrapolation::GPSExtrapolation(SecondsClock secsClock, MilliClock milliClock)
    : secs(orProgramSeconds(std::move(secsClock))),
      millis(orProgramClock(std::move(milliClock))),
      lastFixSecs(secs()),
      fixTimes(3, lastFixSecs),
      velocityTimes(2, lastFixSecs) {}

bool GPSExtrapolation::isGood(const GPS_Data& fix) {
    return fix.pdop < 5.0 && fix.fixQuality != 0 && fix.satellites >= 4 && fix.status != 0 &&
           fix.altitudeAvailable && fix.positionAvailable && (fix.groundTrackAvailable || fix.groundSpeed > 5.0);
}

void GPSExtrapolation::store(const GPS_Data& fix) {
    const double now = secs();
    lastFixSecs = now;
    fixQualityCount = isGood(fix) ? std::min(fixQualityCount + 1, 3) : 0;
    // The first fix fills the whole history: the slots of the empty history
    // (altitude 0 at the time of construction) would otherwise make a climb
    // of the fix's whole altitude, and three fixes later that climb would
    // still carry the prediction away.
    const int copies = primed ? 1 : 3;
    for (int i = 0; i < copies; ++i) {
        positions.push(ChartPosition{fix.longitude, fix.latitude});
        altitudes.push(fix.altitude);
        tracks.push(fix.groundTrack);
        speeds.push(fix.groundSpeed);
        fixTimes.push(now);
    }
    if (!primed) velocityTimes.push(now);
    primed = true;

    const double s = kMetresPerSecondPerKnot * speeds.newest();
    const double track = tracks.newest() / kDegreesPerRadian;
    const double dt = fixTimes.at(0) - fixTimes.at(1);
    const Vec raw(s * std::sin(track), dt != 0.0 ? (altitudes.at(0) - altitudes.at(1)) / dt : 0.0,
                  s * std::cos(track));

    const double d = 0.5 * fixTimes.at(1) + 0.5 * fixTimes.at(2);
    velocityTimes.push(d);
    if (!smoothingStarted) {
        smoothedVelocity = raw;
        smoothedTime = d;
        smoothingStarted = true;
    } else if (d - smoothedTime > minSmoothingStep) {
        const double g = std::exp(-(d - smoothedTime) * smoothingRate);
        smoothedVelocity = raw * (1.0 - g) + smoothedVelocity * g;
        smoothedTime = d;
    }
    velocities.push(smoothedVelocity);
    const double span = velocityTimes.at(0) - velocityTimes.at(1);
    acceleration = span != 0.0 ? (velocities.at(0) - velocities.at(1)) / span : Vec();
}

bool GPSExtrapolation::update(bool newFix, GPS_Data* gps, Position_Data* position, GroundSpeed_Data* groundSpeed,
                              Altitude_Data* altitude) {
    if (!gps) return false;
    if (newFix) {
        store(*gps);
        return false;
    }
    if (fixQualityCount != 3) return false;
    const double dt = secs() - lastFixSecs;
    const double k = std::exp(-dt / kTau);
    const Vec& v = velocities.newest();
    const Vec& a = acceleration;
    // A body whose acceleration decays as a·k: velocity v + τa(1 − k).
    const Vec offset = (a * kTau + v) * dt + a * (kTau2 * (k - 1.0));
    const double predictedAltitude = altitudes.newest() + offset.Y;
    ChartPosition predicted = Vector3df642ChartPosition(positions.newest(), offset);
    // The local frame gives longitudes in [0, 360); the fixes use [-180, 180).
    predicted.longitude = Angle0to360(predicted.longitude + 180.0) - 180.0;
    const uint32_t ms = millis();

    gps->timeStamp = ms;
    gps->latitude = predicted.latitude;
    gps->longitude = predicted.longitude;
    gps->altitude = predictedAltitude;
    if (position) {
        position->timeStamp = ms;
        position->longitude = predicted.longitude;
        position->latitude = predicted.latitude;
    }
    if (groundSpeed) {
        groundSpeed->timeStamp = ms;
        const Vec velocity = v + a * (kTau * (1.0 - k));
        groundSpeed->value = std::sqrt(velocity.X * velocity.X + velocity.Z * velocity.Z) / kMetresPerSecondPerKnot;
    }
    if (altitude) {
        altitude->timeStamp = ms;
        altitude->value = predictedAltitude;
    }
    return true;
}
