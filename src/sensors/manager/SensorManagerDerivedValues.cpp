// Values derived from several records of the default sensors and the pilot's settings.
#include <cmath>
#include <ctime>

#include "geo/Geoid.h"
#include "geo/MagneticVariation.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/Temperature_Data.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/airData.h"
#include "util/angles.h"
#include "util/mathUtils.h"

namespace {

constexpr double kMinimumPressure = 100.0;
constexpr double kRecomputeDistance = 1000.0;

} // namespace

Pressure_Data* SensorManager::getMostSuitablePressureData() {
    for (ISensorData::Type type : {ISensorData::PRESSURE_OUTSIDE, ISensorData::PRESSURE_INSIDE}) {
        Pressure_Data* p = defaultRecordAs<Pressure_Data>(type);
        if (p && p->value >= kMinimumPressure) return p;
    }
    return nullptr;
}

std::optional<double> SensorManager::getIndicatedAltitude() {
    Pressure_Data* pressure = getMostSuitablePressureData();
    if (pressure && forceAltimeterFallback && !forceGNSSAltitude)
        return calcAltitudeFromPressure(pressure->value, fallbackSeaLevelPressure);
    Altitude_Data* altitude = defaultRecordAs<Altitude_Data>(ISensorData::ALTITUDE);
    if (!altitude) return std::nullopt;
    return altitude->value;
}

double SensorManager::getSeaLevelPressure() {
    if (forceAltimeterFallback) return fallbackSeaLevelPressure;
    Altitude_Data* altitude = defaultRecordAs<Altitude_Data>(ISensorData::ALTITUDE);
    Pressure_Data* pressure = getMostSuitablePressureData();
    if (altitude && pressure) return calcSeaLevelPressure(altitude->value, pressure->value);
    return fallbackSeaLevelPressure;
}

std::wstring SensorManager::getAltimeterSetting() {
    if (!(getMostSuitablePressureData() && forceAltimeterFallback && !forceGNSSAltitude)) return L"GPS/GNSS";
    const units::UnitConverter* converter = host->getUnitConverter();
    const bool inchesOfMercury = converter && converter->defaultUnits[units::PRESSURE] == units::INCHES_OF_MERCURY;
    if (inchesOfMercury)
        return roundToString<wchar_t>(converter->pressureFromHectopascals(fallbackSeaLevelPressure), 2);
    return std::to_wstring(std::lround(fallbackSeaLevelPressure));
}

std::optional<double> SensorManager::getTrueAirspeed() {
    Pressure_Data* pressure = getMostSuitablePressureData();
    AirSpeed_Data* airspeed = defaultRecordAs<AirSpeed_Data>(ISensorData::AIR_SPEED);
    Temperature_Data* temperature = defaultRecordAs<Temperature_Data>(ISensorData::TEMPERATURE_OUTSIDE);
    if (!pressure || !airspeed || !temperature) return std::nullopt;
    if (!(temperature->value > -280.0 && airspeed->value >= 0.0 && pressure->value >= 0.0)) return std::nullopt;
    return calcTrueAirspeedFromIndicated(airspeed->value, pressure->value, temperature->value);
}

bool SensorManager::isMagneticVariationAvailable() {
    return magneticVariationKnown && defaultRecordAs<Heading_Data>(ISensorData::HEADING);
}

std::optional<double> SensorManager::getMagneticTrack() {
    Heading_Data* heading = defaultRecordAs<Heading_Data>(ISensorData::HEADING);
    if (!heading) return std::nullopt;
    return Angle0to360(heading->value - magneticVariation);
}

std::optional<double> SensorManager::getDesiredTrack() {
    Heading_Data* heading = defaultRecordAs<Heading_Data>(ISensorData::HEADING);
    if (!heading) return std::nullopt;
    if (trackBearingReference == MAGNETIC_NORTH && magneticVariationKnown) return getMagneticTrack();
    return heading->value;
}

double SensorManager::convertToDesiredReference(double angle, TrackBearingReference reference) {
    if (reference == trackBearingReference || !magneticVariationKnown ||
        !defaultRecordAs<Heading_Data>(ISensorData::HEADING))
        return angle;
    if (trackBearingReference == TRUE_NORTH) return Angle0to360(angle + magneticVariation);
    return Angle0to360(angle - magneticVariation);
}

void SensorManager::getUTCTime(int& hour, int& minute, int& second) {
    GPS_Data* gps = defaultRecordAs<GPS_Data>(ISensorData::GPS);
    if (gps && gps->timeAvailable) {
        hour = gps->hour;
        minute = gps->minute;
        second = gps->second;
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    hour = utc.tm_hour;
    minute = utc.tm_min;
    second = utc.tm_sec;
}

void SensorManager::handleMagneticVariation() {
    Position_Data* position = defaultRecordAs<Position_Data>(ISensorData::POSITION);
    Altitude_Data* altitude = defaultRecordAs<Altitude_Data>(ISensorData::ALTITUDE);
    if (!position || !altitude) return;
    if (!std::isfinite(position->longitude) || !std::isfinite(position->latitude) || !std::isfinite(altitude->value))
        return;
    const ChartPosition here{position->longitude, position->latitude};
    if (magneticVariationKnown && calcDistance2(magneticVariationPosition, here) <= kRecomputeDistance) return;

    magneticVariationPosition = here;
    magneticVariationKnown = true;
    const double ellipsoidHeight = calcWGS84EllipsoidFromMSL(altitude->value, here.longitude, here.latitude);
    magneticVariation = calcMagneticVariation(createMagTransform(here, ellipsoidHeight)) * kDegreesPerRadian;
}
