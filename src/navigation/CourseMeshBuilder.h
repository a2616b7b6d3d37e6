// The tolerance gates of the course mesh: copies of one template gate, scaled
// to the procedure's tolerances, turned along the course and placed every
// 800 m along the course list, in the local metric frame around the aircraft
// (x east, y the altitude in metres, z north). Buffer 0 of a mesh takes the
// gates ahead of the aircraft, buffer 1 those behind it and the closing gate
// at the end of the course. Plain CPU work on engine buffers: no engine object
// is grabbed or dropped, so the course-mesh thread may run it.
#pragma once

#include "navigation/CourseElement.h"

#include <irrlicht/CMeshBuffer.h>
#include <irrlicht/S3DVertex.h>
#include <irrlicht/SColor.h>
#include <irrlicht/vector3d.h>

#include <list>

namespace irr {
namespace scene {
struct SMesh;
}
} // namespace irr

using CourseMeshBuffer = irr::scene::CMeshBuffer<irr::video::S3DVertex>;

namespace coursemesh {

constexpr float kSpacing = 800.0f;     // metres between gates
constexpr int kMostGates = 500;        // gates ahead, and gates behind
constexpr float kMostCovered = 40000.0f; // metres
// Vertices of the gates of one buffer; with at most one closing gate more,
// every index stays within 16 bits.
constexpr int kMostVertices = 32000;
constexpr float kUncheckedTolerance = 33.0f; // metres of width or height when the procedure does not check it
constexpr float kGateLength = 66.0f;         // metres along the course

// Auxiliary path parts (entries, go-arounds) are light blue, the rest magenta.
irr::video::SColor colourOf(const CourseElement& a, const CourseElement& b);

// The course at the share f (0 to 1) of the way from course a to course b,
// along the shorter turn: 350 to 10 passes north, not south.
float interpolateCourse(double a, double b, double f);

// Appends one gate: the template's vertices scaled by size, turned about the
// vertical axis by the course (0 north, 90 east), moved to the position and
// coloured; the template's indices follow, offset by the vertices before.
void batchRect(const irr::core::vector3df& size, const CourseMeshBuffer* templateBuffer, CourseMeshBuffer* target,
               const irr::core::vector3df& position, float courseDegrees, irr::video::SColor colour);

// Appends gates at 0, spacing, 2 spacing ... from `from` toward `to` (never at
// `to` itself) while count stays below limit; count goes up by each gate.
void batchRectLine(const irr::core::vector3df& size, const CourseMeshBuffer* templateBuffer,
                   CourseMeshBuffer* target, const ChartPosition& origin, const CourseElement& from,
                   const CourseElement& to, int limit, int& count, float spacing);

// Fills the two buffers of the mesh with the gates of the course around the
// aircraft at origin and altitude (metres). covered becomes the length along
// the course that the gates ahead can reach. False, and covered untouched,
// when the course has fewer than two points or the segment nearest to the
// aircraft has no length: nothing was built then.
bool build(const CourseMeshBuffer* templateBuffer, int maxSingleCopyCount, irr::scene::SMesh* target,
           const std::list<CourseElement>& course, const ChartPosition& origin, float altitude,
           const irr::core::vector3df& size, float& covered);

} // namespace coursemesh
