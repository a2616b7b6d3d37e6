// GDL90Sensor: the records derived from the kept messages.
#include "sensors/links/GDL90Sensor.h"

#include <algorithm>
#include <cmath>

#include "chart/store/Geoid.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/gdl90/FFAHRSMessage.h"
#include "sensors/gdl90/FFIdMessage.h"
#include "sensors/gdl90/LevilAoAMessage.h"
#include "sensors/gdl90/LevilGPSStatus.h"
#include "sensors/gdl90/OwnShipGDL90Message.h"
#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"
#include "sensors/gdl90/StratuxAHRSMessage.h"
#include "sensors/gdl90/TalosAccMessage.h"
#include "sensors/gdl90/TalosAoAMessage.h"
#include "sensors/gdl90/TalosAttitudeMessage.h"
#include "sensors/gdl90/TalosCompassMessage.h"
#include "sensors/gdl90/TalosGPSMessage.h"
#include "sensors/gdl90/TalosGyroMessage.h"
#include "sensors/gdl90/TalosPressureMessage.h"
#include "sensors/gdl90/TalosTemperatureMessage.h"
#include "util/airData.h"
#include "util/mathUtils.h"
#include "util/matrix.h"

namespace {
constexpr double RAD_TO_DEG = 57.29577950560105;
constexpr double KNOTS_PER_MS = 0.514444444;
constexpr double STANDARD_PRESSURE = 1013.25;
constexpr double LEVIL_INVALID_ALTITUDE = 6240.78;
} // namespace

