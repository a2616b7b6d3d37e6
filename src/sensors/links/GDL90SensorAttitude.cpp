// GDL90Sensor: the attitude records and what they rest on (roll, pitch, yaw,
// heading, acceleration, turn rate), derived from the kept messages.
#include "sensors/links/GDL90Sensor.h"

#include <cmath>

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/links/GDL90SensorDerivation.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/matrix.h"

namespace {
constexpr double STANDARD_GRAVITY = 9.81;     // m/s^2, the acceleration shown when none is known
constexpr double HEADING_RATE_INTERVAL = 1.0; // s between two heading samples of the turn rate
} // namespace

bool GDL90Sensor::deriveRollAndPitch(const CurrentMessages& m) {
    if (m.talosAttitude) {
        currentRoll = (m.talosAttitude->roll * kDegreesPerRadian + rollOffset) / kDegreesPerRadian;
        currentPitch = (m.talosAttitude->pitch * kDegreesPerRadian + pitchOffset) / kDegreesPerRadian;
        return m.talosAttitude->valid;
    }
    if (m.stratux) {
        currentRoll = (rollOffset - m.stratux->roll) / kDegreesPerRadian;
        currentPitch = (pitchOffset - m.stratux->pitch) / kDegreesPerRadian;
        return m.stratux->rollValid && m.stratux->pitchValid;
    }
    if (m.ffahrs) {
        currentRoll = (rollOffset - m.ffahrs->roll) / kDegreesPerRadian;
        currentPitch = (pitchOffset - m.ffahrs->pitch) / kDegreesPerRadian;
        return m.ffahrs->rollValid && m.ffahrs->pitchValid;
    }
    // Level wings: nothing better is known, and the record says WRONG.
    currentRoll = 0.0;
    currentPitch = 0.0;
    return false;
}

GDL90Sensor::YawChoice GDL90Sensor::refreshYawSources(const CurrentMessages& m) {
    YawChoice yaw;
    if (m.talosGps && m.talosGps->hasFix) {
        lastGroundTrack = m.talosGps->groundtrack;
        yaw.freshTrack = true;
    }
    if (m.talosCompass) {
        lastTrueHeading = m.talosCompass->trueHeading;
        lastMagneticHeading = m.talosCompass->heading;
        yaw.freshTrue = yaw.freshMagnetic = true;
    } else if (m.stratux && m.stratux->headingValid) {
        lastTrueHeading = static_cast<float>(m.stratux->heading);
        yaw.freshTrue = true;
    }
    if (m.ffahrs && m.ffahrs->headingValid) {
        if (m.ffahrs->isTrueHeading && !yaw.freshTrue) {
            lastTrueHeading = static_cast<float>(m.ffahrs->heading);
            yaw.freshTrue = true;
        } else if (!m.ffahrs->isTrueHeading && !yaw.freshMagnetic) {
            lastMagneticHeading = static_cast<float>(m.ffahrs->heading);
            yaw.freshMagnetic = true;
        }
    }
    if (m.ownship) refreshYawFromOwnship(*m.ownship, yaw);
    return yaw;
}

void GDL90Sensor::refreshYawFromOwnship(const OwnShipGDL90Message& ownship, YawChoice& yaw) {
    // The report's miscellaneous indicator says what its track field holds.
    const float track = static_cast<float>(ownship.track);
    if (ownship.miscId == 1 && !yaw.freshTrack) {
        lastGroundTrack = track;
        yaw.freshTrack = true;
    } else if (ownship.miscId == 3 && !yaw.freshTrue) {
        lastTrueHeading = track;
        yaw.freshTrue = true;
    } else if (ownship.miscId == 2 && !yaw.freshMagnetic) {
        lastMagneticHeading = track;
        yaw.freshMagnetic = true;
    }
}

GDL90Sensor::YawChoice GDL90Sensor::deriveYaw(const CurrentMessages& m) {
    YawChoice yaw = refreshYawSources(m);
    // A fresh source beats a stale one; a stale one is still shown, but as WRONG.
    const struct {
        float value;
        bool fresh;
        YawSource source;
    } candidates[] = {{lastGroundTrack, yaw.freshTrack, YAW_TRACK},
                      {lastTrueHeading, yaw.freshTrue, YAW_TRUE},
                      {lastMagneticHeading, yaw.freshMagnetic, YAW_MAGNETIC}};
    for (int pass = 0; pass < 2 && yaw.source == YAW_NONE; ++pass)
        for (const auto& c : candidates)
            if (!std::isnan(c.value) && (pass == 1 || c.fresh)) {
                yaw.source = c.source;
                yaw.fresh = c.fresh;
                yaw.degrees = c.value;
                break;
            }
    currentYaw = yaw.degrees / kDegreesPerRadian;
    return yaw;
}

