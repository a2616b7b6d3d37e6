// A flat square of synthetic terrain for the 3D view's drawing tests.
#pragma once

#include <S3DVertex.h>
#include <SColor.h>
#include <SMesh.h>
#include <SMeshBuffer.h>

#include <initializer_list>

// A flat square of `half` metres around the origin in one vertex colour, a
// grid as fine as a terrain mesh's: the haze is computed per vertex.
struct FlatSquare {
    FlatSquare(float half, irr::video::SColor color, float height = 0.0f) {
        auto* buffer = new irr::scene::SMeshBuffer();
        const int n = 64;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                buffer->Vertices.push_back(irr::video::S3DVertex(-half + 2 * half * i / n, height, -half + 2 * half * j / n,
                                                                 0, 1, 0, color, 0, 0));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const irr::u16 a = irr::u16(j * (n + 1) + i), b = irr::u16(a + 1), c = irr::u16(a + n + 1),
                               d = irr::u16(c + 1);
                for (irr::u16 v : {a, c, b, b, c, d}) buffer->Indices.push_back(v);
            }
        mesh.addMeshBuffer(buffer);
        buffer->drop();
        mesh.recalculateBoundingBox();
    }
    irr::scene::SMesh mesh;
};
