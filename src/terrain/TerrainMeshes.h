// The two terrain meshes of the 3D view and how the terrain thread fills
// them: the near mesh, a square of 20 km sampled densely at its centre and
// coarser towards its edge, and the wide mesh, 142 rings out to about 223 km.
// Both are laid out once (vertices, triangles from far to near) and refilled
// in place: a new sample rewrites heights, normals and texture coordinates.
// Pure functions over the meshes they are given; any thread may run them on a
// mesh that no other thread touches.
#pragma once

#include <functional>

#include "util/ChartPosition.h"

namespace irr::scene {
class IMeshManipulator;
struct SMesh;
} // namespace irr::scene

namespace terrainmesh {

// Half the side of the near mesh, metres.
constexpr double kNearHalfSide = 10000.0;
// The near mesh's sample spacing shape.
constexpr float kSigma = 0.4f;
constexpr int kWideRings = 142;
constexpr int kWideRingVertices = 230;
constexpr double kWideInnerRadius = 5000.0;
// Each ring's radius over the one inside it.
constexpr double kWideRingFactor = 1.0273147992630516;
// The angle between two vertices of a ring, 2 pi / 230.
constexpr double kWideAngleStep = 0.027318196991304347;
// The radius reported for the wide mesh.
constexpr double kWideTerrainRange = 10258245.76766247;

// Samples per side of the near mesh for the terrain detail level (0 low, 1 medium, 2 high).
int sampleAmountForDetail(int detailLevel);

// The terrain height at a position for a requested density (samples per km²),
// interpolated; +infinity where nothing is known.
using HeightLookup = std::function<float(const ChartPosition& position, double density)>;

struct MeshStatistics {
    double lowest = 0.0;
    double highest = 0.0;
    double average = 0.0; // near mesh only
    bool undefined = true; // no sample had terrain data
};

// Adds the near mesh's one buffer of n × n vertices to the mesh, its triangles
// sorted from the farthest to the nearest to the centre; a copy of the buffer
// of `like` (a near mesh laid out the same way) when one is given.
void addNearTerrainBuffer(irr::scene::SMesh* mesh, int n, const irr::scene::SMesh* like = nullptr);
// A new wide mesh (reference count 1, owned by the caller).
irr::scene::SMesh* createWideTerrainMesh();

// Samples the near mesh of n × n vertices around the centre; texture
// coordinates repeat every 100 grid cells from the grid origin.
MeshStatistics sampleNearMesh(irr::scene::SMesh* mesh, int n, const ChartPosition& centre,
                              const ChartPosition& gridOrigin, double gridSize, const HeightLookup& height);
// Samples the wide mesh around the centre; the manipulator (null: normals
// stay) recalculates its normals.
MeshStatistics sampleWideMesh(irr::scene::SMesh* mesh, const ChartPosition& centre, const ChartPosition& gridOrigin,
                              double gridSize, const HeightLookup& height, irr::scene::IMeshManipulator* manipulator);

// Whether the thread samples a new near mesh: none since the position was
// lost, or more than 300 m moved or 100 m climbed since the last one.
bool nearMeshDue(bool sampled, const ChartPosition& last, double lastAltitude, const ChartPosition& now,
                 double altitude);
// Whether it samples a new wide mesh: none yet, or more than 5000 m moved.
bool wideMeshDue(bool sampled, const ChartPosition& last, const ChartPosition& now);

// Moves the grid origin by whole grid cells once the centre lies more than
// two cells from it, so that it stays within about two cells of the centre.
void relocateGridOriginIfRequired(ChartPosition& gridOrigin, const ChartPosition& centre, double gridSize);

// The centre of a mesh sampled at `position` after one sampled at `last`:
// `ahead` metres further along the line from last to position.
ChartPosition centreAhead(const ChartPosition& position, const ChartPosition& last, double ahead);

} // namespace terrainmesh
