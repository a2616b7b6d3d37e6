// The shape operations of Drawer2D: strokes, filled polygons, rounded
// rectangles, arcs and the polyline helpers.
#include "gui/draw/Drawer2D.h"
#include "gui/draw/HalfAngleTangent.h"

#include "util/Triangulate.h"
#include "util/angles.h"
#include "util/mathUtils.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

using Vec2 = core::vector2d<f32>;

// Longest offset of a stroke corner relative to the width: 1 / sin 22.5 degrees.
constexpr f32 kMiterLimit = 2.6131258f;

// Unit vector; a zero vector stays zero.
Vec2 unit(const Vec2& v) {
    const f32 len = std::sqrt(v.X * v.X + v.Y * v.Y);
    return len > 0.0f ? Vec2(v.X / len, v.Y / len) : Vec2(0.0f, 0.0f);
}

f32 length(const Vec2& v) { return std::sqrt(v.X * v.X + v.Y * v.Y); }

f32 dot(const Vec2& a, const Vec2& b) { return a.X * b.X + a.Y * b.Y; }

// The right-hand side of travel direction t as seen on the y-down screen.
Vec2 perp(const Vec2& t) { return Vec2(-t.Y, t.X); }

void setVertex(video::S3DVertex& v, const Vec2& p, video::SColor color, f32 tu, f32 tv) {
    v.Pos.set(p.X, p.Y, 1.0f);
    v.Normal.set(0.0f, 0.0f, -1.0f);
    v.Color = color;
    v.TCoords.set(tu, tv);
}

// Both edges of a stroke at point i of P: E0 = P - D*off, E1 = P + (1 - D)*off.
void strokeEdges(const Drawer2D::PointList& P, u32 i, bool closed, f32 W, f32 D, Vec2& e0, Vec2& e1) {
    const u32 n = P.size();
    const Vec2& p = P[i];
    const Vec2 t1 = unit(p - P[(i + n - 1) % n]);
    const Vec2 b = unit(p - P[(i + 1) % n]);
    Vec2 q;
    if (!closed && i == 0) {
        q = p + perp(-b) * W;
    } else if (!closed && i == n - 1) {
        q = p + perp(t1) * W;
    } else {
        const f32 k = b.Y * t1.X - b.X * t1.Y;
        if (std::fabs(k) > 0.1f) {
            // Miter point: where the offset lines of both segments meet.
            const Vec2 A = p + Vec2(b.Y, -b.X) * W;
            const Vec2 B = p + perp(t1) * W;
            const f32 lambda = (t1.X * (B.Y - A.Y) + t1.Y * (A.X - B.X)) / k;
            q = A + b * lambda;
        } else {
            // Nearly straight or nearly reversed: go along the bisector.
            q = p - unit(Vec2(t1.Y - b.Y, b.X - t1.X)) * W;
        }
    }
    Vec2 off = q - p;
    const f32 len = length(off);
    if (len > kMiterLimit * W) off *= kMiterLimit * W / len;
    e0 = p - off * D;
    e1 = p + off * (1.0f - D);
}

// One quad: vertices v..v+3 at the corners of r (top-left, top-right,
// bottom-left, bottom-right), indices k..k+5.
void fillRect(Drawer2D::MeshBuffer* mb, s32 firstVertex, s32 firstIndex, const core::rect<f32>& r,
              const core::rect<f32>& tc, video::SColor color) {
    const f32 xs[2] = {r.UpperLeftCorner.X, r.LowerRightCorner.X};
    const f32 ys[2] = {r.UpperLeftCorner.Y, r.LowerRightCorner.Y};
    const f32 us[2] = {tc.UpperLeftCorner.X, tc.LowerRightCorner.X};
    const f32 vs[2] = {tc.UpperLeftCorner.Y, tc.LowerRightCorner.Y};
    for (int c = 0; c < 4; ++c) {
        setVertex(mb->Vertices[firstVertex + c], Vec2(xs[c & 1], ys[c >> 1]), color, us[c & 1], vs[c >> 1]);
    }
    const s32 order[6] = {0, 3, 1, 0, 2, 3};
    for (int j = 0; j < 6; ++j) mb->Indices[firstIndex + j] = static_cast<u16>(firstVertex + order[j]);
}

} // namespace

