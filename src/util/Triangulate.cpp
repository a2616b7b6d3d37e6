#include "util/Triangulate.h"

#include <vector>

namespace {

// Smallest doubled signed area of a corner that can be cut as an ear.
const float EAR_EPSILON = 1e-10f;

} // namespace

float Triangulate::Area(const Vector2dArray& contour) {
    const int n = static_cast<int>(contour.size());
    float area = 0.0f;
    for (int q = n - 1, p = 0; p < n; q = p++) {
        area += contour[q].X * contour[p].Y - contour[p].X * contour[q].Y;
    }
    return area * 0.5f;
}

bool Triangulate::InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px,
                                 float Py) {
    const float aCROSSbp = (Cx - Bx) * (Py - By) - (Cy - By) * (Px - Bx);
    const float bCROSScp = (Ax - Cx) * (Py - Cy) - (Ay - Cy) * (Px - Cx);
    const float cCROSSap = (Bx - Ax) * (Py - Ay) - (By - Ay) * (Px - Ax);
    return aCROSSbp >= 0.0f && bCROSScp >= 0.0f && cCROSSap >= 0.0f;
}

bool Triangulate::Snip(const Vector2dArray& contour, int u, int v, int w, int n, const int* V) {
    const irr::core::vector2d<float>& A = contour[V[u]];
    const irr::core::vector2d<float>& B = contour[V[v]];
    const irr::core::vector2d<float>& C = contour[V[w]];

    // Reflex, straight or degenerate corner.
    if ((B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X) < EAR_EPSILON) {
        return false;
    }
    // Any other remaining point inside or on the triangle blocks the ear.
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) {
            continue;
        }
        const irr::core::vector2d<float>& P = contour[V[p]];
        if (InsideTriangle(A.X, A.Y, B.X, B.Y, C.X, C.Y, P.X, P.Y)) {
            return false;
        }
    }
    return true;
}

bool Triangulate::Process(const Vector2dArray& contour, Vector2dArray& result) {
    const int n = static_cast<int>(contour.size());
    if (n < 3) {
        return false;
    }
    const irr::u32 startUsed = result.size();

    // Work on indices in counter-clockwise order.
    std::vector<int> V(n);
    const bool ccw = Area(contour) > 0.0f;
    for (int i = 0; i < n; ++i) {
        V[i] = ccw ? i : n - 1 - i;
    }

    int nv = n;
    int count = 2 * nv; // tries left before the polygon counts as not simple
    for (int v = nv - 1; nv > 2;) {
        if (count <= 0) {
            // Drop the partial triangles: callers draw whatever is in the result.
            result.set_used(startUsed);
            return false;
        }
        --count;

        int u = v;
        if (u >= nv) u = 0;
        v = u + 1;
        if (v >= nv) v = 0;
        int w = v + 1;
        if (w >= nv) w = 0;

        if (Snip(contour, u, v, w, nv, V.data())) {
            if (result.allocated_size() < result.size() + 3) {
                result.set_used(startUsed);
                return false;
            }
            result.push_back(contour[V[u]]);
            result.push_back(contour[V[v]]);
            result.push_back(contour[V[w]]);

            // Cut the ear; v now names the point after it.
            for (int s = v, t = v + 1; t < nv; ++s, ++t) {
                V[s] = V[t];
            }
            --nv;
            count = 2 * nv;
        }
    }
    return true;
}
