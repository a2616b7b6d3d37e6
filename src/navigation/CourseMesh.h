// The flight plan's 3D course mesh and the worker thread that builds it. The
// main thread hands a snapshot of the current procedure's course, the
// aircraft's position and altitude and the procedure's tolerances over in
// takeSnapshot; once a second the worker builds the tolerance gates
// (coursemesh::build) into the `loading` mesh when the course changed or the
// aircraft moved on far enough. The next snapshot hands a finished mesh over:
// three meshes rotate so that the mesh being written is never the one shown.
//
// Threads: the shared values below the mutex are read and written only under
// it; the worker fills the CPU buffers of `loading` and nothing else, and
// never grabs or drops an engine object (their reference counts are not
// thread-safe). Making, swapping and deleting the meshes, and the panel
// notifications, belong to the main thread.
#pragma once

#include "navigation/CourseElement.h"
#include "navigation/CourseMeshBuilder.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace irr {
namespace scene {
class IMesh;
struct SMesh;
} // namespace scene
} // namespace irr

class CourseMesh {
public:
    // What the main thread hands over.
    struct Snapshot {
        bool courseListChanged = false;
        std::list<CourseElement> courseList; // taken only when courseListChanged
        bool posAltProcAvail = false;        // a real procedure is current and position and altitude are known
        ChartPosition pos;
        double alt = 0.0;                     // metres
        float positionTolerance = coursemesh::kUncheckedTolerance; // gate width, metres
        float altitudeTolerance = coursemesh::kUncheckedTolerance; // gate height, metres
    };

    // Copies the gate from every buffer of the template mesh (null: none).
    // Without vertices, or with more than one buffer of gates can hold, no
    // mesh is ever built (isUsable false). The worker does not run yet.
    explicit CourseMesh(irr::scene::IMesh* templateMesh);
    // Stops the worker first.
    ~CourseMesh();
    CourseMesh(const CourseMesh&) = delete;
    CourseMesh& operator=(const CourseMesh&) = delete;

    bool isUsable() const { return singleVertexCount > 0 && maxSingleCopyCount > 0; }
    int getSingleVertexCount() const { return singleVertexCount; }
    int getMaxSingleCopyCount() const { return maxSingleCopyCount; }

    // Starts the worker (once; nothing for an unusable template).
    void start();
    // Asks the worker to end and waits for it; it never waits out its pause.
    // Afterwards cycle may be driven by the caller (tests do).
    void stop();

    // Main thread: hands the snapshot over (the course list is moved away).
    // True when a finished mesh has become `buffer`: the caller then tells the
    // panels to drop their nodes, calls showFinished and tells them of the
    // new mesh.
    bool takeSnapshot(Snapshot& snapshot);
    // Main thread: the finished mesh becomes the one shown, the old one the spare.
    void showFinished();

    // One cycle of the worker after its pause: takes the shared values and
    // builds when the rules ask for it. False when the worker must end. The
    // worker runs it; tests drive it directly without a thread.
    bool cycle();

    irr::scene::SMesh* getActiveMesh() const { return active; }
    ChartPosition getActiveMeshPosition() const { return activeMeshPosition; }
    float getActiveMeshAltitude() const { return activeMeshAltitude; }
    // For tests: the three meshes in their present roles.
    irr::scene::SMesh* getBufferMesh() const { return buffer; }
    irr::scene::SMesh* getLoadingMesh();
    // Whether a finished mesh waits to be handed over.
    bool isMeshWaiting();

private:
    void procMain();

    // Set before the worker starts, never changed: the worker reads them freely.
    irr::scene::SMesh* singleRect = nullptr;
    int singleVertexCount = 0;
    int singleIndexCount = 0;
    int maxSingleCopyCount = 0;

    // Main thread only.
    irr::scene::SMesh* active = nullptr;
    ChartPosition activeMeshPosition;
    float activeMeshAltitude = 0.0f;

    // Guarded by mutexMessageAndPos, with the exchange of loading and buffer.
    std::mutex mutexMessageAndPos;
    std::condition_variable stopSignal;
    irr::scene::SMesh* buffer = nullptr;
    irr::scene::SMesh* loading = nullptr;
    std::list<CourseElement> courseList;
    bool newCourseListAvailable = false;
    ChartPosition pos;
    double alt = 0.0;
    bool posAltProcAvail = false;
    float positionTolerance = coursemesh::kUncheckedTolerance;
    float altitudeTolerance = coursemesh::kUncheckedTolerance;
    bool updateExecuted = false;
    bool exitRequest = false;
    bool newMeshAvailable = false;
    ChartPosition usedPos;
    float usedHeight = 0.0f;

    // The worker's own, across cycles.
    std::list<CourseElement> workerCourse;
    ChartPosition lastBuildPosition;
    float covered = -1.0f;
    bool courseWaiting = false; // a new course arrived that has not been built yet

    std::thread procThread;
};
