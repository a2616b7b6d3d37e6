#include <gtest/gtest.h>

#include <irrlicht/SMesh.h>
#include <irrlicht/SMeshBuffer.h>

#include <cmath>
#include <limits>

#include "terrain/TerrainMeshes.h"
#include "util/mathUtils.h"

using irr::core::vector3df;
using irr::scene::SMesh;
using irr::scene::SMeshBuffer;

namespace {

constexpr float kUnknown = std::numeric_limits<float>::infinity();
const ChartPosition kInnsbruck{11.4, 47.26};

SMeshBuffer* bufferOf(SMesh* mesh) { return static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0)); }

struct OwnedMesh {
    explicit OwnedMesh(SMesh* m) : mesh(m) {}
    ~OwnedMesh() { mesh->drop(); }
    SMesh* mesh;
};

SMesh* nearMesh(int n) {
    auto* mesh = new SMesh();
    terrainmesh::addNearTerrainBuffer(mesh, n);
    return mesh;
}

float centroidDistance(const SMeshBuffer* b, irr::u32 firstIndex) {
    const vector3df c = (b->Vertices[b->Indices[firstIndex]].Pos + b->Vertices[b->Indices[firstIndex + 1]].Pos +
                         b->Vertices[b->Indices[firstIndex + 2]].Pos) /
                        3.0f;
    return c.getLength();
}

