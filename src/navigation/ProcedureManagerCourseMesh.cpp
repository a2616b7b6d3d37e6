// The flight plan's side of the course mesh: the template gate, the snapshot
// for the worker and the hand-over of a finished mesh to the panels.
#include "navigation/ProcedureManager.h"

#include "navigation/CourseMesh.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"

namespace {

const char* const kGateFile = "media/rect.b3d";

template <class Record>
Record* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? dynamic_cast<Record*>(sensor->getData(type)) : nullptr;
}

} // namespace

void ProcedureManager::initCourseMesh() {
    irr::scene::IMesh* gate = host ? host->getMeshHWMapped(host->getPath(kGateFile)) : nullptr;
    courseMesh = std::make_unique<CourseMesh>(gate);
    if (!courseMesh->isUsable()) {
        // No gates to copy: the 3D view shows no course, and nothing else changes.
        if (host) host->writeLog("The course gate " + host->getPath(kGateFile) +
                                 " could not be loaded or has no usable vertices: the 3D view shows no course.\n");
        return;
    }
    courseMesh->start();
}

irr::scene::SMesh* ProcedureManager::getActiveMesh() const { return courseMesh->getActiveMesh(); }

ChartPosition ProcedureManager::getActiveMeshPosition() const { return courseMesh->getActiveMeshPosition(); }

float ProcedureManager::getActiveMeshAltitude() const { return courseMesh->getActiveMeshAltitude(); }

void ProcedureManager::takeCourseSnapshot(bool courseListChanged) {
    const IProcedure* procedure = current();
    SensorManager* sensors = host ? host->getSensorManager() : nullptr;
    // The mesh follows the recorded altitude and position only: a fix alone
    // does not say where the gates stand.
    const Altitude_Data* altitude = defaultRecord<Altitude_Data>(sensors, ISensorData::ALTITUDE);
    const Position_Data* position = defaultRecord<Position_Data>(sensors, ISensorData::POSITION);

    CourseMesh::Snapshot snapshot;
    snapshot.courseListChanged = courseListChanged;
    if (courseListChanged) snapshot.courseList = procedure->courseList; // copied before the lock is taken
    snapshot.posAltProcAvail = procedure != nullProcedure.get() && altitude && position;
    if (position) snapshot.pos = {position->longitude, position->latitude};
    if (altitude) snapshot.alt = altitude->value;
    if (procedure->checkCourse) snapshot.positionTolerance = static_cast<float>(2.0 * procedure->positionTolerance);
    if (procedure->checkAltitude) snapshot.altitudeTolerance = static_cast<float>(2.0 * procedure->altitudeTolerance);

    if (!courseMesh->takeSnapshot(snapshot)) return;
    if (host) host->OnProcedureNodesDelete();
    courseMesh->showFinished();
    if (host) host->OnProcedureMeshExchanged();
}