void preprocessPoly(const Drawer2D::PointList& in, Drawer2D::PointList& out, f32 W, f32 ratio, bool closed) {
    const f32 o = std::clamp(ratio, 0.01f, 0.99f);
    out.set_used(0);
    const u32 n = in.size();
    if (n < 2) return;
    if (out.allocated_size() < 3 * n) out.reallocate(3 * n);

    u32 i = 0;
    Vec2 prev = in[n - 1];
    if (!closed) {
        out.push_back(in[0]);
        prev = in[0];
        i = 1;
    }
    while (i < n) {
        const Vec2 c = in[i];
        u32 nextIndex = i + 1;
        if (length(c - prev) <= 0.01f * W) {
            // nearly coincides with its predecessor: dropped
        } else if (!closed && i == n - 1) {
            out.push_back(c);
            prev = c;
        } else {
            const Vec2 next = in[(i + 1) % n];
            const Vec2 d1 = unit(prev - c);
            const Vec2 d2 = unit(next - c);
            const f32 a = std::acos(std::clamp(dot(d1, d2), -1.0f, 1.0f));
            if (a / 2.0f >= 0.785398163397448) {
                out.push_back(c); // 90 degrees or wider
                prev = c;
            } else {
                // Sharp corner: add points S before and after it so the inner
                // edges of the stroke meet cleanly.
                const f32 e = d1.X * d2.Y - d1.Y * d2.X > 0.0f ? W * o : (1.0f - o) * W;
                const f32 S = std::max(e / std::tan(a / 2.0f), 0.0001f);
                const double m = static_cast<double>(S) + 0.0001;
                if (length(c - prev) <= m) {
                    out.push_back(c);
                    prev = c;
                } else {
                    out.push_back(c + d1 * S);
                    out.push_back(c);
                    const f32 L2 = length(next - c);
                    if (m < L2) {
                        prev = c + d2 * S;
                        out.push_back(prev);
                    } else if (L2 > 0.01f * W) {
                        out.push_back(next);
                        prev = next;
                        nextIndex = i + 2;
                    } else {
                        prev = c;
                    }
                }
            }
        }
        i = nextIndex;
    }
}

void Drawer2D::setPolygonMaterial(MeshBuffer* mb, video::ITexture* tex, f32 aa) const {
    mb->Material.BackfaceCulling = false;
    mb->Material.setTexture(0, tex);
    mb->Material.MaterialType = polygonMaterialType(tex != nullptr);
    mb->Material.Shininess = aa;
}

void Drawer2D::fillPolygonMeshBuffer(MeshBuffer* mb, const PointList& poly, video::SColor color, f32 W, f32 uScale,
                                     video::ITexture* tex, bool closed, f32 D, bool continuous, f32 aa) {
    setPolygonMaterial(mb, tex, aa);
    preprocessPoly(poly, preprocessedPolygon, W, D, closed);
    const PointList& P = preprocessedPolygon;
    const u32 n = P.size();
    const u32 count = continuous ? (closed ? 2 * n + 2 : 2 * n) : (closed ? 4 * n : 4 * n - 2);
    if (n < 2 || count > kMaxVertices) {
        clearGeometry(mb);
        return;
    }
    const u32 segments = closed ? n : n - 1;
    mb->Vertices.set_used(count);
    mb->Indices.set_used(6 * segments);

    Vec2 e0, e1;
    f32 u = 0.0f;
    if (continuous) {
        for (u32 i = 0; i < n; ++i) {
            strokeEdges(P, i, closed, W, D, e0, e1);
            setVertex(mb->Vertices[2 * i], e0, color, u, 0.0f);
            setVertex(mb->Vertices[2 * i + 1], e1, color, u, 1.0f);
            u += length(P[(i + 1) % n] - P[i]) * uScale;
        }
        if (closed) {
            mb->Vertices[2 * n] = mb->Vertices[0];
            mb->Vertices[2 * n + 1] = mb->Vertices[1];
            mb->Vertices[2 * n].TCoords.X = u;
            mb->Vertices[2 * n + 1].TCoords.X = u;
        }
        const u32 order[6] = {0, 2, 3, 0, 3, 1};
        for (u32 k = 0; k < segments; ++k) {
            for (int j = 0; j < 6; ++j) mb->Indices[6 * k + j] = static_cast<u16>(2 * k + order[j]);
        }
    } else {
        // One quad per segment; u along each segment follows the edge's own
        // projection, so a texture is not sheared at the joins.
        for (u32 i = 0; i < n; ++i) {
            strokeEdges(P, i, closed, W, D, e0, e1);
            const Vec2& p = P[i];
            const Vec2 t1 = unit(p - P[(i + n - 1) % n]);
            const Vec2 t2 = -unit(p - P[(i + 1) % n]);
            const u32 endPair = (4 * i + count - 2) % count;
            setVertex(mb->Vertices[endPair], e0, color, u + dot(e0 - p, t1) * uScale, 0.0f);
            setVertex(mb->Vertices[endPair + 1], e1, color, u + dot(e1 - p, t1) * uScale, 1.0f);
            // An open line's last start pair is unused; it overwrites the
            // equally unused end pair written for its first point.
            setVertex(mb->Vertices[4 * i], e0, color, u + dot(e0 - p, t2) * uScale, 0.0f);
            setVertex(mb->Vertices[4 * i + 1], e1, color, u + dot(e1 - p, t2) * uScale, 1.0f);
            u += length(P[(i + 1) % n] - p) * uScale;
        }
        if (closed) {
            mb->Vertices[count - 2].TCoords.X += u;
            mb->Vertices[count - 1].TCoords.X += u;
        }
        const u32 order[6] = {0, 2, 3, 0, 3, 1};
        for (u32 k = 0; k < segments; ++k) {
            for (int j = 0; j < 6; ++j) mb->Indices[6 * k + j] = static_cast<u16>(4 * k + order[j]);
        }
    }
    mb->setDirty();
    mb->recalculateBoundingBox();
}