TEST(TerrainMeshes, NearMeshLayoutPerDetailLevel) {
    const struct {
        int detail;
        int n;
        irr::u32 indices;
    } cases[] = {{0, 128, 96774}, {1, 181, 194400}, {2, 181, 194400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(terrainmesh::sampleAmountForDetail(c.detail), c.n);
        OwnedMesh owned(nearMesh(c.n));
        ASSERT_EQ(owned.mesh->getMeshBufferCount(), 1u);
        const SMeshBuffer* b = bufferOf(owned.mesh);
        ASSERT_EQ(b->Vertices.size(), static_cast<irr::u32>(c.n * c.n));
        ASSERT_EQ(b->Indices.size(), c.indices);
        EXPECT_EQ(b->getHardwareMappingHint_Vertex(), irr::scene::EHM_STATIC);
        EXPECT_EQ(b->getHardwareMappingHint_Index(), irr::scene::EHM_STATIC);
        // Vertex i in column i mod n (west to east), row i div n (north to south), in the unit square.
        const irr::video::S3DVertex& last = b->Vertices[static_cast<irr::u32>(c.n * c.n - 1)];
        EXPECT_EQ(b->Vertices[0].Pos, vector3df(-1, 0, 1));
        EXPECT_EQ(last.Pos, vector3df(1, 0, -1));
        EXPECT_EQ(last.TCoords, irr::core::vector2df(1, 1));
        EXPECT_EQ(b->Vertices[0].Normal, vector3df(0, 1, 0));
        EXPECT_EQ(b->Vertices[0].Color, irr::video::SColor(255, 255, 255, 255));
        // Far to near: the centroid distances never grow along the buffer.
        for (irr::u32 i = 3; i < b->Indices.size(); i += 3)
            ASSERT_LE(centroidDistance(b, i), centroidDistance(b, i - 3) + 1e-6f) << "triangle " << i / 3;
        // The first triangle lies in a corner cell and keeps its vertex order
        // (T1 or T2 of that cell); the last touches the centre.
        const irr::u32 n = static_cast<irr::u32>(c.n);
        const irr::u32 a = b->Indices[0], m = b->Indices[1], z = b->Indices[2];
        const bool cornerCell = (a % n == 0 || a % n >= n - 2 || m % n == n - 1) && (a / n == 0 || z / n == n - 1);
        EXPECT_TRUE(cornerCell) << a << " " << m << " " << z;
        EXPECT_NEAR(centroidDistance(b, b->Indices.size() - 3), 0.0f, 2.0f / (c.n - 1));
        if (c.n == 181) {
            const irr::u32 centre = 90 * 181 + 90;
            const irr::u32 t = b->Indices.size() - 3;
            EXPECT_TRUE(b->Indices[t] == centre || b->Indices[t + 1] == centre || b->Indices[t + 2] == centre);
            EXPECT_EQ(b->Vertices[centre].Pos, vector3df(0, 0, 0));
        }
    }
}

TEST(TerrainMeshes, NearMeshCopiesTheLayoutOfItsModel) {
    OwnedMesh model(nearMesh(128));
    OwnedMesh copy(new SMesh());
    terrainmesh::addNearTerrainBuffer(copy.mesh, 128, model.mesh);
    const SMeshBuffer *a = bufferOf(model.mesh), *b = bufferOf(copy.mesh);
    ASSERT_NE(a, b);
    ASSERT_EQ(a->Indices.size(), b->Indices.size());
    for (irr::u32 i = 0; i < a->Indices.size(); ++i) ASSERT_EQ(a->Indices[i], b->Indices[i]) << i;
    for (irr::u32 i = 0; i < a->Vertices.size(); ++i) ASSERT_EQ(a->Vertices[i].Pos, b->Vertices[i].Pos) << i;
    EXPECT_EQ(b->getHardwareMappingHint_Vertex(), irr::scene::EHM_STATIC);
    EXPECT_EQ(copy.mesh->getBoundingBox(), model.mesh->getBoundingBox());
}

TEST(TerrainMeshes, NearMeshTrianglesAreTheGridCells) {
    // Every cell's two triangles, each once, with T1 = (NW, NE, SW) and T2 = (NE, SE, SW).
    const int n = 128;
    OwnedMesh owned(nearMesh(n));
    const SMeshBuffer* b = bufferOf(owned.mesh);
    std::vector<int> seen(static_cast<size_t>(2 * (n - 1) * (n - 1)), 0);
    for (irr::u32 i = 0; i < b->Indices.size(); i += 3) {
        const int v0 = b->Indices[i], v1 = b->Indices[i + 1], v2 = b->Indices[i + 2];
        const int r = v2 / n, c = v2 % n;
        ASSERT_GE(r, 1);
        const bool t1 = v0 == (r - 1) * n + c && v1 == (r - 1) * n + c + 1;
        const bool t2 = v0 == (r - 1) * n + c + 1 && v1 == r * n + c + 1;
        ASSERT_TRUE(t1 || t2) << v0 << " " << v1 << " " << v2;
        ++seen[static_cast<size_t>(2 * (c * (n - 1) + r - 1) + (t2 ? 1 : 0))];
    }
    for (int count : seen) ASSERT_EQ(count, 1);
}

TEST(TerrainMeshes, WideMeshLayout) {
    OwnedMesh owned(terrainmesh::createWideTerrainMesh());
    const SMeshBuffer* b = bufferOf(owned.mesh);
    ASSERT_EQ(b->Vertices.size(), 32660u);
    ASSERT_EQ(b->Indices.size(), 194580u);
    // Ring k, angle 0 due north at 5000 b^k; clockwise from there.
    const struct {
        int ring;
        double radius;
    } rings[] = {{0, 5000.0}, {30, 5000.0 * std::pow(1.0273147992630516, 30)}, {141, 223444.6}};
    for (const auto& r : rings) {
        SCOPED_TRACE(r.ring);
        const vector3df& north = b->Vertices[static_cast<irr::u32>(230 * r.ring)].Pos;
        EXPECT_NEAR(north.X, 0.0, 1e-3);
        EXPECT_NEAR(north.Z, r.radius, r.radius * 1e-6 + 0.1);
        const vector3df& east = b->Vertices[static_cast<irr::u32>(230 * r.ring + 1)].Pos;
        EXPECT_GT(east.X, 0.0f);
    }
    // Outermost ring pair first, quad j = 229 first within it; the innermost quad j = 0 last.
    const irr::u16 first[6] = {32659, 32430, 32200, 32659, 32200, 32429};
    const irr::u16 last[6] = {230, 231, 1, 230, 1, 0};
    for (int q = 0; q < 6; ++q) {
        EXPECT_EQ(b->Indices[static_cast<irr::u32>(q)], first[q]) << q;
        EXPECT_EQ(b->Indices[static_cast<irr::u32>(194574 + q)], last[q]) << q;
    }
    const float w = static_cast<float>(terrainmesh::kWideTerrainRange);
    EXPECT_EQ(owned.mesh->getBoundingBox(), irr::core::aabbox3df(-w, 0, -w, w, 0, w));
}

// The local east and north of a sampled position around the centre.
vector3df localOf(const ChartPosition& p) {
    const auto v = ChartPosition2Vector3df64(kInnsbruck, p, 0.0, 10000.0);
    return vector3df(static_cast<float>(v.X), 0.0f, static_cast<float>(v.Z));
}

TEST(TerrainMeshes, NearSamplingOfPlanes) {
    const struct {
        const char* name;
        terrainmesh::HeightLookup height;
        double lowest, highest;
        bool undefined;
        vector3df interiorNormal;
    } cases[] = {
        {"level at 612 m", [](const ChartPosition&, double) { return 612.0f; }, 612, 613, false, vector3df(0, 1, 0)},
        {"sea level", [](const ChartPosition&, double) { return 0.0f; }, 0, 1, false, vector3df(0, 1, 0)},
        {"no data anywhere", [](const ChartPosition&, double) { return kUnknown; }, 0, 1, true, vector3df(0, 1, 0)},
        {"rising 1 m per 10 m to the east",
         [](const ChartPosition& p, double) { return 2000.0f + localOf(p).X / 10.0f; }, 1000, 3000, false,
         vector3df(-0.1f, 1, 0).normalize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedMesh owned(nearMesh(181));
        const terrainmesh::MeshStatistics s =
            terrainmesh::sampleNearMesh(owned.mesh, 181, kInnsbruck, kInnsbruck, 1000.0, c.height);
        EXPECT_EQ(s.undefined, c.undefined);
        EXPECT_NEAR(s.lowest, c.lowest, 1.0);
        EXPECT_NEAR(s.highest, c.highest, 1.0);
        const SMeshBuffer* b = bufferOf(owned.mesh);
        const irr::video::S3DVertex& centre = b->Vertices[90 * 181 + 90];
        EXPECT_NEAR(centre.Pos.X, 0.0f, 1e-3);
        EXPECT_NEAR(centre.Pos.Z, 0.0f, 1e-3);
        for (irr::u32 i : {90u * 181 + 90, 40u * 181 + 120, 170u * 181 + 3}) {
            EXPECT_NEAR(b->Vertices[i].Normal.X, c.interiorNormal.X, 1e-3) << i;
            EXPECT_NEAR(b->Vertices[i].Normal.Y, c.interiorNormal.Y, 1e-3) << i;
            EXPECT_NEAR(b->Vertices[i].Normal.Z, c.interiorNormal.Z, 1e-3) << i;
        }
        EXPECT_FLOAT_EQ(b->getBoundingBox().MinEdge.Y, static_cast<float>(s.lowest));
        EXPECT_FLOAT_EQ(b->getBoundingBox().MaxEdge.Y, static_cast<float>(s.highest));
        EXPECT_EQ(owned.mesh->getBoundingBox(), b->getBoundingBox());
    }
}

TEST(TerrainMeshes, NearSamplingSpacingDensityAndTexture) {
    OwnedMesh owned(nearMesh(181));
    std::vector<double> densities(181 * 181);
    std::vector<ChartPosition> positions(181 * 181);
    int call = 0;
    terrainmesh::sampleNearMesh(owned.mesh, 181, kInnsbruck, kInnsbruck, 1000.0,
                                [&](const ChartPosition& p, double density) {
                                    positions[static_cast<size_t>(call)] = p;
                                    densities[static_cast<size_t>(call++)] = density;
                                    return 500.0f;
                                });
    ASSERT_EQ(call, 181 * 181);
    const SMeshBuffer* b = bufferOf(owned.mesh);
    // Denser at the centre (about 143 per km²) than on the inscribed circle (about 41).
    EXPECT_NEAR(densities[90 * 181 + 90], 143.0, 1.0);
    EXPECT_NEAR(densities[90 * 181 + 180], 41.0, 1.0);
    // The samples next to the centre lie about 0.57 of the even spacing apart; the corners stay.
    EXPECT_NEAR(b->Vertices[90 * 181 + 91].Pos.X, 0.57f * 20000.0f / 180.0f, 3.0f);
    EXPECT_EQ(b->Vertices[180 * 181 + 180].Pos, vector3df(10000.0f, 500.0f, -10000.0f));
    // The vertex stands over the position it was sampled at.
    const vector3df local = localOf(positions[30 * 181 + 150]);
    EXPECT_NEAR(local.X, b->Vertices[30 * 181 + 150].Pos.X, 0.5);
    EXPECT_NEAR(local.Z, b->Vertices[30 * 181 + 150].Pos.Z, 0.5);
    // Texture coordinates repeat every 100 grid cells from the origin, keeping the sign.
    EXPECT_NEAR(b->Vertices[90 * 181 + 90].TCoords.X, 0.0f, 1e-5);
    EXPECT_NEAR(b->Vertices[180 * 181 + 180].TCoords.X, 0.1f, 1e-4);
    EXPECT_NEAR(b->Vertices[180 * 181 + 180].TCoords.Y, -0.1f, 1e-4);
    OwnedMesh coarse(nearMesh(181));
    terrainmesh::sampleNearMesh(coarse.mesh, 181, kInnsbruck, kInnsbruck, 50.0,
                                [](const ChartPosition&, double) { return 0.0f; });
    // 10 km east with a 50 m grid: twice the 5 km repeat, so back at the start.
    EXPECT_NEAR(bufferOf(coarse.mesh)->Vertices[180 * 181 + 180].TCoords.X, 0.0f, 1e-3);
}

TEST(TerrainMeshes, WideSamplingLowersTheInnermostRing) {
    OwnedMesh owned(terrainmesh::createWideTerrainMesh());
    std::vector<double> ringDensity;
    const terrainmesh::MeshStatistics s = terrainmesh::sampleWideMesh(
        owned.mesh, kInnsbruck, kInnsbruck, 1000.0,
        [&](const ChartPosition& p, double density) {
            ringDensity.push_back(density);
            return 100.0f + static_cast<float>(localOf(p).getLength() / 1000.0);
        },
        nullptr);
    ASSERT_EQ(ringDensity.size(), 32660u);
    EXPECT_NEAR(ringDensity[0], 53.61224145645902, 1e-6);
    EXPECT_NEAR(ringDensity[230 * 30], 10.64, 0.01);
    EXPECT_EQ(ringDensity[230 * 62], 2.0);
    EXPECT_FALSE(s.undefined);
    EXPECT_NEAR(s.lowest, 105.0, 0.5);
    EXPECT_NEAR(s.highest, 323.4, 0.5);
    const SMeshBuffer* b = bufferOf(owned.mesh);
    // Ring 0 sinks below the lowest sample by the height range; ring 1 keeps its sample.
    for (irr::u32 j = 0; j < 230; ++j)
        ASSERT_NEAR(b->Vertices[j].Pos.Y, s.lowest - (s.highest - s.lowest), 1e-3) << j;
    EXPECT_NEAR(b->Vertices[230].Pos.Y, 105.0 + 5.0 * 0.0273, 0.5);
    EXPECT_FLOAT_EQ(owned.mesh->getBoundingBox().MinEdge.Y, static_cast<float>(s.lowest));
    EXPECT_FLOAT_EQ(owned.mesh->getBoundingBox().MaxEdge.Y, static_cast<float>(s.highest));

    OwnedMesh empty(terrainmesh::createWideTerrainMesh());
    const terrainmesh::MeshStatistics none = terrainmesh::sampleWideMesh(
        empty.mesh, kInnsbruck, kInnsbruck, 1000.0, [](const ChartPosition&, double) { return kUnknown; }, nullptr);
    EXPECT_TRUE(none.undefined);
    EXPECT_EQ(none.lowest, 0.0);
    EXPECT_EQ(none.highest, 1.0);
}

TEST(TerrainMeshes, WhenAMeshIsDue) {
    const ChartPosition here{11.4, 47.26};
    const auto east = [&](double metres) { return Vector3df642ChartPosition(here, {metres, 0, 0}); };
    const struct {
        const char* name;
        bool sampled;
        ChartPosition now;
        double climb;
        bool near, wide;
    } cases[] = {
        {"nothing sampled since the position came", false, here, 0, true, true},
        {"standing still", true, here, 0, false, false},
        {"299 m on", true, east(299), 0, false, false},
        {"301 m on", true, east(301), 0, true, false},
        {"climbed 100 m", true, here, 100, false, false},
        {"climbed 101 m", true, here, 101, true, false},
        {"sank 101 m", true, here, -101, true, false},
        {"4999 m on", true, east(4999), 0, true, false},
        {"5001 m on", true, east(5001), 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terrainmesh::nearMeshDue(c.sampled, here, 1000.0, c.now, 1000.0 + c.climb), c.near);
        EXPECT_EQ(terrainmesh::wideMeshDue(c.sampled, here, c.now), c.wide);
    }
}

TEST(TerrainMeshes, MeshCentreAheadOfTheAircraft) {
    const ChartPosition last{11.4, 47.26};
    const ChartPosition now = Vector3df642ChartPosition(last, {300, 0, 400}); // 500 m to the north-east
    const ChartPosition centre = terrainmesh::centreAhead(now, last, 150);
    EXPECT_NEAR(calcDistance2(now, centre), 150.0, 0.5);
    EXPECT_NEAR(calcDistance2(last, centre), 650.0, 0.5);
    // Not moved at all: the centre is the position itself.
    const ChartPosition still = terrainmesh::centreAhead(now, now, 150);
    EXPECT_NEAR(calcDistance2(now, still), 0.0, 1e-6);
}

TEST(TerrainMeshes, GridOriginMovesByWholeCellsOnlyBeyondTwoCells) {
    const ChartPosition origin{11.4, 47.26};
    const auto at = [&](double x, double z) { return Vector3df642ChartPosition(origin, {x, 0, z}); };
    const struct {
        const char* name;
        double x, z;
        bool moves;
        double snappedX, snappedZ;
    } cases[] = {
        {"at the origin", 0, 0, false, 0, 0},
        {"1999 m east", 1999, 0, false, 0, 0},
        {"2001 m east", 2001, 0, true, 2000, 0},
        {"2600 m east, 1499 m south", 2600, -1499, true, 3000, -1000},
        {"a half cell rounds away from zero", -2500, 2500, true, -3000, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartPosition moved = origin;
        terrainmesh::relocateGridOriginIfRequired(moved, at(c.x, c.z), 1000.0);
        const auto v = ChartPosition2Vector3df64(origin, moved, 0.0, 10000.0);
        EXPECT_NEAR(v.X, c.snappedX, 0.01);
        EXPECT_NEAR(v.Z, c.snappedZ, 0.01);
        EXPECT_EQ(moved.longitude != origin.longitude || moved.latitude != origin.latitude, c.moves);
    }
    // From the program start's (0, 0) the first centre pulls the origin next to it.
    ChartPosition start{0, 0};
    terrainmesh::relocateGridOriginIfRequired(start, origin, 926.0);
    EXPECT_LT(calcDistance2(start, origin), 926.0);
}

} // namespace
