// The per-frame guidance of the plan, the chained course lists and the
// messages near a destination airport.
#include "navigation/ProcedureManager.h"

#include "chart/elements/AirportElement.h"
#include "chart/store/IChart.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/units.h"

#include <cmath>
#include <iterator>

namespace {

// The course mesh gets a new snapshot at most this often.
constexpr int kSnapshotPeriodMs = 499;
// Messages near the destination: the altitude warning within this many feet
// above or below its elevation, the reminder within the wider band.
constexpr double kWarningBandFeet = 599.0;
constexpr double kReminderBandFeet = 1499.0;
// The warning waits for a ground speed above this (knots): not while taxiing.
constexpr double kWarningSpeedKnots = 15.0;
constexpr int kWarningDurationMs = 1000;
// The reminder shows inside 2 NM of the airport, for two minutes.
constexpr double kReminderRadiusMetres = 3704.0;
constexpr int kReminderDurationMs = 120000;
constexpr int kRed = 3;

ISensor* defaultSensor(SensorManager* sensors, ISensorData::Type type) {
    return sensors ? sensors->getDefaultSensor(type) : nullptr;
}

template <class Record>
Record* recordOf(ISensor* sensor, ISensorData::Type type) {
    return sensor ? dynamic_cast<Record*>(sensor->getData(type)) : nullptr;
}

// The value from the default sensor of the type, or from that sensor's fix
// when it has no such records; 0 without either.
template <class Record>
double guidanceValue(SensorManager* sensors, ISensorData::Type type, double GPS_Data::*fixValue) {
    ISensor* sensor = defaultSensor(sensors, type);
    if (!sensor) return 0.0;
    if (sensor->isDataTypeSupported(type)) {
        Record* record = recordOf<Record>(sensor, type);
        return record ? record->value : 0.0;
    }
    if (!sensor->isDataTypeSupported(ISensorData::GPS)) return 0.0;
    GPS_Data* fix = recordOf<GPS_Data>(sensor, ISensorData::GPS);
    return fix ? fix->*fixValue : 0.0;
}

// A value of the course start: the record of the type's default sensor when
// that sensor has such records, else the default fix when it marks the value valid.
template <class Record>
bool startValue(SensorManager* sensors, ISensorData::Type type, uint8_t GPS_Data::*valid, Record*& record,
                GPS_Data*& fix) {
    record = nullptr;
    fix = nullptr;
    ISensor* sensor = defaultSensor(sensors, type);
    if (sensor && sensor->isDataTypeSupported(type)) return (record = recordOf<Record>(sensor, type)) != nullptr;
    ISensor* gps = defaultSensor(sensors, ISensorData::GPS);
    if (!gps || !gps->isDataTypeSupported(ISensorData::GPS)) return false;
    fix = recordOf<GPS_Data>(gps, ISensorData::GPS);
    return fix && fix->*valid;
}

} // namespace

bool ProcedureManager::readGuidanceState(ChartPosition& position, double& altitude, double& groundSpeed,
                                         double& track) {
    SensorManager* sensors = host ? host->getSensorManager() : nullptr;
    ISensor* sensor = defaultSensor(sensors, ISensorData::POSITION);
    if (!sensor) return false;
    if (sensor->isDataTypeSupported(ISensorData::POSITION)) {
        Position_Data* record = recordOf<Position_Data>(sensor, ISensorData::POSITION);
        if (!record) return false;
        position = {record->longitude, record->latitude};
    } else {
        GPS_Data* fix = sensor->isDataTypeSupported(ISensorData::GPS) ? recordOf<GPS_Data>(sensor, ISensorData::GPS)
                                                                      : nullptr;
        if (!fix) return false;
        position = {fix->longitude, fix->latitude};
    }
    altitude = guidanceValue<Altitude_Data>(sensors, ISensorData::ALTITUDE, &GPS_Data::altitude);
    groundSpeed = guidanceValue<GroundSpeed_Data>(sensors, ISensorData::GROUND_SPEED, &GPS_Data::groundSpeed);
    track = guidanceValue<Heading_Data>(sensors, ISensorData::HEADING, &GPS_Data::groundTrack);
    return true;
}

bool ProcedureManager::readStartState(ChartPosition& position, double& altitude, double& track) {
    SensorManager* sensors = host ? host->getSensorManager() : nullptr;
    GPS_Data* fix = nullptr;
    Position_Data* place = nullptr;
    const bool hasPosition = startValue(sensors, ISensorData::POSITION, &GPS_Data::positionAvailable, place, fix);
    if (place)
        position = {place->longitude, place->latitude};
    else if (hasPosition)
        position = {fix->longitude, fix->latitude};
    Altitude_Data* height = nullptr;
    const bool hasAltitude = startValue(sensors, ISensorData::ALTITUDE, &GPS_Data::altitudeAvailable, height, fix);
    if (height)
        altitude = height->value;
    else if (hasAltitude)
        altitude = fix->altitude;

    track = 0.0;
    if (Heading_Data* heading = recordOf<Heading_Data>(defaultSensor(sensors, ISensorData::HEADING),
                                                       ISensorData::HEADING)) {
        track = heading->value;
    } else {
        ISensor* gps = defaultSensor(sensors, ISensorData::GPS);
        fix = gps && gps->isDataTypeSupported(ISensorData::GPS) ? recordOf<GPS_Data>(gps, ISensorData::GPS) : nullptr;
        if (fix && fix->groundTrackAvailable) track = fix->groundTrack;
    }
    return hasPosition && hasAltitude;
}

