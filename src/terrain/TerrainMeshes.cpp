#include "terrain/TerrainMeshes.h"

#include <irrlicht/IMeshManipulator.h>
#include <irrlicht/SMesh.h>
#include <irrlicht/SMeshBuffer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "util/mathUtils.h"

using irr::core::vector3d;
using irr::core::vector3df;
using irr::scene::SMesh;
using irr::scene::SMeshBuffer;

namespace terrainmesh {

namespace {

// Three vertex indices and the distance of their centroid from the mesh centre.
struct TemporaryTriangle {
    irr::u32 a, b, c;
    float key;
};

SMeshBuffer* onlyBuffer(SMesh* mesh) { return static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0)); }

bool known(float h) { return h != std::numeric_limits<float>::infinity(); }

// One repeat of the texture spans 100 grid cells; fmod keeps the sign.
irr::core::vector2df gridTexture(const ChartPosition& gridOrigin, const ChartPosition& position, double gridSize) {
    const vector3d<double> u = ChartPosition2Vector3df64(gridOrigin, position, 0.0, 10000.0);
    const double repeat = 100.0 * gridSize;
    return {static_cast<float>(std::fmod(u.X, repeat) / repeat), static_cast<float>(std::fmod(u.Z, repeat) / repeat)};
}

void addCorner(vector3df& sum, const vector3df& p, const vector3df* first, const vector3df* second) {
    if (!first || !second) return;
    vector3df n = (*first - p).crossProduct(*second - p);
    if (n.getLength() != 0.0f) n.normalize();
    sum += n;
}

// Each vertex's normal from the four corners its grid neighbours span.
void gridNormals(SMeshBuffer* b, int n) {
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const auto at = [&](int row, int column) -> const vector3df* {
                if (row < 0 || row >= n || column < 0 || column >= n) return nullptr;
                return &b->Vertices[static_cast<irr::u32>(row * n + column)].Pos;
            };
            const vector3df& p = *at(r, c);
            const vector3df *up = at(r - 1, c), *left = at(r, c - 1), *down = at(r + 1, c), *right = at(r, c + 1);
            vector3df sum(0.0f, 0.0f, 0.0f);
            addCorner(sum, p, left, up);
            addCorner(sum, p, down, left);
            addCorner(sum, p, right, down);
            addCorner(sum, p, up, right);
            if (sum.getLength() != 0.0f) sum.normalize();
            b->Vertices[static_cast<irr::u32>(r * n + c)].Normal = sum;
        }
    }
}

void finishSample(SMesh* mesh, SMeshBuffer* b) {
    b->setDirty(irr::scene::EBT_VERTEX);
    mesh->setBoundingBox(b->getBoundingBox());
    mesh->setDirty(irr::scene::EBT_VERTEX);
}

} // namespace

int sampleAmountForDetail(int detailLevel) { return detailLevel == 1 || detailLevel == 2 ? 181 : 128; }

