// GDL90Sensor: the records derived from the kept messages, one function per
// record; the attitude records are in GDL90SensorAttitude.cpp.
#include "sensors/links/GDL90Sensor.h"

#include <algorithm>
#include <cmath>

#include "geo/Geoid.h"
#include "sensors/AOneValueData.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/AircraftBounds.h"
#include "sensors/links/GDL90SensorDerivation.h"
#include "util/airData.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {
constexpr double LEVIL_INVALID_ALTITUDE = 6240.78; // m, the geometric altitude a Levil device sends without one
constexpr float TALOS_DEFAULT_STALL_ANGLE = 17.0f; // degrees, when the device knows no stall angle
constexpr int GPS_FIX_3D = 3;                      // NMEA GSA fix type

// The parts of a fix that no GDL90 device reports: a 3D fix without DOPs, date
// or magnetic variation, whose position, altitude, speed and track are there
// exactly when `available`.
void setFixWithoutDop(GPS_Data& gps, bool available) {
    gps.fixQuality = gps.status = available ? 1 : 0;
    gps.fixType = GPS_FIX_3D;
    gps.pdop = gps.hdop = gps.vdop = 0.0;
    gps.day = 0;
    gps.positionAvailable = gps.altitudeAvailable = gps.speedAvailable = gps.groundTrackAvailable = available;
    gps.dopAvailable = gps.magneticVariationAvailable = 0;
}

// The smaller of the clean and dirty stall angles that a Talos device knows (a
// negative one is unknown).
float talosStallAngle(float clean, float dirty) {
    if (clean >= 0.0f && dirty >= 0.0f) return std::min(clean, dirty);
    if (clean >= 0.0f) return clean;
    if (dirty >= 0.0f) return dirty;
    return TALOS_DEFAULT_STALL_ANGLE;
}
} // namespace

void GDL90Sensor::updateDataExceptTrafficAndUAT(double now) {
    const CurrentMessages m = currentMessages(now);
    if (m.ffid) deviceDetails = m.ffid->deviceLongName;
    deriveTalosGps(m);
    const bool attitudeValid = deriveRollAndPitch(m);
    const YawChoice yaw = deriveYaw(m);
    deriveAttitude(m, attitudeValid, yaw);
    deriveHeading(m, yaw);
    deriveExtendedHeading(m, yaw);
    deriveAcceleration(m);
    deriveTurnRate(m, yaw);
    deriveAirSpeed(m);
    const std::optional<double> pressureClimbRate = staticPressureClimbRate(m);
    deriveOutsidePressure(m);
    deriveAltitude(m);
    deriveOutsideTemperature(m);
    deriveAngleOfAttack(m);
    const bool havePosition = derivePosition(m);
    deriveGroundSpeed(m);
    deriveVerticalSpeed(m, pressureClimbRate);
    deriveInsidePressure(m);
    deriveLevilGps(m, havePosition);
}

GDL90Sensor::CurrentMessages GDL90Sensor::currentMessages(double now) {
    CurrentMessages m;
    m.now = now;
    m.ms = env.milliSecs();
    auto valid = [&](IGDL90Message::Type type) { return getMsgIfValid(type, now); };
    m.ffid = static_cast<FFIdMessage*>(valid(IGDL90Message::FFID));
    m.ffahrs = static_cast<FFAHRSMessage*>(valid(IGDL90Message::FFAHRS));
    m.stratux = static_cast<StratuxAHRSMessage*>(valid(IGDL90Message::STRATUX_AHRS));
    m.talosGps = static_cast<TalosGPSMessage*>(valid(IGDL90Message::TALOS_GPS));
    m.talosAttitude = static_cast<TalosAttitudeMessage*>(valid(IGDL90Message::TALOS_ATTITUDE));
    m.talosCompass = static_cast<TalosCompassMessage*>(valid(IGDL90Message::TALOS_COMPASS));
    m.talosAcc = static_cast<TalosAccMessage*>(valid(IGDL90Message::TALOS_ACC));
    m.talosGyro = static_cast<TalosGyroMessage*>(valid(IGDL90Message::TALOS_GYRO));
    m.talosPressure = static_cast<TalosPressureMessage*>(valid(IGDL90Message::TALOS_PRESSURE));
    m.talosTemperature = static_cast<TalosTemperatureMessage*>(valid(IGDL90Message::TALOS_TEMPERATURE));
    m.talosAoA = static_cast<TalosAoAMessage*>(valid(IGDL90Message::TALOS_AOA));
    m.levilAoA = static_cast<LevilAoAMessage*>(valid(IGDL90Message::LEVIL_AOA));
    m.levilGps = static_cast<LevilGPSStatus*>(valid(IGDL90Message::LEVIL_GPS_STATUS));
    m.geoAlt = static_cast<OwnShipGeoAltGDL90Message*>(valid(IGDL90Message::OWNSHIP_GEO_ALT));
    m.ownship = flavor == TALOS ? nullptr : static_cast<OwnShipGDL90Message*>(valid(IGDL90Message::OWNSHIP));
    m.anyOwnship = static_cast<OwnShipGDL90Message*>(valid(IGDL90Message::OWNSHIP));
    return m;
}