void ProcedureManager::Update(bool courseListChanged) {
    postPendingPlanFileNotice();
    syncCurrent();
    IProcedure* procedure = getCurrentProcedure();
    if (procedure != nullProcedure.get()) {
        // Without a position the procedure keeps its last values: guidance
        // from (0, 0) would look valid. The stale position shows on the instruments.
        ChartPosition position;
        double altitude = 0.0, groundSpeed = 0.0, track = 0.0;
        if (readGuidanceState(position, altitude, groundSpeed, track)) {
            procedure->updatePosRelated(position, altitude, groundSpeed, track);
            if (procedure->locationType == IProcedure::kChartElement)
                postDestinationMessages(procedure, position, altitude, groundSpeed);
        }
    }

    const uint32_t now = static_cast<uint32_t>(getMilliSecs());
    if (TimeDiff(now, lastSnapshotTime) > kSnapshotPeriodMs || courseListChanged) {
        lastSnapshotTime = now;
        takeCourseSnapshot(courseListChanged);
    }

    // One step per frame; the last procedure stays current when it ends.
    if (procedure->shallSwitchToNextProc() && !procedures.empty()) {
        ++currentProcedure;
        if (currentProcedure == procedures.end()) {
            currentProcedure = std::prev(procedures.end());
        } else {
            announce();
            if (getCurrentProcedure() != procedure) calculateCourseList(true, false);
        }
    }

    if (shouldRecalculateNoFPLPointCall()) calcNoFPLPointCall();
}

bool ProcedureManager::calculateCourseList(bool notify, bool spliceAirspaces) {
    if (procedures.empty()) return false;
    syncCurrent();
    if (notify && host) host->OnProcedureNodesDelete();
    ChartPosition position;
    double altitude = 0.0, track = 0.0;
    const bool ok = readStartState(position, altitude, track);
    if (ok) {
        // Each leg starts where the one before ends; the legs already flown keep their courses.
        for (Plan::iterator leg = currentProcedure; leg != procedures.end(); ++leg) {
            (*leg)->calculateCourseList(position, altitude, track);
            if ((*leg)->courseList.empty()) continue;
            const CourseElement& end = (*leg)->courseList.back();
            position = end.position;
            altitude = end.altitude;
            track = end.course;
        }
    }
    if (notify) {
        announce();
        Update(true);
        if (!forceNoFPLPC) requestPlanProfile(spliceAirspaces);
    }
    return ok;
}

void ProcedureManager::postDestinationMessages(IProcedure* procedure, const ChartPosition& position, double altitude,
                                               double groundSpeed) {
    IChart* chart = host ? host->getChart() : nullptr;
    IChartElement* element = chart ? chart->getChartElement(procedure->locationChartIndex) : nullptr;
    if (!element || element->getType() != IChartElement::AIRPORT) return;
    const AirportElement* airport = static_cast<AirportElement*>(element);
    // Feet above the airport, to the nearest foot with halves away from zero.
    const double above = std::round(altitude / kMetresPerFoot - airport->elevation);
    const std::wstring reminder = host->getPreLandingReminder();
    if (std::fabs(above) <= kWarningBandFeet) {
        if (groundSpeed > kWarningSpeedKnots) {
            host->removeMessage(this);
            const int tens = static_cast<int>(above) / 10 * 10;
            host->setMessage(this, L"Altitude Warning:\n" + std::to_wstring(tens) + L" ft above dest.", kRed,
                             kWarningDurationMs);
        }
        checkPreLandingReminder(reminder, position, airport->getPosition());
    } else if (std::fabs(above) <= kReminderBandFeet && !reminder.empty()) {
        checkPreLandingReminder(reminder, position, airport->getPosition());
    } else {
        preLandingReminderShown = false;
    }
}

void ProcedureManager::checkPreLandingReminder(const std::wstring& reminder, const ChartPosition& position,
                                               const ChartPosition& airport) {
    if (reminder.empty()) {
        preLandingReminderShown = false;
        return;
    }
    if (calcDistance2(position, airport) >= kReminderRadiusMetres) {
        preLandingReminderShown = false;
        return;
    }
    if (preLandingReminderShown) return;
    // An owner key of its own, so that the altitude warning never takes the reminder away.
    const std::wstring blanks(10, L' ');
    host->setMessage(&preLandingReminderShown, L"!\n!\n!\n" + blanks + reminder + blanks + L"\n!\n!\n!", kRed,
                     kReminderDurationMs);
    preLandingReminderShown = true;
}
