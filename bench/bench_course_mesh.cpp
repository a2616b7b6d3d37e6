// The course mesh. Goals on this machine (Release):
// - one worker build of 500 gates ahead and 500 behind (a 24-vertex box gate
//   on a straight 1000 km course, the aircraft in its middle) at most 3 times
//   as long as copying the template's vertices and indices as often, and
//   under 20 ms;
// - the main thread's share per snapshot with a 1,000-point course list (the
//   copy of the list, the snapshot under the lock and the hand-over of a
//   finished mesh) under 0.1 ms.
#include <benchmark/benchmark.h>

#include <list>

#include "navigation/CourseMesh.h"
#include "navigation/CourseMeshBuilder.h"
#include "util/mathUtils.h"

#include <irrlicht/SMesh.h>

namespace {

using irr::video::S3DVertex;

// A unit box of 24 vertices (four per face) and 36 indices.
irr::scene::SMesh* boxGate() {
    auto* mesh = new irr::scene::SMesh();
    auto* buffer = new CourseMeshBuffer();
    for (int face = 0; face < 6; ++face) {
        const irr::u16 first = static_cast<irr::u16>(buffer->Vertices.size());
        for (int corner = 0; corner < 4; ++corner)
            buffer->Vertices.push_back(S3DVertex(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                                 face & 1 ? 0.5f : -0.5f, 0, 0, 1, irr::video::SColor(255, 255, 255, 255),
                                                 0, 0));
        for (irr::u16 i : {0, 1, 2, 0, 2, 3}) buffer->Indices.push_back(static_cast<irr::u16>(first + i));
    }
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    return mesh;
}

irr::scene::SMesh* target(int copies, int vertices, int indices) {
    auto* mesh = new irr::scene::SMesh();
    for (int b = 0; b < 2; ++b) {
        auto* buffer = new CourseMeshBuffer();
        buffer->Vertices.reallocate(static_cast<irr::u32>((copies + 1) * vertices));
        buffer->Indices.reallocate(static_cast<irr::u32>((copies + 1) * indices));
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    return mesh;
}

const ChartPosition kAircraft{10.0, 50.0};

std::list<CourseElement> straightCourse(double lengthMetres, int points) {
    std::list<CourseElement> course;
    const double degrees = lengthMetres / 111194.940345393;
    for (int i = 0; i < points; ++i) {
        const double f = static_cast<double>(i) / (points - 1);
        course.push_back({{kAircraft.longitude, kAircraft.latitude - degrees / 2 + f * degrees}, 1000.0, 0.0, false});
    }
    return course;
}

void BM_CourseMeshBuild1000Gates(benchmark::State& state) {
    irr::scene::SMesh* gate = boxGate();
    const auto* templ = static_cast<CourseMeshBuffer*>(gate->getMeshBuffer(0));
    irr::scene::SMesh* mesh = target(500, 24, 36);
    const std::list<CourseElement> course = straightCourse(1000000.0, 2);
    float covered = -1.0f;
    for (auto _ : state) {
        coursemesh::build(templ, 32000 / 24, mesh, course, kAircraft, 1000.0f, irr::core::vector3df(33, 33, 66),
                          covered);
        benchmark::DoNotOptimize(mesh->getMeshBuffer(0)->getVertices());
    }
    state.counters["gates"] = static_cast<double>(mesh->getMeshBuffer(0)->getVertexCount() +
                                                  mesh->getMeshBuffer(1)->getVertexCount()) / 24.0;
    mesh->drop();
    gate->drop();
}
BENCHMARK(BM_CourseMeshBuild1000Gates)->Unit(benchmark::kMillisecond);

// For scale: the template's vertices and indices appended 1000 times, untransformed.
void BM_CopyTemplate1000Times(benchmark::State& state) {
    irr::scene::SMesh* gate = boxGate();
    const auto* templ = static_cast<CourseMeshBuffer*>(gate->getMeshBuffer(0));
    irr::scene::SMesh* mesh = target(500, 24, 36);
    for (auto _ : state) {
        for (int b = 0; b < 2; ++b) {
            auto* buffer = static_cast<CourseMeshBuffer*>(mesh->getMeshBuffer(static_cast<irr::u32>(b)));
            buffer->Vertices.set_used(0);
            buffer->Indices.set_used(0);
            for (int copy = 0; copy < 500; ++copy) {
                const irr::u32 base = buffer->Vertices.size();
                for (irr::u32 v = 0; v < templ->Vertices.size(); ++v) buffer->Vertices.push_back(templ->Vertices[v]);
                for (irr::u32 i = 0; i < templ->Indices.size(); ++i)
                    buffer->Indices.push_back(static_cast<irr::u16>(templ->Indices[i] + base));
            }
        }
        benchmark::DoNotOptimize(mesh->getMeshBuffer(0)->getVertices());
    }
    mesh->drop();
    gate->drop();
}
BENCHMARK(BM_CopyTemplate1000Times)->Unit(benchmark::kMillisecond);

// What the flight plan's update does: the course copied, the snapshot taken, a finished mesh shown.
void handOver(CourseMesh& mesh, const std::list<CourseElement>& course) {
    CourseMesh::Snapshot snapshot;
    snapshot.courseListChanged = true;
    snapshot.courseList = course;
    snapshot.posAltProcAvail = true;
    snapshot.pos = kAircraft;
    snapshot.alt = 1000.0;
    if (mesh.takeSnapshot(snapshot)) mesh.showFinished();
}

void BM_SnapshotAndHandOver1000Points(benchmark::State& state) {
    irr::scene::SMesh* gate = boxGate();
    CourseMesh mesh(gate);
    const std::list<CourseElement> course = straightCourse(100000.0, 1000);
    for (auto _ : state) {
        state.PauseTiming();
        // A finished mesh waits, as after a worker cycle.
        handOver(mesh, course);
        mesh.cycle();
        state.ResumeTiming();

        handOver(mesh, course);
        benchmark::DoNotOptimize(mesh.getActiveMesh());
    }
    gate->drop();
}
BENCHMARK(BM_SnapshotAndHandOver1000Points)->Unit(benchmark::kMicrosecond);

} // namespace