void GDL90Sensor::setOneValue(ISensorData::Type type, double value, uint32_t ms) {
    if (auto* r = record<AOneValueData>(type)) {
        r->value = value;
        r->timeStamp = ms;
        setRecord(type);
    }
}

void GDL90Sensor::setOrDegrade(ISensorData::Type type, std::optional<double> value, uint32_t ms, bool saidNone) {
    if (value)
        setOneValue(type, *value, ms);
    else if (saidNone)
        markNoValue(type);
    else
        degradeRecord(type);
}

void GDL90Sensor::deriveTalosGps(const CurrentMessages& m) {
    auto* gps = m.talosGps ? record<GPS_Data>(ISensorData::GPS) : nullptr;
    if (!gps) return;
    const TalosGPSMessage& t = *m.talosGps;
    gps->latitude = t.latitude;
    gps->longitude = t.longitude;
    gps->altitude = t.altitude;
    gps->groundSpeed = t.groundspeed / kMetresPerSecondPerKnot;
    gps->groundTrack = t.groundtrack;
    gps->satellites = t.numberOfSatellites;
    gps->hour = t.hours;
    gps->minute = t.minutes;
    gps->second = t.seconds;
    gps->millisecond = t.milliseconds;
    gps->timeAvailable = t.isTimeAvailable;
    setFixWithoutDop(*gps, t.hasFix);
    gps->timeStamp = m.ms;
    setRecord(ISensorData::GPS);
}

void GDL90Sensor::deriveAirSpeed(const CurrentMessages& m) {
    std::optional<double> speed;
    if (m.talosPressure) {
        // The device's own range check lets through speeds no aircraft flies.
        bool valid = true;
        const double knots = AircraftBounds::limit(m.talosPressure->airspeed / kMetresPerSecondPerKnot, valid,
                                                   AircraftBounds::MIN_AIRSPEED_KNOTS, AircraftBounds::MAX_AIRSPEED_KNOTS);
        if (valid) speed = knots;
    }
    if (!speed && m.stratux && m.stratux->indicatedAirspeedValid) speed = m.stratux->indicatedAirspeed;
    if (!speed && m.ffahrs && m.ffahrs->indicatedAirspeedValid) speed = m.ffahrs->indicatedAirspeed;
    if (!speed && m.ffahrs && m.ffahrs->trueAirspeedValid) speed = m.ffahrs->trueAirspeed;
    if (speed)
        setOneValue(ISensorData::AIR_SPEED, *speed, m.ms);
    else if (m.talosPressure || m.stratux || m.ffahrs)
        markNoValue(ISensorData::AIR_SPEED);
}

std::optional<double> GDL90Sensor::staticPressureClimbRate(const CurrentMessages& m) {
    if (!m.talosPressure) return std::nullopt;
    const float p = m.talosPressure->staticPressure;
    if (previousStaticPressure <= 1e-8f) {
        // The first sample only starts the series.
        previousStaticPressure = p;
        previousStaticPressureTime = m.now;
        return std::nullopt;
    }
    if (!(p != previousStaticPressure && m.now > previousStaticPressureTime)) return std::nullopt;
    const double rate = (calcAltitudeFromPressure(p, kStandardPressure) -
                         calcAltitudeFromPressure(previousStaticPressure, kStandardPressure)) /
                        (m.now - previousStaticPressureTime);
    const double climbRate = verticalSpeedFilter.step(rate, m.now);
    previousStaticPressure = p;
    previousStaticPressureTime = m.now;
    return climbRate;
}

void GDL90Sensor::deriveOutsidePressure(const CurrentMessages& m) {
    if (m.talosPressure) setOneValue(ISensorData::PRESSURE_OUTSIDE, m.talosPressure->staticPressure, m.ms);
}

void GDL90Sensor::deriveAltitude(const CurrentMessages& m) {
    if (!m.geoAlt) return;
    if (!m.geoAlt->altitudeValid || (flavor == LEVIL && std::fabs(m.geoAlt->altitude - LEVIL_INVALID_ALTITUDE) <= 0.1)) {
        markNoValue(ISensorData::ALTITUDE);
        return;
    }
    bool msl = altitudeInterpretation == 1;
    if (altitudeInterpretation == 0) msl = m.ffid ? m.ffid->isOwnShipMSLAltitude : false;
    double altitude = m.geoAlt->altitude;
    if (!msl && m.anyOwnship && m.anyOwnship->posAvail)
        altitude = calcMSLFromWGS84Ellipsoid(altitude, m.anyOwnship->pos.longitude, m.anyOwnship->pos.latitude);
    setOneValue(ISensorData::ALTITUDE, altitude, m.ms);
}

void GDL90Sensor::deriveOutsideTemperature(const CurrentMessages& m) {
    if (m.talosTemperature)
        setOneValue(ISensorData::TEMPERATURE_OUTSIDE, m.talosTemperature->temperature, m.ms);
    else if (m.levilAoA && m.levilAoA->outsideTempValid) // Fahrenheit
        setOneValue(ISensorData::TEMPERATURE_OUTSIDE, (m.levilAoA->outsideTemp - 32.0) / 1.8, m.ms);
}