void Drawer2D::drawPolygon(const PointList& poly, video::SColor color, f32 width, f32 uScale, video::ITexture* tex,
                           bool closed, f32 ratio, bool continuous) {
    polygonBuffer.Material = material;
    fillPolygonMeshBuffer(&polygonBuffer, poly, color, width, uScale, tex, closed, ratio, continuous,
                          defaultPolygonAAValue);
    if (polygonBuffer.getIndexCount() == 0) return; // rejected: draw nothing, not the previous shape
    draw2DMeshBuffer(&polygonBuffer);
}

void Drawer2D::drawFilledPolygon(const PointList& poly, video::SColor color, Vec2 texOrigin, Vec2 texEnd,
                                 video::ITexture* tex, f32 texScale) {
    flushQuadBatch();
    camera.set2DTransforms(device, nullptr, false);
    triangulationBuffer.set_used(0);
    Triangulate::Process(poly, triangulationBuffer);
    polygonBuffer.Material = material;
    polygonBuffer.Material.BackfaceCulling = false;
    polygonBuffer.Material.setTexture(0, tex);

    const u32 n = triangulationBuffer.size();
    if (n == 0 || n > kMaxVertices) {
        clearGeometry(&polygonBuffer);
    } else {
        polygonBuffer.Vertices.set_used(n);
        polygonBuffer.Indices.set_used(n);
        const Vec2 span = texEnd - texOrigin;
        for (u32 i = 0; i < n; ++i) {
            const Vec2& p = triangulationBuffer[i];
            setVertex(polygonBuffer.Vertices[i], p, color, (p.X - texOrigin.X) / span.X * texScale,
                      (p.Y - texOrigin.Y) / span.Y * texScale);
            polygonBuffer.Indices[i] = static_cast<u16>(i);
        }
        polygonBuffer.setDirty();
        drawWithEngine(&polygonBuffer);
    }
    // Every way out leaves the scene camera's transforms as a draw is expected to.
    if (autoResetTransform) camera.reset2DTransforms(device);
}

void Drawer2D::fillRectWithCornerMeshBuffer(MeshBuffer* mb, const core::rect<f32>& r, f32 a, f32 b,
                                            video::ITexture* tex, video::SColor color) {
    mb->Material.BackfaceCulling = false;
    mb->Material.setTexture(0, tex);
    mb->Vertices.set_used(16);
    mb->Indices.set_used(54);
    const f32 l = r.UpperLeftCorner.X, t = r.UpperLeftCorner.Y;
    const f32 rt = r.LowerRightCorner.X, bt = r.LowerRightCorner.Y;
    fillRect(mb, 0, 0, core::rect<f32>(l - b, t - b, l, t), core::rect<f32>(0.0f, 0.0f, a, a), color);
    fillRect(mb, 4, 6, core::rect<f32>(rt, t - b, rt + b, t), core::rect<f32>(1.0f - a, 0.0f, 1.0f, a), color);
    fillRect(mb, 8, 12, core::rect<f32>(l - b, bt, l, bt + b), core::rect<f32>(0.0f, 1.0f - a, a, 1.0f), color);
    fillRect(mb, 12, 18, core::rect<f32>(rt, bt, rt + b, bt + b), core::rect<f32>(1.0f - a, 1.0f - a, 1.0f, 1.0f),
             color);
    // Edges and centre reuse the corner quads' vertices.
    const u16 shared[30] = {1, 6, 4, 1, 3,  6, 9, 14, 12, 9, 11, 14, 2, 9, 3,
                            2, 8, 9, 6, 13, 7, 6, 12, 13, 3, 12, 6,  3, 9, 12};
    for (int j = 0; j < 30; ++j) mb->Indices[24 + j] = shared[j];
    mb->setDirty();
    mb->recalculateBoundingBox();
}

