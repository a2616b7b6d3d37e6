#include "navigation/CourseMesh.h"

#include "util/mathUtils.h"

#include <irrlicht/IMesh.h>
#include <irrlicht/SMesh.h>

#include <algorithm>
#include <chrono>
#include <utility>

using irr::scene::SMesh;

namespace {

constexpr std::chrono::milliseconds kCyclePause(1000);

// Appends the standard part of every vertex (position, normal, colour, first
// texture coordinates) and the indices of one engine buffer of any kind.
void appendStandard(const irr::scene::IMeshBuffer* source, CourseMeshBuffer* target) {
    const irr::u32 base = target->Vertices.size();
    const irr::u32 pitch = irr::video::getVertexPitchFromType(source->getVertexType());
    const auto* bytes = static_cast<const irr::u8*>(source->getVertices());
    for (irr::u32 i = 0; i < source->getVertexCount(); ++i)
        target->Vertices.push_back(*reinterpret_cast<const irr::video::S3DVertex*>(bytes + i * pitch));
    for (irr::u32 i = 0; i < source->getIndexCount(); ++i) {
        // The engine hands 32-bit indices out through the same pointer type.
        const void* indices = source->getIndices();
        const irr::u32 index = source->getIndexType() == irr::video::EIT_32BIT
                                   ? static_cast<const irr::u32*>(indices)[i]
                                   : static_cast<const irr::u16*>(indices)[i];
        target->Indices.push_back(static_cast<irr::u16>(index + base));
    }
}

SMesh* newCourseMesh(int copies, int vertices, int indices) {
    auto* mesh = new SMesh();
    for (int b = 0; b < 2; ++b) {
        auto* buffer = new CourseMeshBuffer();
        // Room for one closing gate more than the copies: no reallocation while building.
        buffer->Vertices.reallocate(static_cast<irr::u32>((copies + 1) * vertices));
        buffer->Indices.reallocate(static_cast<irr::u32>((copies + 1) * indices));
        buffer->setHardwareMappingHint(irr::scene::EHM_STATIC);
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    mesh->setHardwareMappingHint(irr::scene::EHM_STATIC);
    return mesh;
}

} // namespace

CourseMesh::CourseMesh(irr::scene::IMesh* templateMesh) {
    singleRect = new SMesh();
    auto* gate = new CourseMeshBuffer();
    singleRect->addMeshBuffer(gate);
    gate->drop();
    if (templateMesh) {
        for (irr::u32 b = 0; b < templateMesh->getMeshBufferCount(); ++b)
            if (const irr::scene::IMeshBuffer* source = templateMesh->getMeshBuffer(b)) appendStandard(source, gate);
    }
    singleVertexCount = static_cast<int>(gate->Vertices.size());
    singleIndexCount = static_cast<int>(gate->Indices.size());
    // An index of the template beyond its vertices would point outside every copy.
    for (irr::u32 i = 0; i < gate->Indices.size(); ++i)
        if (gate->Indices[i] >= gate->Vertices.size()) singleVertexCount = 0;
    maxSingleCopyCount = singleVertexCount > 0 ? coursemesh::kMostVertices / singleVertexCount : 0;
    gate->recalculateBoundingBox();
    singleRect->recalculateBoundingBox();
    singleRect->setHardwareMappingHint(irr::scene::EHM_STATIC);
    singleRect->setDirty();

    const int copies = isUsable() ? std::min(maxSingleCopyCount, coursemesh::kMostGates) : 0;
    active = newCourseMesh(copies, singleVertexCount, singleIndexCount);
    buffer = newCourseMesh(copies, singleVertexCount, singleIndexCount);
    loading = newCourseMesh(copies, singleVertexCount, singleIndexCount);
}

CourseMesh::~CourseMesh() {
    stop();
    active->drop();
    buffer->drop();
    loading->drop();
    singleRect->drop();
}

void CourseMesh::start() {
    if (!isUsable() || procThread.joinable()) return;
    procThread = std::thread(&CourseMesh::procMain, this);
}

void CourseMesh::stop() {
    {
        std::lock_guard<std::mutex> lock(mutexMessageAndPos);
        exitRequest = true;
    }
    stopSignal.notify_all();
    if (procThread.joinable()) procThread.join();
    // The worker is gone: the caller may drive cycle itself from now on.
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    exitRequest = false;
}

void CourseMesh::procMain() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutexMessageAndPos);
            if (stopSignal.wait_for(lock, kCyclePause, [this] { return exitRequest; })) return;
        }
        if (!cycle()) return;
    }
}

bool CourseMesh::takeSnapshot(Snapshot& snapshot) {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    if (snapshot.courseListChanged) {
        newCourseListAvailable = true;
        courseList.swap(snapshot.courseList);
    }
    posAltProcAvail = snapshot.posAltProcAvail;
    pos = snapshot.pos;
    alt = snapshot.alt;
    positionTolerance = snapshot.positionTolerance;
    altitudeTolerance = snapshot.altitudeTolerance;
    updateExecuted = true;
    if (!newMeshAvailable) return false;
    newMeshAvailable = false;
    activeMeshAltitude = usedHeight;
    activeMeshPosition = usedPos;
    std::swap(loading, buffer);
    return true;
}

void CourseMesh::showFinished() {
    // buffer is the worker's only while a build is handed over, which takeSnapshot did under the lock.
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    std::swap(active, buffer);
}

SMesh* CourseMesh::getLoadingMesh() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return loading;
}

bool CourseMesh::isMeshWaiting() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return newMeshAvailable;
}

bool CourseMesh::cycle() {
    bool available, changed, updated;
    ChartPosition position;
    double altitude;
    irr::core::vector3df size(0.0f, 0.0f, coursemesh::kGateLength);
    SMesh* target;
    {
        std::lock_guard<std::mutex> lock(mutexMessageAndPos);
        if (exitRequest) return false;
        // A finished mesh still waits: building now would write the mesh that
        // is about to be shown. Everything stays for the next cycle.
        if (newMeshAvailable) return true;
        available = posAltProcAvail;
        size.X = positionTolerance;
        size.Y = altitudeTolerance;
        changed = newCourseListAvailable;
        position = pos;
        altitude = alt;
        updated = updateExecuted;
        updateExecuted = false;
        if (changed) {
            // The main thread only ever replaces the shared list: a swap is enough.
            workerCourse.swap(courseList);
            newCourseListAvailable = false;
        }
        target = loading;
    }
    // A course that arrives while there is no position is built once there is one.
    courseWaiting = courseWaiting || changed;
    if (!available || !isUsable()) return true;
    const bool movedOn = updated && (covered < 0.0f || calcDistance2(lastBuildPosition, position) > covered * 0.5);
    if (!courseWaiting && !movedOn) return true;
    courseWaiting = false;
    if (workerCourse.size() < 2) return true;
    const auto* gate = static_cast<const CourseMeshBuffer*>(singleRect->getMeshBuffer(0));
    if (!coursemesh::build(gate, maxSingleCopyCount, target, workerCourse, position, static_cast<float>(altitude),
                           size, covered))
        return true;
    {
        std::lock_guard<std::mutex> lock(mutexMessageAndPos);
        newMeshAvailable = true;
        usedPos = position;
        usedHeight = static_cast<float>(altitude);
    }
    lastBuildPosition = position;
    return true;
}