void addNearTerrainBuffer(SMesh* mesh, int n, const SMesh* like) {
    auto* b = new SMeshBuffer();
    if (like) {
        // The sort is the same for every near mesh of n: done once.
        const auto* model = static_cast<const SMeshBuffer*>(like->getMeshBuffer(0));
        b->Vertices = model->Vertices;
        b->Indices = model->Indices;
        b->BoundingBox = model->BoundingBox;
        b->setHardwareMappingHint(irr::scene::EHM_STATIC);
        mesh->addMeshBuffer(b);
        b->drop();
        mesh->recalculateBoundingBox();
        return;
    }
    const float last = static_cast<float>(n - 1);
    b->Vertices.reallocate(static_cast<irr::u32>(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            b->Vertices.push_back(irr::video::S3DVertex(2.0f * c / last - 1.0f, 0.0f, 1.0f - 2.0f * r / last, 0.0f,
                                                        1.0f, 0.0f, irr::video::SColor(255, 255, 255, 255),
                                                        c / last, r / last));
    std::vector<TemporaryTriangle> triangles;
    triangles.reserve(static_cast<size_t>((n - 1) * (n - 1) * 2));
    const auto key = [&](irr::u32 i, irr::u32 j, irr::u32 k) {
        const vector3df centroid = (b->Vertices[i].Pos + b->Vertices[j].Pos + b->Vertices[k].Pos) / 3.0f;
        return centroid.getLength();
    };
    for (int c = 0; c <= n - 2; ++c) {
        for (int r = 1; r <= n - 1; ++r) {
            const auto i = [&](int row, int column) { return static_cast<irr::u32>(row * n + column); };
            const irr::u32 t1[3] = {i(r - 1, c), i(r - 1, c + 1), i(r, c)};
            const irr::u32 t2[3] = {i(r - 1, c + 1), i(r, c + 1), i(r, c)};
            triangles.push_back({t1[0], t1[1], t1[2], key(t1[0], t1[1], t1[2])});
            triangles.push_back({t2[0], t2[1], t2[2], key(t2[0], t2[1], t2[2])});
        }
    }
    // Nearest first here, written from the buffer's end: the buffer runs from far to near.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const TemporaryTriangle& x, const TemporaryTriangle& y) { return x.key < y.key; });
    const size_t count = triangles.size() * 3;
    b->Indices.set_used(static_cast<irr::u32>(count));
    for (size_t t = 0; t < triangles.size(); ++t) {
        const size_t at = count - 3 * (t + 1);
        b->Indices[static_cast<irr::u32>(at)] = static_cast<irr::u16>(triangles[t].a);
        b->Indices[static_cast<irr::u32>(at + 1)] = static_cast<irr::u16>(triangles[t].b);
        b->Indices[static_cast<irr::u32>(at + 2)] = static_cast<irr::u16>(triangles[t].c);
    }
    b->recalculateBoundingBox();
    b->setHardwareMappingHint(irr::scene::EHM_STATIC);
    mesh->addMeshBuffer(b);
    b->drop();
    mesh->recalculateBoundingBox();
}

SMesh* createWideTerrainMesh() {
    auto* mesh = new SMesh();
    auto* b = new SMeshBuffer();
    b->Vertices.reallocate(kWideRings * kWideRingVertices);
    for (int k = 0; k < kWideRings; ++k) {
        const double radius = kWideInnerRadius * std::pow(kWideRingFactor, k);
        for (int j = 0; j < kWideRingVertices; ++j) {
            const double theta = j * kWideAngleStep;
            b->Vertices.push_back(irr::video::S3DVertex(
                static_cast<float>(radius * std::sin(theta)), 0.0f, static_cast<float>(radius * std::cos(theta)),
                0.0f, 1.0f, 0.0f, irr::video::SColor(255, 255, 255, 255), 0.0f, 0.0f));
        }
    }
    const int count = (kWideRings - 1) * kWideRingVertices * 6;
    b->Indices.set_used(static_cast<irr::u32>(count));
    for (int k = 0; k < kWideRings - 1; ++k) {
        const int o = kWideRingVertices * k;
        for (int j = 0; j < kWideRingVertices; ++j) {
            const int next = (j + 1) % kWideRingVertices;
            const int at = count - 6 - 6 * kWideRingVertices * k - 6 * j;
            const int quad[6] = {o + kWideRingVertices + j, o + kWideRingVertices + next, o + next,
                                 o + kWideRingVertices + j, o + next, o + j};
            for (int q = 0; q < 6; ++q) b->Indices[static_cast<irr::u32>(at + q)] = static_cast<irr::u16>(quad[q]);
        }
    }
    b->setHardwareMappingHint(irr::scene::EHM_STATIC);
    mesh->addMeshBuffer(b);
    b->drop();
    const float w = static_cast<float>(kWideTerrainRange);
    mesh->setBoundingBox(irr::core::aabbox3df(-w, 0.0f, -w, w, 0.0f, w));
    return mesh;
}

MeshStatistics sampleNearMesh(SMesh* mesh, int n, const ChartPosition& centre, const ChartPosition& gridOrigin,
                              double gridSize, const HeightLookup& height) {
    SMeshBuffer* b = onlyBuffer(mesh);
    const float sigma = kSigma;
    const double a = std::exp(-1.0 / (2.0 * sigma));
    const double densityScale = (n / 2.0) * (n / 2.0) / (sigma * -200.0 * (a - 1.0));
    MeshStatistics s;
    double lowest = 40000.0, highest = -40000.0, average = 0.0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            float xn = 2.0f * c / static_cast<float>(n - 1) - 1.0f;
            float zn = 1.0f - 2.0f * r / static_cast<float>(n - 1);
            float rho = std::sqrt(xn * xn + zn * zn);
            const float w = static_cast<float>((a - 1.0) * rho + 1.0);
            if (w > 0.0001f) {
                const float warped = -2.0f * sigma * std::log(w);
                if (warped > 0.0001f && warped < 0.9999f) {
                    xn *= warped / rho;
                    zn *= warped / rho;
                    rho = warped;
                }
            }
            const double density = std::exp(-rho / (2.0 * sigma)) * densityScale;
            ChartPosition position = Vector3df642ChartPosition(
                centre, vector3d<double>(kNearHalfSide * xn, 0.0, kNearHalfSide * zn));
            position.longitude = Angle0to360(position.longitude);
            position.latitude = Latitudinize(position.latitude);
            float h = height(position, density);
            if (!known(h)) h = 0.0f;
            else s.undefined = false;
            irr::video::S3DVertex& v = b->Vertices[static_cast<irr::u32>(r * n + c)];
            v.Pos.set(static_cast<float>(kNearHalfSide * xn), h, static_cast<float>(kNearHalfSide * zn));
            v.TCoords = gridTexture(gridOrigin, position, gridSize);
            lowest = std::min(lowest, static_cast<double>(h));
            highest = std::max(highest, static_cast<double>(h));
            average += h / static_cast<double>(n * n);
        }
    }
    highest = std::max({1.0, highest, lowest + 1.0});
    gridNormals(b, n);
    b->BoundingBox = irr::core::aabbox3df(static_cast<float>(-kNearHalfSide), static_cast<float>(lowest),
                                          static_cast<float>(-kNearHalfSide), static_cast<float>(kNearHalfSide),
                                          static_cast<float>(highest), static_cast<float>(kNearHalfSide));
    finishSample(mesh, b);
    s.lowest = lowest;
    s.highest = highest;
    s.average = average;
    return s;
}

