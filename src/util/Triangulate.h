#pragma once

// Ear-clipping triangulation of a simple 2D polygon (no holes, no self-intersections).
// Uses the engine's header-only array and vector types, which the drawing code fills.

#include <irrlicht/irrArray.h>
#include <irrlicht/vector2d.h>

class Triangulate {
public:
    typedef irr::core::array<irr::core::vector2d<float>> Vector2dArray;

    // Signed area: positive for counter-clockwise points in a y-up frame.
    static float Area(const Vector2dArray& contour);

    // P inside triangle ABC or on its boundary (ABC counter-clockwise).
    static bool InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px,
                               float Py);

    // Whether corner V[v] with neighbours V[u] and V[w] is an ear that may be cut off;
    // n entries of V are still in use.
    static bool Snip(const Vector2dArray& contour, int u, int v, int w, int n, const int* V);

    // Appends three corners per triangle, always counter-clockwise, to result. The
    // result is never grown: the caller reserves its capacity. On failure (fewer than 3
    // points, not simple or too degenerate, capacity exhausted) result is left as it
    // was and false is returned.
    static bool Process(const Vector2dArray& contour, Vector2dArray& result);
};