void GDL90Sensor::deriveAngleOfAttack(const CurrentMessages& m) {
    auto* aoa = record<AngleOfAttack_Data>(ISensorData::ANGLE_OF_ATTACK);
    if (!aoa) return;
    bool haveAoA = false;
    if (m.talosAoA) {
        aoa->angle = m.talosAoA->AoA;
        aoa->unit = AngleOfAttack_Data::DEGREES;
        aoa->maxAngle = talosStallAngle(m.talosAoA->cleanAoA, m.talosAoA->dirtyAoA);
        haveAoA = true;
    }
    if (m.levilAoA && m.levilAoA->aoaValid) {
        aoa->angle = m.levilAoA->aoa;
        aoa->maxAngle = 1.0f;
        aoa->unit = AngleOfAttack_Data::PARTS;
        haveAoA = true;
    }
    if (!haveAoA) {
        degradeRecord(ISensorData::ANGLE_OF_ATTACK);
        return;
    }
    aoa->timeStamp = m.ms;
    setRecord(ISensorData::ANGLE_OF_ATTACK);
}

bool GDL90Sensor::derivePosition(const CurrentMessages& m) {
    bool havePosition = false;
    double longitude = 0.0, latitude = 0.0;
    if (m.talosGps && m.talosGps->hasFix) {
        longitude = Angle0to360(m.talosGps->longitude);
        latitude = m.talosGps->latitude;
        havePosition = true;
    } else if (m.ownship && m.ownship->posAvail && std::fabs(m.ownship->pos.longitude) > 1e-8 &&
               std::fabs(m.ownship->pos.latitude) > 1e-8) {
        longitude = Angle0to360(m.ownship->pos.longitude);
        latitude = m.ownship->pos.latitude;
        havePosition = true;
    }
    if (auto* position = record<Position_Data>(ISensorData::POSITION)) {
        if (havePosition) {
            position->longitude = longitude;
            position->latitude = latitude;
            position->timeStamp = m.ms;
            setRecord(ISensorData::POSITION);
        } else {
            degradeRecord(ISensorData::POSITION);
        }
    }
    return havePosition;
}

void GDL90Sensor::deriveGroundSpeed(const CurrentMessages& m) {
    std::optional<double> speed;
    if (m.talosGps && m.talosGps->hasFix)
        speed = m.talosGps->groundspeed / kMetresPerSecondPerKnot;
    else if (m.ownship && m.ownship->velocityAvailable)
        speed = m.ownship->velocity;
    setOrDegrade(ISensorData::GROUND_SPEED, speed, m.ms, m.ownship != nullptr);
}

void GDL90Sensor::deriveVerticalSpeed(const CurrentMessages& m, std::optional<double> pressureClimbRate) {
    std::optional<double> speed = pressureClimbRate;
    if (!speed && m.stratux && m.stratux->verticalSpeedValid) speed = m.stratux->verticalSpeed;
    if (!speed && m.ownship && m.ownship->verticalSpeedAvailable) speed = m.ownship->verticalSpeed;
    setOrDegrade(ISensorData::VERTICAL_SPEED, speed, m.ms, m.stratux || m.ownship);
}

void GDL90Sensor::deriveInsidePressure(const CurrentMessages& m) {
    std::optional<double> pressure;
    if (m.stratux && m.stratux->pressureAltitudeValid)
        pressure = calcPressureFromAltitude(m.stratux->pressureAltitude, kStandardPressure);
    else if (m.ownship && m.ownship->altitudeValid)
        pressure = calcPressureFromAltitude(m.ownship->pressureAltitude, kStandardPressure);
    setOrDegrade(ISensorData::PRESSURE_INSIDE, pressure, m.ms, m.stratux || m.ownship);
}

// A Levil device reports only its satellites; the fix is put together from the records.
void GDL90Sensor::deriveLevilGps(const CurrentMessages& m, bool havePosition) {
    auto* gps = record<GPS_Data>(ISensorData::GPS);
    auto* position = record<Position_Data>(ISensorData::POSITION);
    if (!m.levilGps || !havePosition || !gps || !position) return;
    const bool trackKnown = !std::isnan(lastGroundTrack);
    auto* altitude = record<AOneValueData>(ISensorData::ALTITUDE);
    auto* speed = record<AOneValueData>(ISensorData::GROUND_SPEED);
    gps->latitude = position->latitude;
    gps->longitude = position->longitude;
    if (altitude) gps->altitude = altitude->value;
    if (speed) gps->groundSpeed = speed->value;
    gps->groundTrack = trackKnown ? lastGroundTrack : 0.0;
    gps->satellites = m.levilGps->numSats;
    gps->timeAvailable = 0;
    setFixWithoutDop(*gps, trackKnown);
    gps->timeStamp = m.ms;
    setRecord(ISensorData::GPS);
}