void GDL90Sensor::updateDataExceptTrafficAndUAT(double now) {
    const uint32_t ms = env.milliSecs();
    auto valid = [&](IGDL90Message::Type type) { return getMsgIfValid(type, now); };
    auto* ffid = static_cast<FFIdMessage*>(valid(IGDL90Message::FFID));
    auto* ffahrs = static_cast<FFAHRSMessage*>(valid(IGDL90Message::FFAHRS));
    auto* stratux = static_cast<StratuxAHRSMessage*>(valid(IGDL90Message::STRATUX_AHRS));
    auto* talosGps = static_cast<TalosGPSMessage*>(valid(IGDL90Message::TALOS_GPS));
    auto* talosAttitude = static_cast<TalosAttitudeMessage*>(valid(IGDL90Message::TALOS_ATTITUDE));
    auto* talosCompass = static_cast<TalosCompassMessage*>(valid(IGDL90Message::TALOS_COMPASS));
    auto* talosAcc = static_cast<TalosAccMessage*>(valid(IGDL90Message::TALOS_ACC));
    auto* talosGyro = static_cast<TalosGyroMessage*>(valid(IGDL90Message::TALOS_GYRO));
    auto* talosPressure = static_cast<TalosPressureMessage*>(valid(IGDL90Message::TALOS_PRESSURE));
    auto* talosTemperature = static_cast<TalosTemperatureMessage*>(valid(IGDL90Message::TALOS_TEMPERATURE));
    auto* talosAoA = static_cast<TalosAoAMessage*>(valid(IGDL90Message::TALOS_AOA));
    auto* levilAoA = static_cast<LevilAoAMessage*>(valid(IGDL90Message::LEVIL_AOA));
    auto* levilGps = static_cast<LevilGPSStatus*>(valid(IGDL90Message::LEVIL_GPS_STATUS));
    auto* geoAlt = static_cast<OwnShipGeoAltGDL90Message*>(valid(IGDL90Message::OWNSHIP_GEO_ALT));
    auto* ownship = flavor == TALOS ? nullptr : static_cast<OwnShipGDL90Message*>(valid(IGDL90Message::OWNSHIP));
    auto* anyOwnship = static_cast<OwnShipGDL90Message*>(valid(IGDL90Message::OWNSHIP));

    auto setValue = [&](ISensorData::Type type, double value) {
        if (auto* r = record<AOneValueData>(type)) {
            r->value = value;
            r->timeStamp = ms;
            setRecord(type);
        }
    };

    // 1. Device name.
    if (ffid) deviceDetails = ffid->deviceLongName;

    // 2. GPS fix of a Talos device.
    if (talosGps) {
        if (auto* gps = record<GPS_Data>(ISensorData::GPS)) {
            gps->latitude = talosGps->latitude;
            gps->longitude = talosGps->longitude;
            gps->altitude = talosGps->altitude;
            gps->groundSpeed = talosGps->groundspeed / KNOTS_PER_MS;
            gps->groundTrack = talosGps->groundtrack;
            gps->satellites = talosGps->numberOfSatellites;
            gps->hour = talosGps->hours;
            gps->minute = talosGps->minutes;
            gps->second = talosGps->seconds;
            gps->millisecond = talosGps->milliseconds;
            gps->timeAvailable = talosGps->isTimeAvailable;
            gps->fixQuality = talosGps->hasFix ? 1 : 0;
            gps->fixType = 3;
            gps->status = talosGps->hasFix ? 1 : 0;
            gps->pdop = gps->hdop = gps->vdop = 0.0;
            gps->day = 0;
            gps->positionAvailable = gps->altitudeAvailable = gps->speedAvailable = gps->groundTrackAvailable =
                talosGps->hasFix;
            gps->dopAvailable = gps->magneticVariationAvailable = 0;
            gps->timeStamp = ms;
            setRecord(ISensorData::GPS);
        }
    }

    // 3. Roll and pitch.
    bool attitudeValid = false;
    if (talosAttitude) {
        currentRoll = (talosAttitude->roll * RAD_TO_DEG + rollOffset) / RAD_TO_DEG;
        currentPitch = (talosAttitude->pitch * RAD_TO_DEG + pitchOffset) / RAD_TO_DEG;
        attitudeValid = talosAttitude->valid;
    } else if (stratux || ffahrs) {
        const double roll = stratux ? stratux->roll : ffahrs->roll;
        const double pitch = stratux ? stratux->pitch : ffahrs->pitch;
        currentRoll = (rollOffset - roll) / RAD_TO_DEG;
        currentPitch = (pitchOffset - pitch) / RAD_TO_DEG;
        attitudeValid = stratux ? (stratux->rollValid && stratux->pitchValid) : (ffahrs->rollValid && ffahrs->pitchValid);
    } else {
        // Level wings: nothing better is known, and the record says WRONG.
        currentRoll = 0.0;
        currentPitch = 0.0;
    }

    // 4. Yaw sources; each is fresh only when a current message gave it in this call.
    bool freshTrack = false, freshTrue = false, freshMagnetic = false;
    if (talosGps && talosGps->hasFix) {
        lastGroundTrack = talosGps->groundtrack;
        freshTrack = true;
    }
    if (talosCompass) {
        lastTrueHeading = talosCompass->trueHeading;
        lastMagneticHeading = talosCompass->heading;
        freshTrue = freshMagnetic = true;
    } else if (stratux && stratux->headingValid) {
        lastTrueHeading = static_cast<float>(stratux->heading);
        freshTrue = true;
    }
    if (ffahrs && ffahrs->headingValid) {
        if (ffahrs->isTrueHeading && !freshTrue) {
            lastTrueHeading = static_cast<float>(ffahrs->heading);
            freshTrue = true;
        } else if (!ffahrs->isTrueHeading && !freshMagnetic) {
            lastMagneticHeading = static_cast<float>(ffahrs->heading);
            freshMagnetic = true;
        }
    }
    if (ownship) {
        const float track = static_cast<float>(ownship->track);
        if (ownship->miscId == 1 && !freshTrack) {
            lastGroundTrack = track;
            freshTrack = true;
        } else if (ownship->miscId == 3 && !freshTrue) {
            lastTrueHeading = track;
            freshTrue = true;
        } else if (ownship->miscId == 2 && !freshMagnetic) {
            lastMagneticHeading = track;
            freshMagnetic = true;
        }
    }
    // A fresh source beats a stale one; a stale one is still shown, but as WRONG.
    YawSource yawSource = YAW_NONE;
    bool yawFresh = false;
    const struct { float value; bool fresh; YawSource source; } candidates[] = {
        {lastGroundTrack, freshTrack, YAW_TRACK},
        {lastTrueHeading, freshTrue, YAW_TRUE},
        {lastMagneticHeading, freshMagnetic, YAW_MAGNETIC}};
    double yawDegrees = 0.0;
    for (int pass = 0; pass < 2 && yawSource == YAW_NONE; ++pass)
        for (const auto& c : candidates)
            if (!std::isnan(c.value) && (pass == 1 || c.fresh)) {
                yawSource = c.source;
                yawFresh = c.fresh;
                yawDegrees = c.value;
                break;
            }
    currentYaw = yawDegrees / RAD_TO_DEG;
    auto yawWarning = [&]() {
        if (yawSource == YAW_NONE || !yawFresh) return WRONG;
        return yawSource == YAW_MAGNETIC ? MAYBE_WRONG : GOOD;
    };

    // 5. Attitude.
    if (auto* attitude = record<Attitude_Data>(ISensorData::ATTITUDE)) {
        attitude->matrix = createYawMatrix(currentYaw) * createPitchMatrix(currentPitch) * createRollMatrix(currentRoll);
        attitude->timeStamp = ms;
        updated[ISensorData::ATTITUDE] = true;
        warnings[ISensorData::ATTITUDE] = attitudeValid ? yawWarning() : WRONG;
    }

    // 6. Heading.
    if (auto* heading = record<AOneValueData>(ISensorData::HEADING)) {
        heading->value = yawDegrees;
        heading->timeStamp = ms;
        updated[ISensorData::HEADING] = true;
        warnings[ISensorData::HEADING] = yawWarning();
    }

    // 7. Extended heading.
    if (auto* extended = record<ExtendedHeading_Data>(ISensorData::EXTENDED_HEADING)) {
        if ((std::isnan(lastTrueHeading) && std::isnan(lastMagneticHeading)) || !(freshTrue || freshMagnetic)) {
            degradeRecord(ISensorData::EXTENDED_HEADING);
        } else {
            extended->trueHeading = lastTrueHeading;
            extended->magneticHeading = lastMagneticHeading;
            extended->timeStamp = ms;
            setRecord(ISensorData::EXTENDED_HEADING);
        }
    }

    // 8. Acceleration.
    if (auto* acc = record<Acceleration_Data>(ISensorData::ACCELERATION)) {
        acc->x = 0.0;
        acc->y = -9.81;
        acc->z = 0.0;
        warnings[ISensorData::ACCELERATION] = MAYBE_WRONG;
        if (talosAcc) {
            const double* v = accelerationFilter.step3(-talosAcc->accY, talosAcc->accZ, -talosAcc->accX, now);
            acc->x = v[0];
            acc->y = v[1];
            acc->z = v[2];
            acc->timeStamp = ms;
            setRecord(ISensorData::ACCELERATION);
        } else if (stratux && stratux->slipSkidValid && stratux->gLoadValid) {
            acc->x = stratux->slipSkid;
            acc->y = stratux->gLoad;
            acc->z = 0.0;
            acc->timeStamp = ms;
            setRecord(ISensorData::ACCELERATION);
        }
    }

    // 9. Turn rate.
    bool headingRateSampled = false;
    if (now - previousYawTime > 1.0 && yawSource != YAW_NONE) {
        const double rate = Angle180(yawDegrees - previousYaw) / (now - previousYawTime);
        previousYaw = yawDegrees;
        previousYawTime = now;
        headingTurnRateFilter.step(rate, now);
        headingRateSampled = true;
    }
    if (talosGyro) {
        setValue(ISensorData::TURN_RATE, gyroTurnRateFilter.step(-talosGyro->gyroZ * RAD_TO_DEG, now));
    } else if (stratux && stratux->yawRateValid) {
        setValue(ISensorData::TURN_RATE, stratux->yawRate);
    } else if (headingRateSampled) {
        setValue(ISensorData::TURN_RATE, headingTurnRateFilter.current());
        if (!yawFresh) degradeRecord(ISensorData::TURN_RATE);
    }

    // 10. Airspeed.
    if (talosPressure)
        setValue(ISensorData::AIR_SPEED, talosPressure->airspeed / KNOTS_PER_MS);
    else if (stratux && stratux->indicatedAirspeedValid)
        setValue(ISensorData::AIR_SPEED, stratux->indicatedAirspeed);
    else if (ffahrs && ffahrs->indicatedAirspeedValid)
        setValue(ISensorData::AIR_SPEED, ffahrs->indicatedAirspeed);
    else if (ffahrs && ffahrs->trueAirspeedValid)
        setValue(ISensorData::AIR_SPEED, ffahrs->trueAirspeed);

    // 11. Vertical speed.
    bool haveVerticalSpeed = false;
    double verticalSpeed = 0.0;
    if (talosPressure) {
        const float p = talosPressure->staticPressure;
        if (previousStaticPressure <= 1e-8f) {
            previousStaticPressure = p;
            previousStaticPressureTime = now;
        } else if (p != previousStaticPressure && now > previousStaticPressureTime) {
            const double rate = (calcAltitudeFromPressure(p, STANDARD_PRESSURE) -
                                 calcAltitudeFromPressure(previousStaticPressure, STANDARD_PRESSURE)) /
                                (now - previousStaticPressureTime);
            verticalSpeed = verticalSpeedFilter.step(rate, now);
            haveVerticalSpeed = true;
            previousStaticPressure = p;
            previousStaticPressureTime = now;
        }
    }
    if (!haveVerticalSpeed && stratux && stratux->verticalSpeedValid) {
        verticalSpeed = stratux->verticalSpeed;
        haveVerticalSpeed = true;
    }

    // 12. Inside pressure.
    bool haveInsidePressure = false;
    double insidePressure = 0.0;
    if (stratux && stratux->pressureAltitudeValid) {
        insidePressure = calcPressureFromAltitude(stratux->pressureAltitude, STANDARD_PRESSURE);
        haveInsidePressure = true;
    }

    // 13. Outside pressure.
    if (talosPressure) setValue(ISensorData::PRESSURE_OUTSIDE, talosPressure->staticPressure);

    // 14. Altitude.
    if (geoAlt && !(flavor == LEVIL && std::fabs(geoAlt->altitude - LEVIL_INVALID_ALTITUDE) <= 0.1)) {
        bool msl = altitudeInterpretation == 1;
        if (altitudeInterpretation == 0) msl = ffid ? ffid->isOwnShipMSLAltitude : false;
        double altitude = geoAlt->altitude;
        if (!msl && anyOwnship && anyOwnship->posAvail)
            altitude = calcMSLFromWGS84Ellipsoid(altitude, anyOwnship->pos.longitude, anyOwnship->pos.latitude);
        setValue(ISensorData::ALTITUDE, altitude);
    }

    // 15. Outside temperature.
    if (talosTemperature)
        setValue(ISensorData::TEMPERATURE_OUTSIDE, talosTemperature->temperature);
    else if (levilAoA && levilAoA->outsideTempValid)
        setValue(ISensorData::TEMPERATURE_OUTSIDE, (levilAoA->outsideTemp - 32.0) / 1.8);

    // 16. Angle of attack.
    if (auto* aoa = record<AngleOfAttack_Data>(ISensorData::ANGLE_OF_ATTACK)) {
        bool haveAoA = false;
        if (talosAoA) {
            aoa->angle = talosAoA->AoA;
            aoa->unit = AngleOfAttack_Data::DEGREES;
            const float clean = talosAoA->cleanAoA, dirty = talosAoA->dirtyAoA;
            if (clean >= 0.0f && dirty >= 0.0f) aoa->maxAngle = std::min(clean, dirty);
            else if (clean >= 0.0f) aoa->maxAngle = clean;
            else if (dirty >= 0.0f) aoa->maxAngle = dirty;
            else aoa->maxAngle = 17.0f;
            haveAoA = true;
        }
        if (levilAoA && levilAoA->aoaValid) {
            aoa->angle = levilAoA->aoa;
            aoa->maxAngle = 1.0f;
            aoa->unit = AngleOfAttack_Data::PARTS;
            haveAoA = true;
        }
        if (haveAoA) {
            aoa->timeStamp = ms;
            setRecord(ISensorData::ANGLE_OF_ATTACK);
        } else {
            degradeRecord(ISensorData::ANGLE_OF_ATTACK);
        }
    }

    // 17. Position and ground speed.
    bool havePosition = false, haveGroundSpeed = false;
    double longitude = 0.0, latitude = 0.0, groundSpeed = 0.0;
    if (talosGps && talosGps->hasFix) {
        longitude = Angle0to360(talosGps->longitude);
        latitude = talosGps->latitude;
        groundSpeed = talosGps->groundspeed / KNOTS_PER_MS;
        havePosition = haveGroundSpeed = true;
    }
    if (ownship) {
        if (ownship->posAvail && !havePosition && std::fabs(ownship->pos.longitude) > 1e-8 &&
            std::fabs(ownship->pos.latitude) > 1e-8) {
            longitude = Angle0to360(ownship->pos.longitude);
            latitude = ownship->pos.latitude;
            havePosition = true;
        }
        if (ownship->velocityAvailable && !haveGroundSpeed) {
            groundSpeed = ownship->velocity;
            haveGroundSpeed = true;
        }
        if (ownship->verticalSpeedAvailable && !haveVerticalSpeed) {
            verticalSpeed = ownship->verticalSpeed;
            haveVerticalSpeed = true;
        }
        if (ownship->altitudeValid && !haveInsidePressure) {
            insidePressure = calcPressureFromAltitude(ownship->pressureAltitude, STANDARD_PRESSURE);
            haveInsidePressure = true;
        }
    }

    // 19. Final flags (the fix below reads the position record).
    if (auto* position = record<Position_Data>(ISensorData::POSITION)) {
        if (havePosition) {
            position->longitude = longitude;
            position->latitude = latitude;
            position->timeStamp = ms;
            setRecord(ISensorData::POSITION);
        } else {
            degradeRecord(ISensorData::POSITION);
        }
    }
    if (haveGroundSpeed) setValue(ISensorData::GROUND_SPEED, groundSpeed);
    else degradeRecord(ISensorData::GROUND_SPEED);
    if (haveVerticalSpeed) setValue(ISensorData::VERTICAL_SPEED, verticalSpeed);
    else degradeRecord(ISensorData::VERTICAL_SPEED);
    if (haveInsidePressure) setValue(ISensorData::PRESSURE_INSIDE, insidePressure);
    else degradeRecord(ISensorData::PRESSURE_INSIDE);

    // 18. GPS fix of a Levil device, put together from the records.
    auto* gps = record<GPS_Data>(ISensorData::GPS);
    auto* position = record<Position_Data>(ISensorData::POSITION);
    if (levilGps && havePosition && gps && position) {
        const bool trackKnown = !std::isnan(lastGroundTrack);
        auto* altitude = record<AOneValueData>(ISensorData::ALTITUDE);
        auto* speed = record<AOneValueData>(ISensorData::GROUND_SPEED);
        gps->latitude = position->latitude;
        gps->longitude = position->longitude;
        if (altitude) gps->altitude = altitude->value;
        if (speed) gps->groundSpeed = speed->value;
        gps->groundTrack = trackKnown ? lastGroundTrack : 0.0;
        gps->satellites = levilGps->numSats;
        gps->fixQuality = gps->status = trackKnown ? 1 : 0;
        gps->fixType = 3;
        gps->pdop = gps->hdop = gps->vdop = 0.0;
        gps->day = 0;
        gps->positionAvailable = gps->altitudeAvailable = gps->speedAvailable = gps->groundTrackAvailable = trackKnown;
        gps->timeAvailable = gps->dopAvailable = gps->magneticVariationAvailable = 0;
        gps->timeStamp = ms;
        setRecord(ISensorData::GPS);
    }
}