void GDL90Sensor::deriveAttitude(const CurrentMessages& m, bool attitudeValid, const YawChoice& yaw) {
    auto* attitude = record<Attitude_Data>(ISensorData::ATTITUDE);
    if (!attitude) return;
    attitude->matrix = createYawMatrix(currentYaw) * createPitchMatrix(currentPitch) * createRollMatrix(currentRoll);
    attitude->timeStamp = m.ms;
    updated[ISensorData::ATTITUDE] = true;
    warnings[ISensorData::ATTITUDE] = attitudeValid ? yaw.warning() : WRONG;
}

void GDL90Sensor::deriveHeading(const CurrentMessages& m, const YawChoice& yaw) {
    auto* heading = record<AOneValueData>(ISensorData::HEADING);
    if (!heading) return;
    heading->value = yaw.degrees;
    heading->timeStamp = m.ms;
    updated[ISensorData::HEADING] = true;
    warnings[ISensorData::HEADING] = yaw.warning();
}

void GDL90Sensor::deriveExtendedHeading(const CurrentMessages& m, const YawChoice& yaw) {
    auto* extended = record<ExtendedHeading_Data>(ISensorData::EXTENDED_HEADING);
    if (!extended) return;
    if ((std::isnan(lastTrueHeading) && std::isnan(lastMagneticHeading)) || !(yaw.freshTrue || yaw.freshMagnetic)) {
        degradeRecord(ISensorData::EXTENDED_HEADING);
        return;
    }
    extended->trueHeading = lastTrueHeading;
    extended->magneticHeading = lastMagneticHeading;
    extended->timeStamp = m.ms;
    setRecord(ISensorData::EXTENDED_HEADING);
}

void GDL90Sensor::deriveAcceleration(const CurrentMessages& m) {
    auto* acc = record<Acceleration_Data>(ISensorData::ACCELERATION);
    if (!acc) return;
    // One g straight down, maybe wrong, unless a device measures it.
    acc->x = 0.0;
    acc->y = -STANDARD_GRAVITY;
    acc->z = 0.0;
    warnings[ISensorData::ACCELERATION] = MAYBE_WRONG;
    if (m.talosAcc) {
        const TalosAccMessage& a = *m.talosAcc;
        const double* v = accelerationFilter.step3(-a.accY, a.accZ, -a.accX, m.now);
        acc->x = v[0];
        acc->y = v[1];
        acc->z = v[2];
    } else if (m.stratux && m.stratux->slipSkidValid && m.stratux->gLoadValid) {
        // The record's axes and units (m/s^2, y = -g in level flight as the
        // default above); the report gives the load in m/s^2 and the slip in degrees.
        acc->x = m.stratux->gLoad * std::sin(m.stratux->slipSkid * kRadiansPerDegree);
        acc->y = -m.stratux->gLoad;
        acc->z = 0.0;
    } else {
        // A current report without load or slip: no data rather than one g.
        if (m.stratux) markNoValue(ISensorData::ACCELERATION);
        return;
    }
    acc->timeStamp = m.ms;
    setRecord(ISensorData::ACCELERATION);
}

void GDL90Sensor::deriveTurnRate(const CurrentMessages& m, const YawChoice& yaw) {
    bool headingRateSampled = false;
    if (m.now - previousYawTime > HEADING_RATE_INTERVAL && yaw.source != YAW_NONE) {
        const double rate = Angle180(yaw.degrees - previousYaw) / (m.now - previousYawTime);
        previousYaw = yaw.degrees;
        previousYawTime = m.now;
        headingTurnRateFilter.step(rate, m.now);
        headingRateSampled = true;
    }
    if (m.talosGyro) {
        setOneValue(ISensorData::TURN_RATE, gyroTurnRateFilter.step(-m.talosGyro->gyroZ * kDegreesPerRadian, m.now),
                    m.ms);
    } else if (m.stratux && m.stratux->yawRateValid) {
        setOneValue(ISensorData::TURN_RATE, m.stratux->yawRate, m.ms);
    } else if (headingRateSampled) {
        setOneValue(ISensorData::TURN_RATE, headingTurnRateFilter.current(), m.ms);
        if (!yaw.fresh) degradeRecord(ISensorData::TURN_RATE);
    }
}