MeshStatistics sampleWideMesh(SMesh* mesh, const ChartPosition& centre, const ChartPosition& gridOrigin,
                              double gridSize, const HeightLookup& height, irr::scene::IMeshManipulator* manipulator) {
    SMeshBuffer* b = onlyBuffer(mesh);
    const double q = kWideRingFactor - 1.0;
    MeshStatistics s;
    double lowest = 9999.0, highest = -9999.0;
    for (int k = 0; k < kWideRings; ++k) {
        const double spacing = 5.0 * q * std::pow(kWideRingFactor, k); // km
        const double density = std::max(2.0, 1.0 / (spacing * spacing));
        for (int j = 0; j < kWideRingVertices; ++j) {
            irr::video::S3DVertex& v = b->Vertices[static_cast<irr::u32>(k * kWideRingVertices + j)];
            const ChartPosition position = Vector3df2ChartPosition(centre, v.Pos);
            float h = height(position, density);
            if (!known(h)) h = 0.0f;
            else s.undefined = false;
            v.Pos.Y = h;
            v.TCoords = gridTexture(gridOrigin, position, gridSize);
            lowest = std::min(lowest, static_cast<double>(h));
            highest = std::max(highest, static_cast<double>(h));
        }
    }
    if (manipulator) manipulator->recalculateNormals(b, true, true);
    // The innermost ring sinks below everything sampled: the near mesh covers that area.
    const float sunk = static_cast<float>(lowest - (highest - lowest));
    for (int j = 0; j < kWideRingVertices; ++j) b->Vertices[static_cast<irr::u32>(j)].Pos.Y = sunk;
    b->BoundingBox.MinEdge.Y = static_cast<float>(lowest);
    b->BoundingBox.MaxEdge.Y = static_cast<float>(highest);
    finishSample(mesh, b);
    s.lowest = lowest;
    s.highest = std::max({1.0, highest, lowest + 1.0});
    return s;
}

bool nearMeshDue(bool sampled, const ChartPosition& last, double lastAltitude, const ChartPosition& now,
                 double altitude) {
    return !sampled || calcDistance2(last, now) > 300.0 || std::fabs(altitude - lastAltitude) > 100.0;
}

bool wideMeshDue(bool sampled, const ChartPosition& last, const ChartPosition& now) {
    return !sampled || calcDistance2(last, now) > 5000.0;
}

void relocateGridOriginIfRequired(ChartPosition& gridOrigin, const ChartPosition& centre, double gridSize) {
    if (calcDistance2(centre, gridOrigin) <= 2.0 * gridSize) return;
    const vector3d<double> v = ChartPosition2Vector3df64(gridOrigin, centre, 0.0, 10000.0);
    const vector3d<double> snapped(std::round(v.X / gridSize) * gridSize, 0.0, std::round(v.Z / gridSize) * gridSize);
    gridOrigin = Vector3df642ChartPosition(gridOrigin, snapped);
}

ChartPosition centreAhead(const ChartPosition& position, const ChartPosition& last, double ahead) {
    vector3d<double> v = ChartPosition2Vector3df64(position, last, 0.0, 10000.0);
    v.normalize();
    return Vector3df642ChartPosition(position, v * -ahead);
}

} // namespace terrainmesh
