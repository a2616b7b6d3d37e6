// Gate templates and courses for the course mesh tests. The probe gate has
// two vertices: one on the gate's origin (normal east) and one half a unit
// along its z axis (normal north), so every copy shows where it stands and
// which way it was turned.
#pragma once

#include "navigation/CourseElement.h"
#include "navigation/CourseMeshBuilder.h"

#include <irrlicht/SMesh.h>

#include <cmath>
#include <list>
#include <vector>

namespace meshtest {

constexpr double kMetresPerDegree = 111194.940345393;

// A template mesh of one buffer: the probe gate padded to `vertices`
// vertices (the extra ones on the origin), every vertex in a triangle.
inline irr::scene::SMesh* makeGate(int vertices = 2) {
    auto* mesh = new irr::scene::SMesh();
    auto* buffer = new CourseMeshBuffer();
    buffer->Vertices.push_back(irr::video::S3DVertex(0, 0, 0, 1, 0, 0, irr::video::SColor(255, 1, 2, 3), 0.25f, 0.5f));
    buffer->Vertices.push_back(irr::video::S3DVertex(0, 0, 0.5f, 0, 0, 1, irr::video::SColor(255, 1, 2, 3), 1, 1));
    for (int v = 2; v < vertices; ++v) buffer->Vertices.push_back(buffer->Vertices[0]);
    for (int v = 0; v < vertices; v += 3) {
        buffer->Indices.push_back(static_cast<irr::u16>(v));
        buffer->Indices.push_back(static_cast<irr::u16>(std::min(v + 1, vertices - 1)));
        buffer->Indices.push_back(static_cast<irr::u16>(std::min(v + 2, vertices - 1)));
    }
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    return mesh;
}

// A course mesh of two empty buffers, as the worker fills it.
inline irr::scene::SMesh* makeTarget() {
    auto* mesh = new irr::scene::SMesh();
    for (int b = 0; b < 2; ++b) {
        auto* buffer = new CourseMeshBuffer();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    return mesh;
}

inline CourseMeshBuffer* bufferOf(irr::scene::IMesh* mesh, int b) {
    return static_cast<CourseMeshBuffer*>(mesh->getMeshBuffer(static_cast<irr::u32>(b)));
}

// A point `north` and `east` metres from (10, 50) in the flat frame around a
// reference at latitude 50 (east is exact for points on that latitude only).
inline ChartPosition offset(double east, double north) {
    return {10.0 + east / (kMetresPerDegree * std::cos(50.0 * M_PI / 180.0)), 50.0 + north / kMetresPerDegree};
}

inline CourseElement point(double east, double north, double altitude, double course, bool flag = false) {
    return {offset(east, north), altitude, course, flag};
}

struct Gate {
    irr::core::vector3df position;
    irr::core::vector3df along;  // from the origin vertex to the one half a unit along z
    irr::core::vector3df normal; // of the origin vertex
    irr::video::SColor colour;
};

// The probe gates of a buffer built from the two-vertex template.
inline std::vector<Gate> gatesOf(const CourseMeshBuffer* buffer) {
    std::vector<Gate> gates;
    for (irr::u32 v = 0; v + 1 < buffer->Vertices.size(); v += 2) {
        const irr::video::S3DVertex& origin = buffer->Vertices[v];
        gates.push_back({origin.Pos, buffer->Vertices[v + 1].Pos - origin.Pos, origin.Normal, origin.Color});
    }
    return gates;
}

} // namespace meshtest
