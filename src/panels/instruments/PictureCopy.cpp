#include "panels/instruments/PictureCopy.h"
#include "panels/instruments/InstrumentColours.h"

#include "panels/instruments/CellRectangles.h"

#include "gui/draw/VisibleTexels.h"

#include <ITexture.h>

#include <algorithm>
#include <array>

using namespace irr;

namespace {

using instrument_colours::kWhite;
// Cells of a clear or an opaque rectangle worth its own edges.
constexpr s32 kLargeCells = 16;

// Rectangles of the picture (texels) as one mesh of quads at `at`, drawn in
// the quad material (in `type` instead of the material's own, when given),
// within `clip` when given.
void drawRectangles(Drawer2D* drawer, Drawer2D::MeshBuffer& mesh, video::ITexture* picture,
                    const std::vector<core::rect<s32>>& parts, core::dimension2d<s32> size, core::vector2d<s32> at,
                    bool mirrored, const video::E_MATERIAL_TYPE* type, const core::rect<s32>* clip) {
    if (parts.empty()) return;
    const f32 w = static_cast<f32>(size.Width), h = static_cast<f32>(size.Height);
    const f32 ax = static_cast<f32>(at.X), ay = static_cast<f32>(at.Y);
    mesh.Vertices.set_used(0);
    mesh.Indices.set_used(0);
    for (const core::rect<s32>& e : parts) {
        const f32 x0 = static_cast<f32>(e.UpperLeftCorner.X), x1 = static_cast<f32>(e.LowerRightCorner.X);
        const f32 y0 = static_cast<f32>(e.UpperLeftCorner.Y), y1 = static_cast<f32>(e.LowerRightCorner.Y);
        const f32 v0 = mirrored ? 1.0f - y0 / h : y0 / h, v1 = mirrored ? 1.0f - y1 / h : y1 / h;
        const u16 first = static_cast<u16>(mesh.Vertices.size());
        for (const auto& [x, y, u, v] :
             {std::array<f32, 4>{x0, y0, x0 / w, v0}, std::array<f32, 4>{x1, y0, x1 / w, v0},
              std::array<f32, 4>{x0, y1, x0 / w, v1}, std::array<f32, 4>{x1, y1, x1 / w, v1}})
            mesh.Vertices.push_back(video::S3DVertex(ax + x, ay + y, 1.0f, 0.0f, 0.0f, -1.0f, kWhite, u, v));
        // Split as the drawer splits a quad.
        for (u16 corner : {0, 2, 1, 1, 2, 3}) mesh.Indices.push_back(static_cast<u16>(first + corner));
    }
    mesh.Material = drawer->getQuadMaterial();
    if (type) mesh.Material.MaterialType = *type;
    mesh.Material.BackfaceCulling = false;
    mesh.Material.setTexture(0, picture);
    mesh.setDirty();
    if (clip) {
        drawer->draw2DMeshBuffer(&mesh, core::vector2d<f32>(0.0f, 0.0f), core::vector2d<f32>(1.0f, 1.0f), 0.0f,
                                 core::vector2d<f32>(0.0f, 0.0f), clip);
    } else {
        drawer->draw2DMeshBuffer(&mesh);
    }
}

}  // namespace

PictureParts findPictureParts(video::ITexture* picture, core::dimension2d<s32> size, bool mirrored) {
    const s32 w = size.Width, h = size.Height;
    PictureParts parts;
    parts.blended.assign(1, core::rect<s32>(0, 0, w, h));
    const auto* texels = picture->getColorFormat() == video::ECF_A8R8G8B8
                             ? static_cast<const u32*>(picture->lock(video::ETLM_READ_ONLY))
                             : nullptr;
    if (!texels) return parts;
    const u32 pitch = picture->getPitch() / 4;
    const s32 columns = (w + kPictureCell - 1) / kPictureCell, rows = (h + kPictureCell - 1) / kPictureCell;
    std::vector<bool> visible(static_cast<size_t>(columns * rows), false), opaque(visible.size(), true);
    for (s32 y = 0; y < h; ++y) {
        const u32* row = texels + static_cast<u32>(mirrored ? h - 1 - y : y) * pitch;
        for (s32 x = 0; x < w; ++x) {
            const size_t cell = static_cast<size_t>((y / kPictureCell) * columns + x / kPictureCell);
            const u32 alpha = row[x] >> 24;
            if (alpha != 0) visible[cell] = true;
            if (alpha != 255) opaque[cell] = false;
        }
    }
    picture->unlock();
    // Few rectangles, as each costs the main thread and the rasterizer's edges
    // more than the pixels of a thin one: the largest all-clear rectangle
    // (a bezel's middle) left out and the largest all-opaque one (a dial's
    // face) copied unblended, each where it is large; the rest of the cells
    // from the first to the last visible row and column blended, as few
    // rectangles as cover them (clear cells among them leave the frame as it is).
    const core::rect<s32> shown = VisibleTexels::boundsOf(visible, columns, rows);
    const s32 left = shown.UpperLeftCorner.X, top = shown.UpperLeftCorner.Y;
    const s32 right = shown.LowerRightCorner.X, bottom = shown.LowerRightCorner.Y;
    parts.blended.clear();
    if (left >= right) return parts;  // nothing visible
    std::vector<bool> clear(visible.size(), false), rest(visible.size(), false);
    for (s32 y = top; y < bottom; ++y)
        for (s32 x = left; x < right; ++x) {
            const size_t c = static_cast<size_t>(y * columns + x);
            clear[c] = !visible[c];
            rest[c] = true;
        }
    auto largest = [&](const std::vector<bool>& cells) {
        const std::vector<core::rect<s32>> all = coverCells(cells, columns, rows);
        return !all.empty() && all.front().getArea() >= kLargeCells ? all.front() : core::rect<s32>(0, 0, 0, 0);
    };
    const core::rect<s32> hole = largest(clear), face = largest(opaque);
    for (const core::rect<s32>& r : {hole, face})
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) rest[static_cast<size_t>(y * columns + x)] = false;
    // In texels: the cells of the last row and column end at the picture's edge.
    auto inTexels = [&](std::vector<core::rect<s32>> cells) {
        for (core::rect<s32>& r : cells)
            r = core::rect<s32>(r.UpperLeftCorner.X * kPictureCell, r.UpperLeftCorner.Y * kPictureCell,
                                std::min(r.LowerRightCorner.X * kPictureCell, w),
                                std::min(r.LowerRightCorner.Y * kPictureCell, h));
        return cells;
    };
    if (face.getArea() > 0) parts.opaque = inTexels({face});
    parts.blended = inTexels(coverCells(rest, columns, rows));
    return parts;
}

void copyPictureParts(Drawer2D* drawer, Drawer2D::MeshBuffer& mesh, video::ITexture* picture,
                      const PictureParts& parts, core::dimension2d<s32> size, core::vector2d<s32> at, bool mirrored,
                      const core::rect<s32>* clip) {
    const video::SMaterialLayer layer = drawer->getQuadMaterial().TextureLayer[0];
    drawer->setFiltering(false, false, 0);
    const video::E_MATERIAL_TYPE solid = video::EMT_SOLID;
    drawRectangles(drawer, mesh, picture, parts.opaque, size, at, mirrored, &solid, clip);
    drawRectangles(drawer, mesh, picture, parts.blended, size, at, mirrored, nullptr, clip);
    drawer->setFiltering(layer.BilinearFilter, layer.TrilinearFilter, layer.AnisotropicFilter);
}