void Drawer2D::drawRectWithCorner(const core::rect<f32>& r, f32 cornerTex, f32 cornerSize, video::ITexture* tex,
                                  video::SColor color, const core::rect<s32>* clip) {
    polygonBuffer.Material = material;
    fillRectWithCornerMeshBuffer(&polygonBuffer, r, cornerTex, cornerSize, tex, color);
    if (clip) {
        draw2DMeshBuffer(&polygonBuffer, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f), 0.0f, Vec2(0.0f, 0.0f), clip);
    } else {
        draw2DMeshBuffer(&polygonBuffer);
    }
}

void Drawer2D::fillArcMeshBuffer(MeshBuffer* mb, video::ITexture* tex, Vec2 center, f32 R, f32 startAngle, f32 endAngle,
                                 f32 step, video::SColor color, f32 W, f32 D, f32 uScale, bool continuous, f32 aa) {
    const double s = Angle0to360(startAngle);
    double e = Angle0to360(endAngle);
    if (e < s) e += 360.0;
    // A step of 0 or below (or not a number) gives no point count; a tiny step
    // more points than a mesh buffer can take.
    const double steps = step > 0.0f ? (e - s) / step : -1.0;
    if (!(steps >= 0.0 && steps + 2.0 <= kMaxVertices)) {
        setPolygonMaterial(mb, tex, aa);
        clearGeometry(mb);
        return;
    }
    const u32 count = static_cast<u32>(steps);
    const double delta = (e - s) / (count + 1);

    PointList points;
    points.reallocate(count + 2);
    auto pointAt = [&](double alpha) {
        const double rad = alpha / kDegreesPerRadian;
        points.push_back(
            Vec2(static_cast<f32>(center.X - R * std::cos(rad)), static_cast<f32>(center.Y - R * std::sin(rad))));
    };
    pointAt(s);
    for (u32 k = 1; k <= count; ++k) pointAt(s + k * delta);
    pointAt(e);
    fillPolygonMeshBuffer(mb, points, color, W, uScale, tex, false, D, continuous, aa);
}

void Drawer2D::drawArc(video::ITexture* tex, core::vector2d<s32> center, f32 radius, f32 startAngle, f32 endAngle,
                       f32 stepAngle, s32 width, f32 ratio) {
    polygonBuffer.Material = material;
    fillArcMeshBuffer(&polygonBuffer, tex, Vec2(static_cast<f32>(center.X), static_cast<f32>(center.Y)), radius,
                      startAngle, endAngle, stepAngle, cornerColors[0], static_cast<f32>(width), ratio, 0.01f, true,
                      0.1f);
    if (polygonBuffer.getIndexCount() == 0) return; // rejected: draw nothing, not the previous shape
    draw2DMeshBuffer(&polygonBuffer);
}

void optimizePolygon(Drawer2D::PointList& poly, f32 tolerance, bool closed) {
    const u32 n = poly.size();
    if (n <= 2) return;
    const Vec2 firstIn = poly[0];
    const Vec2 lastIn = poly[n - 1];

    const thinning::Rule rule(tolerance);
    auto removable = [&rule](const Vec2& p, const Vec2& c, const Vec2& x) { return rule.removable(p, c, x); };
    // poly[0 .. kept-1] holds the kept points; first is the lowest position that
    // may be removed.
    const u32 first = closed ? 0 : 1;
    const u32 lastVisited = closed ? n - 1 : n - 2;
    u32 kept = first;
    auto previousKept = [&](u32 keptIndex) { return keptIndex > 0 ? poly[keptIndex - 1] : lastIn; };
    for (u32 i = first; i <= lastVisited; ++i) {
        const Vec2 c = poly[i];
        const Vec2 x = i + 1 < n ? poly[i + 1] : firstIn;
        if (removable(previousKept(kept), c, x)) {
            while (kept > first && removable(previousKept(kept - 1), poly[kept - 1], x)) --kept;
        } else {
            poly[kept++] = c;
        }
    }
    if (!closed) poly[kept++] = lastIn;
    poly.set_used(kept);
}
